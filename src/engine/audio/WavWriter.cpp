#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Temporary file beside the target, flushed to disk, then renamed over it: a crash leaves the
// old file or the new one, never half of one.
bool WriteFileWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& why) {
    static std::atomic<unsigned> counter{0};
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            why = "cannot create folder: " + ec.message();
            return false;
        }
    }
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create temporary file: ") + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::string("write failed: ") + std::strerror(errno);
            ::close(fd);
            std::filesystem::remove(temp, ec);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = std::string("flush failed: ") + std::strerror(errno);
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        why = "cannot replace the file: " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

int16_t WavSampleFromFloat(float s) {
    if (!std::isfinite(s))
        return 0;
    s = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
    // Conversion to an integer truncates towards zero.
    return static_cast<int16_t>(static_cast<int>(s * 32767.0f));
}

std::vector<uint8_t> EncodeWav16(const AudioClip& clip) {
    const auto& samples = clip.Samples();
    uint64_t dataSize = static_cast<uint64_t>(samples.size()) * 2;
    if (dataSize > 0xFFFFFFFFull - (kWavHeaderSize - 8))
        return {};
    auto channels = static_cast<uint32_t>(clip.Channels());
    auto rate = static_cast<uint32_t>(clip.SampleRate());
    std::vector<uint8_t> out;
    out.reserve(kWavHeaderSize + static_cast<size_t>(dataSize));
    PutTag(out, "RIFF");
    Put32(out, static_cast<uint32_t>(kWavHeaderSize - 8 + dataSize));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, rate);
    Put32(out, rate * channels * 2);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataSize));
    out.resize(kWavHeaderSize + static_cast<size_t>(dataSize));
    uint8_t* p = out.data() + kWavHeaderSize;
    for (float s : samples) {
        auto v = static_cast<uint16_t>(WavSampleFromFloat(s));
        *p++ = static_cast<uint8_t>(v & 0xFF);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    return out;
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = EncodeWav16(clip);
    if (bytes.empty()) {
        LogError("audio: cannot write '" + path.string() + "': the sound is too long for a WAV file");
        return false;
    }
    std::string why;
    if (!WriteFileWhole(path, bytes, why)) {
        LogError("audio: cannot write '" + path.string() + "': " + why);
        return false;
    }
    return true;
}

} // namespace kap
