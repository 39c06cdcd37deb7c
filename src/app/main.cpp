/*
 * Turns the command line into one run of the program and its exit code. Authoring subcommands, the
 * informational options and text play return before an App is built. Otherwise the App is started
 * and then driven by the window loop or the headless driver, whose result becomes the exit code.
 */
#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "app/SdlScreenCapture.h"
#include "app/Window.h"
#include "authoring/Commands.h"
#include "authoring/LiveReload.h"
#include "authoring/TextPlay.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tested before the options are parsed, since a subcommand reads its own: in "lint --json" the
    // flag belongs to lint.
    if (kap::authoring::IsAuthoringCommand(args))
        return kap::authoring::RunAuthoringCommand(args);
    std::string error;
    auto options = kap::ParseAppOptions(args, error);
    if (!options) {
        std::cerr << "kapitel: " << error << "\n" << kap::AppUsage();
        return 64;
    }
    if (options->help) {
        std::cout << kap::AppUsage();
        return 0;
    }
    if (options->version) {
        // KAPITEL_VERSION is the project's version in the top-level CMakeLists.txt.
        std::cout << "kapitel " KAPITEL_VERSION "\n";
        return 0;
    }
    if (options->listComponents) {
        std::cout << kap::ComponentReference();
        return 0;
    }
    if (options->text)
        return kap::authoring::RunTextPlay(*options);
    // Checked before the App exists, so a missing display ends the run before anything is started.
    if (!options->headless) {
        std::string why;
        if (!kap::CanShowWindow(&why)) {
            std::cerr << "kapitel: " << why << "; use --headless to run without a window\n";
            return 1;
        }
    }
    kap::App app(*options, options->headless ? kap::AppMode::Headless : kap::AppMode::Windowed);
    if (!app.Start())
        return 1;
    if (options->watch)
        kap::authoring::WatchContent(app.GetEngine());
    if (!options->headless)
        return kap::RunWindowed(app);
    int code = kap::RunHeadless(app);
    // Headless runs draw only for this picture, with the software renderer at the default size.
    if (!options->screenshot.empty() && !app.Capture().CaptureToPng(std::filesystem::absolute(options->screenshot), 1))
        code = code ? code : 1;
    // A failed picture turns 0 into 1 but leaves any other code of the run as it was.
    return code;
}
