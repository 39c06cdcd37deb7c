#pragma once
// The WAV writer of the sound recorder. Every WAV file the game writes has this form (all numbers
// little-endian; a recorder take is 441,000 frames: 882,044 bytes):
//
//   offset 0 "RIFF" | 4 file length - 8 | 8 "WAVE" | 12 "fmt " | 16 16 | 20 1 (PCM)
//   22 channels | 24 sample rate | 28 rate * channels * 2 | 32 channels * 2 | 34 16
//   36 "data" | 40 frames * channels * 2 | 44 one signed 16-bit value per sample
//
// A float sample s becomes s * 32767 truncated towards zero (-1 gives -32767); a sample beyond
// -1..1 is first clamped and a non-number is silence.

#include <memory>
#include <string>

#include "engine/audio/fwd.h"

namespace kap {

class Engine;

class SavWav {
public:
    static constexpr int HEADER_SIZE = 44;

    // Writes clip to persistent data folder + "/" + filename (".wav" appended unless the name ends
    // with it in any letter case), creating the folders on the way, whole: a temporary file renamed
    // over the old one, so a crash never leaves half a file. Without a clip nothing is written.
    // Every part of filename must be a plain name (no "..", no empty part): anything else is
    // refused with a log line. Returns true, as the recorder expects; failures are logged.
    static bool Save(const Engine& engine, std::string filename, const AudioClip* clip);
    // The same into another folder (tests, tools).
    static bool SaveIn(const std::string& dataFolder, std::string filename, const AudioClip* clip);
    // The file's path, or "" when filename is refused.
    static std::string PathFor(const std::string& dataFolder, std::string filename);
};

} // namespace kap
