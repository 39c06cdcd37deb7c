#pragma once
// Rendering a sound recipe into mono samples and writing them as a 16-bit PCM WAV file (the same
// format the game writes: 44-byte header, each sample s * 32767 truncated towards zero).

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "FxRecipe.h"

namespace kap {

struct FxStats {
    double seconds = 0;
    double peak = 0; // largest absolute sample
    double rms = 0;
    double dc = 0; // mean sample
};

// Exactly round(duration * 44100) samples. Deterministic: the same recipe gives the same samples.
// Notes about the result (a level that had to be lowered to avoid clipping) go to `warnings`.
std::vector<float> RenderFx(const FxRecipe& recipe, std::vector<std::string>* warnings = nullptr);

FxStats MeasureFx(std::span<const float> samples);

std::vector<uint8_t> EncodeFxWav(std::span<const float> samples);

// Writes through a temporary file renamed into place, so a failed build step leaves no half file.
bool WriteFxWav(const std::filesystem::path& path, std::span<const float> samples, std::string& error);

} // namespace kap
