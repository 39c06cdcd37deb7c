/*
 * Answers the two informational switches itself and hands every other command line, unchanged, to
 * the packer, whose result becomes the exit code.
 */
#include "Zipper.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // KAPITEL_VERSION is the project's version in the top-level CMakeLists.txt.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // Adjacent literals are joined at compile time, so KAPITEL_VERSION must expand to a quoted
        // string.
        std::puts("kapitel-pack " KAPITEL_VERSION);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: kapitel-pack FOLDER FILE    pack FOLDER with all its files into the package FILE\n"
                  "       kapitel-pack FILE FOLDER    unpack the package FILE into FOLDER (made when missing)\n"
                  "       kapitel-pack --version      print the version\n"
                  "       kapitel-pack --help         print this help");
        return 0;
    }
    // "--help x" also lands here, since argc is then 3.
    return kap::Zipper::Program::Main(argc, argv);
}
