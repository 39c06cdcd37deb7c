/*
 * Builds the whole WAV file in memory and then hands it to an atomic file write. EncodeWav16
 * appends the header field by field with the Put helpers, then fills in the samples. An empty
 * result means failure and nothing else, since even a clip without samples gives a 44-byte header.
 */
#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

// Shifts and masks put the low byte first whatever the byte order of the machine.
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


} // namespace

int16_t WavSampleFromFloat(float s) {
    // Must precede the clamp, which a NaN would pass through unchanged. Infinities become 0 too,
    // not full scale.
    if (!std::isfinite(s))
        return 0;
    // With the range symmetric, -1 gives -32767 and -32768 never occurs; 0.5 gives 16383.5 and so
    // 16383.
    s = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
    // Conversion to an integer truncates towards zero.
    return static_cast<int16_t>(static_cast<int>(s * 32767.0f));
}

std::vector<uint8_t> EncodeWav16(const AudioClip& clip) {
    const auto& samples = clip.Samples();
    uint64_t dataSize = static_cast<uint64_t>(samples.size()) * 2;
    // The length field in the header has 32 bits and counts 36 header bytes besides the data, so
    // the data must leave room for them. The sum is done in 64 bits so it cannot wrap.
    if (dataSize > 0xFFFFFFFFull - (kWavHeaderSize - 8))
        return {};
    auto channels = static_cast<uint32_t>(clip.Channels());
    auto rate = static_cast<uint32_t>(clip.SampleRate());
    std::vector<uint8_t> out;
    out.reserve(kWavHeaderSize + static_cast<size_t>(dataSize));
    PutTag(out, "RIFF");
    // One second of mono at 44100 Hz has 88200 data bytes, so this field is 88236.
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
        // The unsigned cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
        auto v = static_cast<uint16_t>(WavSampleFromFloat(s));
        *p++ = static_cast<uint8_t>(v & 0xFF);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    return out;
}

bool WriteWav(const AudioClip& clip, const std::filesystem::path& path) {
    // Encoded before the disk is touched, so a clip that is too long creates no folders.
    std::vector<uint8_t> bytes = EncodeWav16(clip);
    if (bytes.empty()) {
        LogError("audio: cannot write '" + path.string() + "': the sound is too long for a WAV file");
        return false;
    }
    // The temporary file of a killed save starts with a dot, so no folder listing (or library
    // copy) takes it for a recording.
    if ((path.has_parent_path() && !CreateFolders(path.parent_path())) ||
        !WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        LogError("audio: cannot write '" + path.string() + "'");
        return false;
    }
    return true;
}

} // namespace kap
