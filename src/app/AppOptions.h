#pragma once
// The command line; AppUsage() is the help, one line for each option.
// --seconds also ends a windowed run after that much real time; --screenshot writes a PNG of
// the screen when the run ends (windowed or headless).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kap {

struct AppOptions {
    std::optional<std::string> dataDir;
    std::vector<std::string> contentDirs;
    std::optional<std::string> lang;  // "de" or "en"
    std::string screen;
    std::optional<std::uint64_t> seed;
    bool noAds = false;
    bool noMicrophone = false;
    // A sound file the microphone hears instead of a device (from its start at every take).
    std::string microphoneFile;
    bool verbose = false;
    bool headless = false;
    std::string playFile;
    std::optional<double> seconds;
    std::string screenshot;
    // Width / height of the screen: the window's first shape, the headless picture's shape.
    std::optional<double> aspect;
    std::string script;
    std::optional<int> line;
    std::string transcript;
    // Play the story in the terminal (docs/authoring.md).
    bool text = false;
    // Reload scripts and templates of the content folders when they change.
    bool watch = false;
    bool help = false;
    bool version = false;
    // Print the reference of every component class content may use, then quit.
    bool listComponents = false;

    // Set by the authoring tools, not on the command line: no log on standard error (they
    // report themselves), no log.txt, and settings kept in memory only (the explorer's runs
    // must not share a file).
    bool quiet = false;
    bool noLogFile = false;
    bool settingsInMemory = false;
};

// Returns nullopt and sets error for a command line that does not fit.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
const char* AppUsage();

} // namespace kap
