/*
 * Builds a checked path for a recording and hands the clip to the WAV writer. Save passes the
 * engine's data folder to SaveIn, which gets its path from PathFor and writes only when that path
 * is not empty. Both saving methods return true whatever happens, so the log is the one place
 * where a failure shows.
 */
#include "creative/SavWav.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <cctype>

namespace kap {

std::string SavWav::PathFor(const std::string& dataFolder, std::string filename) {
    std::string lower = filename;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The length test comes first because size() - 4 would wrap around on a shorter name.
    // "Take.WAV" stays as it is, "2/space" becomes "2/space.wav".
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".wav") != 0)
        filename += ".wav";
    // Each part of the name stays inside the data folder.
    size_t start = 0;
    while (true) {
        size_t slash = filename.find('/', start);
        // With "2/space.wav" the loop checks "2", then "space.wav", and ends there because no
        // slash follows.
        std::string_view part(filename.data() + start, (slash == std::string::npos ? filename.size() : slash) - start);
        if (!IsPlainFileName(part))
            return "";
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return dataFolder + "/" + filename;
}

bool SavWav::Save(const Engine& engine, std::string filename, const AudioClip* clip) {
    return SaveIn(engine.services.dataDir, std::move(filename), clip);
}

bool SavWav::SaveIn(const std::string& dataFolder, std::string filename, const AudioClip* clip) {
    const std::string path = PathFor(dataFolder, filename);
    if (path.empty()) {
        LogError("sound recorder: refused to save under \"" + filename + "\": not a file name inside the data folder");
        return true;
    }
    if (!clip)
        return true;
    if (WriteWav(*clip, path))
        LogInfo("sound recorder: saved " + path);
    return true;
}

} // namespace kap
