/*
 * Builds WAV files as little-endian bytes in memory, so a test can make a valid file or spoil one
 * chosen header value. A WavFormat goes through FormatBody into a chunk, and Riff joins finished
 * chunks behind the file header; Wav does both for the usual fmt and data pair. The read functions
 * take values back out at a byte offset, which the caller must keep inside the vector.
 */
#pragma once
// Helpers for the audio tests: WAV files built byte by byte, and a scratch folder per test.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kap::test {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Low half first: 0x11223344 is stored as 44 33 22 11.
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

struct WavFormat {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    bool extensible = false;
    int blockAlignDelta = 0; // to build inconsistent headers
};

// The size field holds the body length without the pad byte: a 5-byte body gives 8 + 5 + 1 = 14
// bytes, yet the field says 5.
inline std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> c;
    PutTag(c, id);
    Put32(c, static_cast<uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() & 1)
        c.push_back(0);
    return c;
}

inline std::vector<uint8_t> FormatBody(const WavFormat& s) {
    std::vector<uint8_t> f;
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per frame. The delta also carries over into the
    // byte rate below.
    uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    Put16(f, s.extensible ? 0xFFFE : s.tag);
    Put16(f, s.channels);
    Put32(f, s.rate);
    Put32(f, s.rate * align);
    Put16(f, align);
    Put16(f, s.bits);
    if (s.extensible) {
        // Length of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
        // GUID.
        Put16(f, 22);
        Put16(f, s.bits);
        Put32(f, s.channels == 2 ? 3 : 4);
        // KSDATAFORMAT_SUBTYPE_PCM / _IEEE_FLOAT: the tag, then a fixed GUID tail.
        Put16(f, s.tag);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                  0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.insert(f.end(), tail, tail + 14);
    }
    return f;
}

// A RIFF/WAVE file from chunks, with a correct RIFF size.
inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // Counts the WAVE tag and the chunks, but not the 8 bytes of the RIFF tag and this field.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> Wav(const WavFormat& s, const std::vector<uint8_t>& data) {
    return Riff({Chunk("fmt ", FormatBody(s)), Chunk("data", data)});
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // Stream buffer iterators skip no whitespace, so binary data arrives unchanged; a file that
    // cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

// A fresh folder for one test, removed afterwards.
using ScratchDir = TempFolder;

} // namespace kap::test
