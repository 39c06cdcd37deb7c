/*
 * Answers questions about the device and opens addresses in another program. The constructor
 * settles the choices used later: a language override goes ahead of the environment in
 * DeviceLanguage, and a missing spawn function is replaced by SpawnDetached. OpenUrl first puts
 * the address through IsOpenableUrl, then hands the opener and the address to the spawn function
 * as separate arguments.
 */
#include "engine/platform/LocalPlatform.h"

#include "engine/platform/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace kap {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, so each char goes through unsigned
    // char first.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && space(static_cast<unsigned char>(text.back())))
        text.pop_back();
    size_t start = 0;
    while (start < text.size() && space(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

LocalPlatform::LocalPlatform(LocalPlatformOptions options)
    : spawn_(std::move(options.spawn)), opener_(std::move(options.opener)),
      productNameFile_(std::move(options.productNameFile)) {
    // Only the bare code matches, in either case: "DE" gives German, while "de_DE" is warned about
    // and leaves the override unset.
    if (options.language) {
        std::string lang = Lower(*options.language);
        if (lang == "de")
            languageOverride_ = "German";
        else if (lang == "en")
            languageOverride_ = "English";
        else
            LogWarning("platform: unknown language \"" + *options.language +
                       "\" (expected de or en); using the device language");
    }
    if (!spawn_)
        spawn_ = &LocalPlatform::SpawnDetached;
}

std::string LocalPlatform::LanguageFromLocale(std::string_view locale) {
    // LANGUAGE is a list ("de:en"); the first entry counts. The code ends at the territory,
    // encoding or modifier.
    std::string_view code = locale.substr(0, locale.find_first_of(":_.@-"));
    static const std::pair<const char*, const char*> kNames[] = {
        {"de", "German"},     {"en", "English"},   {"fr", "French"},     {"es", "Spanish"},
        {"it", "Italian"},    {"nl", "Dutch"},     {"pt", "Portuguese"}, {"pl", "Polish"},
        {"ru", "Russian"},    {"uk", "Ukrainian"}, {"tr", "Turkish"},    {"sv", "Swedish"},
        {"da", "Danish"},     {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},
        {"fi", "Finnish"},    {"cs", "Czech"},     {"sk", "Slovak"},     {"hu", "Hungarian"},
        {"el", "Greek"},      {"ro", "Romanian"},  {"bg", "Bulgarian"},  {"ja", "Japanese"},
        {"ko", "Korean"},     {"zh", "Chinese"},   {"ar", "Arabic"},     {"he", "Hebrew"},
    };
    // "de_DE.UTF-8" has been cut to "de" and finds German; "C.UTF-8" becomes "c", which is not in
    // the table and gives "Unknown".
    std::string lower = Lower(code);
    for (auto& [iso, name] : kNames)
        if (lower == iso)
            return name;
    return "Unknown";
}

std::string LocalPlatform::DeviceLanguage() {
    if (languageOverride_)
        return *languageOverride_;
    // The first variable with a value decides, even when its language is not known: LC_ALL=C with
    // LANG=de_DE gives "Unknown", not "German".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LanguageFromLocale(value);
    }
    return "Unknown";
}

std::string LocalPlatform::DeviceModel() {
    std::ifstream in(productNameFile_);
    std::string line;
    // A file that cannot be opened, or whose first line is blank, falls through to the system
    // name, for example "Linux x86_64".
    if (in && std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty())
            return line;
    }
    utsname names{};
    if (uname(&names) == 0 && names.sysname[0])
        return std::string(names.sysname) + " " + names.machine;
    return "Desktop";
}

void LocalPlatform::KeepScreenAwake(bool awake) {
    // Stored even when no hook is set, so the last request is not lost.
    screenAwake_ = awake;
    if (screenAwakeHook_)
        screenAwakeHook_(awake);
}

bool LocalPlatform::IsOpenableUrl(std::string_view url) {
    if (url.empty() || url.size() > 4096)
        return false;
    size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return false;
    // The characters of RFC 3986 less the quote and the dollar sign, which are the usual way
    // into a handler that is itself a shell script; such characters must be percent-encoded.
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!&()*+,;=%";
    for (size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && kAllowed.find(c) == std::string_view::npos)
            return false;
        // "%41" passes, while "%4" at the end fails. The length test comes first so that the two
        // digit lookups stay inside the text.
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return false;
    }
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "mailto")
        return !rest.empty() && rest.find('@') != std::string_view::npos;
    if (rest.substr(0, 2) != "//")
        return false;
    // For "//host:80/a" the search finds the slash at 9, and 9 - 2 = 7 characters give "host:80".
    // Without a later delimiter, npos - 2 is still longer than the text, so substr takes all that
    // remains.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    // A user part ends at the last "@", so "user@host:80" leaves "host:80".
    std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos
                                                 ? 0
                                                 : authority.rfind('@') + 1);
    return !host.empty() && host[0] != ':';
}

bool LocalPlatform::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogError("platform: refused to open address \"" + url + "\"");
        return false;
    }
    if (!spawn_({opener_, url})) {
        LogError("platform: cannot start " + opener_ + " for " + url);
        return false;
    }
    LogInfo("platform: opening " + url);
    return true;
}

bool LocalPlatform::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char*> args;
    // posix_spawnp wants char* but does not change the strings. The pointers refer to argv's own
    // text, which outlives the call.
    for (auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The argument list has no length, so a null pointer must end it.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // Gives the child an empty input, so it cannot take what is typed into the program's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The child starts with no blocked signals, and with default actions for the signals a
    // program commonly ignores (an ignored signal would stay ignored across exec).
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGXFSZ})
        sigaddset(&reset, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &reset);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    // A session of its own separates the child from the program's terminal, so Ctrl-C there does
    // not reach it.
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns its error code instead of setting errno, which is why rc goes to
    // strerror.
    if (rc != 0) {
        LogError("platform: cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    try {
        // An ended child stays a zombie until its parent waits for it. A detached thread does the
        // waiting, so the caller goes on at once; it takes pid by value because this function
        // returns first. The exit status is dropped, so the result says only that the program was
        // started.
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception& e) {
        // The child is already running here, so failing to start the waiting thread does not turn
        // the result into false.
        LogWarning(std::string("platform: cannot reap ") + argv[0] + ": " + e.what());
    }
    return true;
}

} // namespace kap
