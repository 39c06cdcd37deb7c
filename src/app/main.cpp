#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "app/Window.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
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
    kap::App app(*options, options->headless ? kap::AppMode::Headless : kap::AppMode::Windowed);
    if (!app.Start())
        return 1;
    return options->headless ? kap::RunHeadless(app) : kap::RunWindowed(app);
}
