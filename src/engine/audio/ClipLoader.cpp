/*
 * Turns WAV and Ogg Vorbis data into clips of interleaved float samples. An address is first
 * resolved to a local path, then the whole file is read into memory, and its first four bytes
 * choose the decoder. Both decoders work on that byte span alone and check channel count, sample
 * rate and total length against the same limits. Inner helpers return a reason as text, and the
 * function that knows the sound's name logs it. FileAddress goes the other way, from a path to an
 * address.
 */
#include "engine/audio/ClipLoader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

// Sound files are small; anything larger is refused before it is read.
constexpr uintmax_t kMaxFileBytes = 512u << 20;
// Decoded sample limit (floats, all channels): one hour of 48 kHz stereo is far beyond any use.
constexpr size_t kMaxDecodedSamples = size_t{1} << 28;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;

void Fail(const std::string& name, const std::string& why) {
    LogError("audio: cannot load sound '" + name + "': " + why);
}

// U16 and U32 assemble little-endian values byte by byte, so neither host byte order nor alignment
// matters: 0x34 0x12 gives 0x1234. The caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Turns NaN and infinity into silence, since one such sample would spread through any later sum,
// such as the mean in ToMono.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The checked fmt fields. After ParseFormat succeeds, tag is 1 (integer PCM) or 3 (float),
// blockAlign is the byte size of one frame, and bits is the size of one channel's sample.
struct WavFormat {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Reads the fmt chunk; the extensible header carries the real format tag in its sub-format.
bool ParseFormat(const uint8_t* p, uint32_t size, WavFormat& f, std::string& why) {
    if (size < 16) {
        why = "fmt chunk too short";
        return false;
    }
    f.tag = U16(p);
    f.channels = U16(p + 2);
    uint32_t rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    // The sub-format is a 16-byte GUID at offset 24, hence the minimum of 40 bytes; its first two
    // bytes are the tag.
    if (f.tag == 0xFFFE) {
        if (size < 40) {
            why = "extensible fmt chunk too short";
            return false;
        }
        f.tag = U16(p + 24);
    }
    if (f.tag != 1 && f.tag != 3) {
        why = "unsupported WAV encoding " + std::to_string(f.tag) + " (only PCM and float)";
        return false;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) {
        why = "unsupported channel count " + std::to_string(f.channels);
        return false;
    }
    // Compared while still unsigned, so a huge rate cannot turn negative in the conversion to int
    // and slip under the limit.
    if (rate < 1 || rate > static_cast<uint32_t>(kMaxSampleRate)) {
        why = "unsupported sample rate " + std::to_string(rate);
        return false;
    }
    f.sampleRate = static_cast<int>(rate);
    bool bitsOk = f.tag == 1 ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                             : (f.bits == 32 || f.bits == 64);
    if (!bitsOk) {
        why = "unsupported sample size " + std::to_string(f.bits) + " bits";
        return false;
    }
    // Two channels of 16 bits must give 4. This proves that samples are tightly packed, as the
    // decoding loop assumes, and that blockAlign is not 0 when DecodeWav divides by it.
    if (f.blockAlign != f.channels * f.bits / 8) {
        why = "block size " + std::to_string(f.blockAlign) + " does not match " +
              std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits";
        return false;
    }
    return true;
}

// Reads bits / 8 bytes at p. Integers are divided by half their range, so the lowest value becomes
// exactly -1 and the highest stays just below 1.
float DecodeSample(const uint8_t* p, const WavFormat& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return Finite(v);
        }
        uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, 8);
        // A double beyond the float range has no float to become.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
            return 0.0f;
        return Finite(static_cast<float>(v));
    }
    switch (f.bits) {
    // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 255 gives 127/128.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
        int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        // Extends the sign of a 24-bit value by hand: 0xFFFFFF is 16777215, and subtracting
        // 16777216 gives -1.
        if (v & 0x800000)
            v -= 0x1000000;
        return static_cast<float>(v) / 8388608.0f;
    }
    // Only 32-bit samples get here, because ParseFormat refuses all other sizes.
    default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

// A read cursor that lets vorbisfile treat memory as a file. It does not own the bytes, and pos
// must never pass their end, since OggRead subtracts it from the size.
struct OggMemory {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

size_t OggRead(void* dst, size_t size, size_t count, void* source) {
    auto* m = static_cast<OggMemory*>(source);
    // Follows the fread contract, and a size of 0 would otherwise divide by zero below.
    if (size == 0)
        return 0;
    // Counts whole items only: with 10 bytes left and a size of 4, two items are read and two
    // bytes remain.
    size_t items = std::min(count, (m->bytes.size() - m->pos) / size);
    // At the end (or for no bytes at all) there is nothing to copy, and the pointers may be null.
    if (items == 0)
        return 0;
    std::memcpy(dst, m->bytes.data() + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggMemory*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                   : static_cast<ogg_int64_t>(m->bytes.size());
    ogg_int64_t target = base + offset;
    // The position just past the last byte is allowed, as in a file. A refused seek leaves pos
    // where it was.
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes.size()))
        return -1;
    m->pos = static_cast<size_t>(target);
    return 0;
}

long OggTell(void* source) { return static_cast<long>(static_cast<OggMemory*>(source)->pos); }

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::error_code ec;
    // Directories and paths that cannot be queried end here too, under the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "no such file";
        return false;
    }
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // Must come before the resize, which would otherwise allocate whatever size the file system
    // reports.
    if (size > kMaxFileBytes) {
        why = "file too large (" + std::to_string(size) + " bytes)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open file";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken would leave zeros at the end of the buffer, so a
    // short read counts as failure.
    if (static_cast<size_t>(in.gcount()) != bytes.size()) {
        why = "read error";
        return false;
    }
    return true;
}

bool StartsWith(std::span<const uint8_t> bytes, const char* magic) {
    size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name) {
    // The length test comes first because the form type "WAVE" sits at bytes 8 to 11, after "RIFF"
    // and the size field.
    if (bytes.size() < 12 || !StartsWith(bytes, "RIFF") || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(name, "not a RIFF/WAVE file");
        return nullptr;
    }
    WavFormat format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    std::string why;
    size_t pos = 12;
    // The RIFF size field is often wrong in the wild; the chunks themselves are trusted instead,
    // each checked against the real end of the bytes.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = U32(chunk + 4);
        size_t body = pos + 8;
        bool isData = std::memcmp(chunk, "data", 4) == 0;
        // Compares with the bytes left instead of adding size to body, so a huge size cannot
        // overflow. Chunk contents are read only after this check.
        if (size > bytes.size() - body) {
            Fail(name, std::string("truncated file: the ") + (isData ? "sample data" : "chunk '" +
                       std::string(reinterpret_cast<const char*>(chunk), 4) + "'") +
                       " claims " + std::to_string(size) + " bytes, " +
                       std::to_string(bytes.size() - body) + " are there");
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ParseFormat(chunk + 8, size, format, why)) {
                Fail(name, why);
                return nullptr;
            }
            haveFormat = true;
        } else if (isData && !data) {
            // Only remembered for now, because samples cannot be decoded before the format is
            // known; the two chunks may thus come in either order. The first data chunk counts,
            // while a later fmt chunk replaces an earlier one.
            data = chunk + 8;
            dataSize = size;
        }
        // Chunks are padded to an even length, so a size of 5 advances by 6. If the pad byte is
        // absent at the end of the file, pos lands past the end and the loop stops.
        pos = body + size + (size & 1u);
    }
    if (!haveFormat) {
        Fail(name, "no fmt chunk");
        return nullptr;
    }
    if (!data) {
        Fail(name, "no data chunk");
        return nullptr;
    }
    // With 4-byte frames, 10 data bytes make 2 frames and the last 2 bytes are left out.
    size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
    if (dataSize % static_cast<size_t>(format.blockAlign) != 0)
        LogWarning("audio: sound '" + name + "' ends in a partial sample frame, which is dropped");
    size_t count = frames * static_cast<size_t>(format.channels);
    if (count > kMaxDecodedSamples) {
        Fail(name, "too long");
        return nullptr;
    }
    std::vector<float> samples(count);
    size_t step = static_cast<size_t>(format.bits / 8);
    for (size_t i = 0; i < count; ++i)
        samples[i] = DecodeSample(data + i * step, format);
    return std::make_shared<AudioClip>(name, format.channels, format.sampleRate, std::move(samples));
}

std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& name) {
    OggMemory memory{bytes, 0};
    // There is no close callback, since the bytes belong to the caller. The address of memory is
    // handed to the decoder, so it has to outlive file.
    ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    OggVorbis_File file;
    // A failed open leaves nothing to release, but from here on each way out has to go through
    // ov_clear.
    int rc = ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
    if (rc != 0) {
        Fail(name, "not a readable Ogg Vorbis stream (error " + std::to_string(rc) + ")");
        return nullptr;
    }
    vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 ||
        info->rate > kMaxSampleRate) {
        ov_clear(&file);
        Fail(name, "unsupported Ogg Vorbis stream layout");
        return nullptr;
    }
    // Copied out because the clip is built after ov_clear, when info is no longer valid.
    int channels = info->channels;
    int rate = static_cast<int>(info->rate);
    std::vector<float> samples;
    // The total only serves to reserve space. It can be negative on error, and the limit that
    // counts is enforced in the loop.
    ogg_int64_t total = ov_pcm_total(&file, -1);
    if (total > 0 && static_cast<size_t>(total) * static_cast<size_t>(channels) <= kMaxDecodedSamples)
        samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(channels));
    std::string error;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Returns up to 4096 frames as one array per channel. The arrays belong to the decoder and
        // last only until the next call.
        long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0)
            break;
        if (got == OV_HOLE) // a gap in the stream: skip it like a player would
            continue;
        if (got < 0) {
            error = "corrupt Ogg Vorbis data (error " + std::to_string(got) + ")";
            break;
        }
        // A chained file can switch to a stream with another layout midway, but a clip has a
        // single channel count and rate.
        vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || now->rate != info->rate) {
            error = "chained stream changes its channel count or sample rate";
            break;
        }
        // Checked before appending, so samples never grows beyond the limit.
        if (samples.size() + static_cast<size_t>(got) * static_cast<size_t>(channels) > kMaxDecodedSamples) {
            error = "too long";
            break;
        }
        // Weaves the separate channel arrays into frames: for stereo the order is pcm[0][0],
        // pcm[1][0], pcm[0][1], pcm[1][1].
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(Finite(pcm[c][i]));
    }
    // Runs before the error is examined, so success and failure both release the decoder.
    ov_clear(&file);
    if (!error.empty()) {
        Fail(name, error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(name, channels, rate, std::move(samples));
}

std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& path) {
    std::string name = path.stem().string();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, bytes, why)) {
        LogError("audio: cannot load sound '" + path.string() + "': " + why);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    if (StartsWith(bytes, "RIFF"))
        clip = DecodeWav(bytes, name);
    else if (StartsWith(bytes, "OggS"))
        clip = DecodeOgg(bytes, name);
    else
        Fail(name, "'" + path.string() + "' is neither WAV nor Ogg Vorbis");
    // The decoders know only the stem, which files in different folders can share, so a second
    // line adds the full path.
    if (!clip)
        LogError("audio: file was '" + path.string() + "'");
    return clip;
}

std::optional<std::filesystem::path> PathFromAddress(const std::string& address) {
    // A scheme is letters, digits, "+", "-" and "." after a first letter, then ":". One letter
    // is not taken as a scheme so that no plain path is mistaken for one.
    size_t colon = address.find(':');
    // The length test also guarantees that address[0] exists. In "fx/a:b" the slash is no scheme
    // character, so the text counts as a plain path.
    bool hasScheme = colon != std::string::npos && colon >= 2 && std::isalpha(static_cast<unsigned char>(address[0])) &&
                     std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                     });
    if (!hasScheme) {
        // File calls that take C strings end at a NUL, so they would open a different path from
        // the one given. A plain path is otherwise used as it stands, without decoding escapes.
        if (address.empty() || address.find('\0') != std::string::npos) {
            LogError("audio: empty or invalid sound path");
            return std::nullopt;
        }
        return std::filesystem::path(address);
    }
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "file" || address.compare(colon, 3, "://") != 0) {
        LogError("audio: refused to load sound from '" + address + "': only local files (file://) are read");
        return std::nullopt;
    }
    std::string rest = address.substr(colon + 3);
    // Removes the 9 letters of "localhost" but keeps the slash: "localhost/a.wav" becomes
    // "/a.wav".
    if (rest.rfind("localhost/", 0) == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') {
        LogError("audio: refused to load sound from '" + address + "': not a local absolute path");
        return std::nullopt;
    }
    // Query and fragment are not part of a file path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding comes after the cut at "?" and "#", so an escaped "%23" survives as a "#" in the
    // file name.
    std::string decoded;
    decoded.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        int hi = -1, lo = -1;
        // An escape needs two hex digits within the text: "%20" gives 2 * 16 + 0 = 32, a space,
        // while a trailing "%4" is copied unchanged.
        if (rest[i] == '%' && i + 2 < rest.size() && (hi = HexValue(rest[i + 1])) >= 0 &&
            (lo = HexValue(rest[i + 2])) >= 0) {
            decoded.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            // A "%" that starts no escape is kept: addresses built by plain concatenation of
            // "file://" and a path are common and must still work.
            decoded.push_back(rest[i]);
        }
    }
    // Tested on the decoded text, because "%00" turns into a NUL only there.
    if (decoded.find('\0') != std::string::npos) {
        LogError("audio: refused to load sound from '" + address + "': the path holds a NUL byte");
        return std::nullopt;
    }
    return std::filesystem::path(decoded);
}

std::shared_ptr<AudioClip> LoadClipFromAddress(const std::string& address) {
    auto path = PathFromAddress(address);
    if (!path)
        return nullptr;
    return LoadClip(*path);
}

std::string FileAddress(const std::filesystem::path& path) {
    // Made absolute first, because PathFromAddress refuses a file address whose path does not
    // start with a slash.
    std::string text = std::filesystem::absolute(path).string();
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The unsigned type matters: a byte above 127 held in a signed char would give a negative
    // index into hex. A space, 0x20, is written as "%20" from its high and low four bits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

} // namespace kap
