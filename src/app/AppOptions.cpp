/*
 * Turns the command line into an AppOptions value and holds the help text. The parser goes through
 * the arguments once from left to right; a switch sets a flag, and other options also consume the
 * argument after them. The first bad argument ends the parse with an empty result and a message
 * for the user. Rules that tie several options together are checked after the loop, so the order
 * of the options on the command line does not matter. Nothing is acted on here: help, version and
 * the component list are only flags for the caller.
 */
#include "app/AppOptions.h"

#include "app/PlayFile.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace kap {

// Returns one string literal, so the pointer stays valid for the whole run and nobody frees it.
// The defaults and limits in it are typed by hand and must be changed together with the parser and
// App.
const char* AppUsage() {
    return "usage: kapitel [OPTION]...                           play in a window\n"
           "       kapitel --headless [--play FILE] [OPTION]...  play without a window\n"
           "       kapitel --text [--script NAME] [OPTION]...    play the story in the terminal\n"
           "       kapitel --components                          print the component reference for authors\n"
           "       kapitel --help                                print this help\n"
           "       kapitel --version                             print the version\n"
           "\n"
           "Options:\n"
           "  --data-dir DIR     keep saves, pictures, recordings and the log in DIR\n"
           "                     (default: $KAPITEL_DATA_DIR, else $XDG_DATA_HOME/kapitel)\n"
           "  --content DIR      look for content in DIR before the built-in content; repeatable\n"
           "  --lang de|en       play in German or English; stored, as the menu's switch stores it\n"
           "  --screen NAME      open the screen NAME instead of the start screen\n"
           "  --script NAME      the story screen runs the story script NAME\n"
           "  --line N           ... from its line N (1 is the first line below the header)\n"
           "  --transcript FILE  write every text the story shows to FILE, one line each\n"
           "  --seed N           seed the random numbers, so a run repeats exactly\n"
           "  --no-ads           never offer the house advert\n"
           "  --no-microphone    refuse the microphone when the story asks for it\n"
           "  --microphone FILE  the microphone hears the sound FILE (WAV or Ogg) from its start at\n"
           "                     every take, then silence; headless runs without it hear a test tone\n"
           "  --verbose          show the debug log on standard error too\n"
           "  --seconds S        end the run after S seconds (headless: after the play file)\n"
           "  --screenshot FILE  save a PNG picture of the screen when the run ends\n"
           "  --aspect A         the screen's width divided by its height (default 0.5625, 450 x 800);\n"
           "                     0.51 or less gives the tall phone layout\n"
           "  --watch            reload a script or template of the content folders when it changes\n"
           "\n"
           "Headless:\n"
           "  --headless         run without a window, in fixed frames of 1/60 s\n"
           "  --play FILE        act as a reader with the actions of FILE (docs/headless.md)\n"
           "\n"
           "Authoring (docs/authoring.md):\n"
           "  --text             play the story in the terminal (save slot 1): numbered answers,\n"
           "                     typed words, Enter to go on; answers may come from a pipe\n"
           "  kapitel lint [--content DIR]... [--json] [SCRIPT...]\n"
           "                     check scripts: FILE:LINE: error: WHAT; exit code 1 on an error\n"
           "  kapitel explore [--content DIR]... [SCRIPT...]\n"
           "                     walk every reader choice; coverage, endings, stuck paths, errors\n"
           "  kapitel map SCRIPT [--content DIR]... (--svg FILE | --dot FILE)\n"
           "                     draw the script as a graph with Graphviz\n";
}

// The list must not contain the program's name, which would be refused as an unknown argument. The
// error text is written only on failure, so callers should test the result and not the text. A
// repeated option overwrites its earlier value, except --content, which collects folders.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
    // Fields without an option here, such as quiet, noLogFile and settingsInMemory, which App
    // reads, keep their defaults.
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so "--help --foo" still ends in an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--components") {
            o.listComponents = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            // A quoted shell variable that is not set arrives as an empty argument; it gets a
            // message instead of being passed on as a folder.
            if (v.empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return std::nullopt;
            std::error_code ec;
            // The overload with an error code does not throw. A path that cannot be examined gives
            // false too and gets the same message as one that is not there.
            if (!std::filesystem::is_directory(v, ec)) {
                error = "--content " + v + ": no such folder";
                return std::nullopt;
            }
            // Order is kept, and App hands the folders to the resource loader in this order.
            o.contentDirs.push_back(v);
        } else if (a == "--lang") {
            if (!value(v)) return std::nullopt;
            // The comparison is exact, so "EN" is refused. App::App treats everything except "en"
            // alike, and an unchecked typo would pick a language without a word.
            if (v != "de" && v != "en") {
                error = "--lang takes de or en, not " + v;
                return std::nullopt;
            }
            o.lang = v;
        } else if (a == "--screen") {
            // An empty name is let through; App::Start then opens the start screen as if the
            // option were absent.
            if (!value(o.screen)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::uint64_t n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // from_chars stops at the first character that does not fit, so the end pointer must
            // be checked as well: "12x" yields 12 with the pointer on the x. A sign, a leading
            // space, an empty value and a number beyond 64 bits are refused too.
            if (ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed takes a whole number, not " + v;
                return std::nullopt;
            }
            // A seed of 0 counts as given, since App tests whether the optional is set and not its
            // value.
            o.seed = n;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--no-microphone") {
            o.noMicrophone = true;
        } else if (a == "--microphone") {
            if (!value(o.microphoneFile)) return std::nullopt;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--play") {
            if (!value(o.playFile)) return std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            // from_chars also reads "inf" and "nan" as numbers, and nan would slip past the test
            // for negative values, hence isfinite. Zero and forms such as "1e3" are accepted.
            if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(s) || s < 0) {
                error = "--seconds takes a number of seconds, not " + v;
                return std::nullopt;
            }
            if (s > PlayAction::kMaxSeconds) {
                // The cast keeps to_string from printing six decimal places.
                error = "--seconds may be at most " + std::to_string(int(PlayAction::kMaxSeconds)) +
                        " (one simulated day), not " + v;
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--line") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // "0" and "-3" parse as integers, so the range needs its own test. App passes 0 on
            // when no line was given, which keeps 0 free for that meaning.
            if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
                error = "--line takes a line number from 1, not " + v;
                return std::nullopt;
            }
            o.line = n;
        } else if (a == "--text") {
            o.text = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--aspect") {
            if (!value(v)) return std::nullopt;
            double aspect = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), aspect);
            // Written as a negated range so that nan, for which both comparisons are false, is
            // refused. ScreenSizeFor divides the width of 450 by this value, so the limits allow
            // heights from 225 (at 2) to 1800 (at 0.25).
            if (ec != std::errc() || p != v.data() + v.size() || !(aspect >= 0.25 && aspect <= 2)) {
                error = "--aspect takes a width divided by a height from 0.25 to 2, not " + v;
                return std::nullopt;
            }
            o.aspect = aspect;
        } else if (a == "--transcript") {
            if (!value(o.transcript)) return std::nullopt;
        } else {
            // Bare words land here too, so "lint" or a script name without its option is reported
            // as unknown.
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    // Checked only now because --headless may come after --play.
    if (!o.playFile.empty() && !o.headless) {
        error = "--play needs --headless";
        return std::nullopt;
    }
    // "--text --play FILE" without --headless has already failed in the check above and gets that
    // message instead.
    if (o.text && (o.headless || !o.playFile.empty())) {
        error = "--text plays in the terminal; it does not go with --headless or --play";
        return std::nullopt;
    }
    return o;
}

} // namespace kap
