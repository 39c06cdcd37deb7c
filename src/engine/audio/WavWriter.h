#pragma once
// The WAV format the game writes: a 44-byte header and 16-bit signed PCM, little-endian.
//
//   0 "RIFF" | 4 file length - 8 | 8 "WAVE" | 12 "fmt " | 16 16 | 20 1 (PCM) | 22 channels
//   24 sample rate | 28 rate * channels * 2 | 32 channels * 2 | 34 16 | 36 "data" | 40 data size
//
// Each float sample s becomes s * 32767 truncated towards zero; s is first clamped to -1..1
// (a louder sample would otherwise wrap round to the opposite sign) and a non-number is silence.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/audio/fwd.h"

namespace kap {

inline constexpr int kWavHeaderSize = 44;

int16_t WavSampleFromFloat(float s);

// The whole file in memory; empty when the clip is too long for a WAV file (4 GiB).
std::vector<uint8_t> EncodeWav16(const AudioClip& clip);

// Writes the file whole (temporary file in the same folder, flushed, renamed over the old one)
// and creates missing parent folders. False, with a log line, on any failure; the old file is
// then untouched.
bool WriteWav(const AudioClip& clip, const std::filesystem::path& path);

} // namespace kap
