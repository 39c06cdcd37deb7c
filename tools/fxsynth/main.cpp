// fxsynth RECIPE OUT.wav: renders a sound recipe (docs/content-format.md, "Sound recipes") into
// a 16-bit PCM WAV file at 44100 Hz and prints its length and levels.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "FxSynth.h"

namespace {

// Digital silence would give minus infinity, so zero maps to -999; a peak of 0.5 prints as about
// -6.0 and full scale, 1.0, as 0.0.
double Decibels(double v) { return v > 0 ? 20.0 * std::log10(v) : -999.0; }

} // namespace

// Exit codes tell a calling script what happened: 2 for a wrong argument count, 1 for an
// unreadable or invalid recipe or a failed write, 0 otherwise. Warnings leave the code at 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fxsynth RECIPE.fx.json OUT.wav\n");
        return 2;
    }
    std::string recipePath = argv[1];
    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fxsynth: %s: cannot read\n", recipePath.c_str());
        return 1;
    }
    std::stringstream text;
    // An empty file leaves the stream in a failed state, but str() still returns "", so the parser
    // gets to judge it.
    text << in.rdbuf();
    try {
        kap::FxRecipe recipe = kap::ParseFxRecipe(text.str());
        std::vector<std::string> warnings;
        std::vector<float> samples = kap::RenderFx(recipe, &warnings);
        for (const auto& w : warnings)
            std::fprintf(stderr, "fxsynth: %s: warning: %s\n", recipePath.c_str(), w.c_str());
        std::string error;
        if (!kap::WriteFxWav(argv[2], samples, error)) {
            std::fprintf(stderr, "fxsynth: %s\n", error.c_str());
            return 1;
        }
        // Measured after the write, so the summary on stdout appears only for a file that was
        // written.
        kap::FxStats s = kap::MeasureFx(samples);
        std::printf("fxsynth: %s: %.3f s, peak %.1f dBFS, rms %.1f dBFS, dc %.5f\n", argv[2], s.seconds,
                    Decibels(s.peak), Decibels(s.rms), s.dc);
    } catch (const kap::FxRecipeError& e) {
        std::fprintf(stderr, "fxsynth: %s: %s\n", recipePath.c_str(), e.what());
        return 1;
    }
    return 0;
}
