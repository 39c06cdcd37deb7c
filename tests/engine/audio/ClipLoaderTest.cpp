/*
 * Checks how WAV and Ogg Vorbis bytes become clips and how file addresses become paths. Inputs are
 * built in memory and go straight to DecodeWav or DecodeOgg, or through a scratch folder where
 * LoadClip or LoadClipFromAddress is tested. Tests of refused input mostly hold a LogCapture
 * around the call, because a refusal should give both an empty result and a log line. FiveSamples
 * and EncodeOgg supply signals with known values, so decoded samples can be compared within a
 * tolerance.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

using namespace kap::test;

// Five samples per format: silence, half up, half down, full down, full up.
std::vector<uint8_t> FiveSamples(uint16_t tag, uint16_t bits) {
    // Tag 3 selects IEEE float, any other tag integer PCM. An integer width other than 8, 16 or 24
    // ends in the 32-bit branch.
    std::vector<uint8_t> d;
    if (tag == 3 && bits == 32) {
        for (float f : {0.0f, 0.5f, -0.5f, -1.0f, 1.0f}) {
            uint32_t u;
            // Copies the bit pattern, not the value; Put32 then fixes the byte order independently
            // of the host.
            std::memcpy(&u, &f, 4);
            Put32(d, u);
        }
    } else if (tag == 3) {
        for (double f : {0.0, 0.5, -0.5, -1.0, 1.0}) {
            uint64_t u;
            std::memcpy(&u, &f, 8);
            Put32(d, static_cast<uint32_t>(u));
            Put32(d, static_cast<uint32_t>(u >> 32));
        }
    } else if (bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 0x80: 0xC0 is (192 - 128) / 128 = 0.5,
        // and 0xFF is 127 / 128.
        d = {0x80, 0xC0, 0x40, 0x00, 0xFF};
    } else if (bits == 16) {
        for (int v : {0, 16384, -16384, -32768, 32767})
            Put16(d, static_cast<uint16_t>(v));
    } else if (bits == 24) {
        for (int v : {0, 0x400000, -0x400000, -0x800000, 0x7FFFFF}) {
            auto u = static_cast<uint32_t>(v);
            // The low three bytes of the two's complement value are the 24-bit sample: -0x400000
            // is 0xFFC00000 and is stored as 00 00 C0.
            d.push_back(static_cast<uint8_t>(u));
            d.push_back(static_cast<uint8_t>(u >> 8));
            d.push_back(static_cast<uint8_t>(u >> 16));
        }
    } else {
        // The values are 64-bit so that the list has one element type. The cast wraps modulo 2^32,
        // which turns -(1 << 30) into 0xC0000000, the two's complement pattern wanted.
        for (int64_t v : {int64_t{0}, int64_t{1} << 30, -(int64_t{1} << 30), int64_t{INT32_MIN}, int64_t{INT32_MAX}})
            Put32(d, static_cast<uint32_t>(v));
    }
    return d;
}

struct FormatCase {
    const char* name;
    WavFormat format;
};

TEST(ClipLoader, DecodesEveryPcmAndFloatFormat) {
    const FormatCase cases[] = {
        {"pcm8", {1, 1, 8000, 8}},
        {"pcm16", {1, 1, 44100, 16}},
        {"pcm24", {1, 1, 48000, 24}},
        {"pcm32", {1, 1, 22050, 32}},
        {"float32", {3, 1, 44100, 32}},
        {"float64", {3, 1, 44100, 64}},
        {"extensible pcm16", {1, 1, 44100, 16, true}},
        {"extensible float32", {3, 1, 44100, 32, true}},
    };
    // Only the float formats can reach the last value: for pcm16, 32767 / 32768 is about 0.99997,
    // and the tolerance of one step, 1 / 32768, covers the gap.
    const float expected[] = {0.0f, 0.5f, -0.5f, -1.0f, 1.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = DecodeWav(Wav(c.format, FiveSamples(c.format.tag, c.format.bits)), c.name);
        // ASSERT rather than EXPECT, here and for the frame count, because the lines after it
        // dereference the clip and index five samples.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), static_cast<int>(c.format.rate));
        ASSERT_EQ(clip->Frames(), 5);
        // Integer formats reach one step below full scale upwards.
        float step = c.format.tag == 3 ? 0.0f : 1.0f / static_cast<float>(1u << (c.format.bits - 1));
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(clip->Samples()[static_cast<size_t>(i)], expected[i], step + 1e-7f) << "sample " << i;
    }
}

// 64-bit float samples beyond the float range (or not numbers) read as silence, never as an
// infinity, and without a conversion the language leaves undefined.
TEST(ClipLoader, DoubleSamplesBeyondTheFloatRangeReadAsSilence) {
    std::vector<uint8_t> d;
    // A float ends near 3.4e38, so 1e300 cannot be converted. The valid 0.5 stands between bad
    // values to show that only the bad ones are silenced.
    for (double v : {1e300, -1e300, 0.5, std::nan("")}) {
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        d.insert(d.end(), b, b + 8);
    }
    auto clip = DecodeWav(Wav({3, 1, 8000, 64}, d), "huge");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
}

TEST(ClipLoader, StereoKeepsInterleavedSamples) {
    std::vector<uint8_t> d;
    for (int v : {1000, -1000, 2000, -2000})
        Put16(d, static_cast<uint16_t>(v));
    auto clip = DecodeWav(Wav({1, 2, 44100, 16}, d), "stereo");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 2);
    // Index 1 is the right sample of the first frame, index 2 the left sample of the second.
    // Channels stored one after the other would give 2000 at index 1 and fail here.
    EXPECT_NEAR(clip->Samples()[1], -1000 / 32768.0f, 1e-6f);
    EXPECT_NEAR(clip->Samples()[2], 2000 / 32768.0f, 1e-6f);
}

TEST(ClipLoader, SkipsOtherChunksAndAcceptsDataBeforeFormat) {
    std::vector<uint8_t> d;
    Put16(d, 16384);
    auto fmt = Chunk("fmt ", FormatBody({1, 1, 44100, 16}));
    // An odd-sized chunk is padded to an even length.
    auto list = Chunk("LIST", {'I', 'N', 'F', 'O', 'x'});
    // In the second order the samples come before the format that describes them, so they cannot
    // be converted when first met. In both orders the odd LIST chunk stands directly before fmt: a
    // reader that forgets the pad byte would look for fmt one byte too early.
    for (const auto& bytes : {Riff({list, fmt, Chunk("data", d)}), Riff({Chunk("data", d), list, fmt})}) {
        auto clip = DecodeWav(bytes, "chunks");
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->Frames(), 1);
        EXPECT_FLOAT_EQ(clip->Samples()[0], 0.5f);
    }
}

TEST(ClipLoader, RefusesBrokenWavFilesWithALogLine) {
    std::vector<uint8_t> d = FiveSamples(1, 16);
    // Layout the offsets below rely on: 12 bytes of RIFF header, 24 of fmt chunk, the data tag at
    // 36, its size at 40 and ten sample bytes from 44, 54 bytes in all.
    auto good = Wav({1, 1, 44100, 16}, d);
    auto truncated = good;
    // Leaves 7 of the 10 sample bytes while the data header still promises 10.
    truncated.resize(good.size() - 3);
    auto cut = good;
    cut.resize(40); // inside the data chunk header
    auto claims = good;
    // Changes the low two bytes of the size from 10 to 65535.
    claims[40] = 0xFF; // data size far beyond the file
    claims[41] = 0xFF;
    // Each why is a fragment the log must contain, so a file refused for the wrong reason still
    // fails. In "not wave", byte 8 is the first letter of the WAVE tag. "block size" adds 2 to the
    // frame size, giving 4 where 16-bit mono needs 2. "short extensible" writes the extensible tag
    // 0xFFFE into a plain 16-byte fmt body, so the extension it announces is absent.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"short", {'R', 'I', 'F', 'F', 0}, "not a RIFF/WAVE"},
        {"not wave", [] { auto b = Wav({1, 1, 44100, 16}, {0, 0}); b[8] = 'X'; return b; }(), "not a RIFF/WAVE"},
        {"truncated samples", truncated, "truncated"},
        {"truncated header", cut, "no data chunk"},
        {"size beyond the file", claims, "truncated"},
        {"no fmt", Riff({Chunk("data", d)}), "no fmt"},
        {"no data", Riff({Chunk("fmt ", FormatBody({1, 1, 44100, 16}))}), "no data"},
        {"short fmt", Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", d)}), "fmt chunk too short"},
        {"adpcm", Wav({2, 1, 44100, 4}, d), "unsupported WAV encoding 2"},
        {"no channels", Wav({1, 0, 44100, 16}, d), "channel count 0"},
        {"too many channels", Wav({1, 40, 44100, 16}, d), "channel count 40"},
        {"rate 0", Wav({1, 1, 0, 16}, d), "sample rate 0"},
        {"12 bits", Wav({1, 1, 44100, 12}, d), "12 bits"},
        {"float16", Wav({3, 1, 44100, 16}, d), "16 bits"},
        {"block size", Wav({1, 1, 44100, 16, false, 2}, d), "block size"},
        {"short extensible", Riff({Chunk("fmt ", [] { auto f = FormatBody({1, 1, 44100, 16}); f[0] = 0xFE; f[1] = 0xFF; return f; }()), Chunk("data", d)}), "extensible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a line logged for an earlier file cannot satisfy the
        // checks.
        LogCapture log;
        EXPECT_FALSE(DecodeWav(c.bytes, c.name));
        EXPECT_TRUE(log.Contains("cannot load sound '" + std::string(c.name) + "'")) << log.Text();
        EXPECT_TRUE(log.Contains(c.why)) << log.Text();
    }
}

// Every cut and many random corruptions of a valid file: never a crash, and a clip that does
// come back is well formed.
TEST(ClipLoader, SurvivesEveryTruncationAndRandomCorruption) {
    std::vector<uint8_t> d;
    for (int i = 0; i < 64; ++i)
        Put16(d, static_cast<uint16_t>(i * 500));
    // The 3-byte LIST body brings a pad byte into the file, so the cuts below fall there too. The
    // data chunk holds 64 samples, which is 32 stereo frames.
    auto good = Riff({Chunk("LIST", {'a', 'b', 'c'}), Chunk("fmt ", FormatBody({1, 2, 44100, 16})), Chunk("data", d)});
    LogCapture log;
    // Stops before the full size, so even the longest part lacks the last byte of the last sample
    // and has to be refused.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(DecodeWav(part, "cut")) << "cut at " << n;
    }
    // The fixed seed gives the same corruptions on every run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        // A clip is allowed here: a changed byte may fall in the samples or the skipped LIST body,
        // or may happen to keep its old value, and the file then stays valid.
        if (auto clip = DecodeWav(bytes, "noise")) {
            ASSERT_GE(clip->Channels(), 1);
            // The sample count has to agree with the channel count even when the header bytes that
            // give the channels were hit.
            ASSERT_EQ(clip->Samples().size(), static_cast<size_t>(clip->Frames()) * static_cast<size_t>(clip->Channels()));
            for (float s : clip->Samples())
                ASSERT_TRUE(std::isfinite(s));
        }
    }
}

TEST(ClipLoader, LoadClipNamesTheClipAfterTheFileAndLogsMissingFiles) {
    ScratchDir dir;
    WriteBytes(dir / "click.wav", Wav({1, 1, 44100, 16}, FiveSamples(1, 16)));
    auto clip = LoadClip(dir / "click.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "click");
    EXPECT_EQ(clip->Frames(), 5);

    LogCapture log;
    EXPECT_FALSE(LoadClip(dir / "missing.wav"));
    EXPECT_TRUE(log.Contains("missing.wav")) << log.Text();
    EXPECT_TRUE(log.Contains("no such file")) << log.Text();

    // The .wav ending does not help: these five bytes match neither format, so the content
    // decides.
    WriteBytes(dir / "text.wav", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(LoadClip(dir / "text.wav"));
    EXPECT_TRUE(log.Contains("neither WAV nor Ogg Vorbis")) << log.Text();
    // A folder exists as a path but has no sound to read; it must give no clip either.
    EXPECT_FALSE(LoadClip(dir.Path()));
}

// Encodes `frames` of a sine (440 Hz left, 660 Hz right) as Ogg Vorbis in memory.
std::vector<uint8_t> EncodeOgg(int channels, int rate, int frames) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bitrate at quality 0.6, on a scale that ends at 1; the error limit in
    // DecodesOggVorbis has to leave room for this loss.
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.6f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number only tells streams in one file apart, so with a single stream any value
    // serves.
    ogg_stream_init(&os, 7);
    std::vector<uint8_t> out;
    // The page points into memory owned by the stream, so its bytes are copied out before the next
    // page is requested.
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comment, code;
    // A Vorbis stream must begin with these three packets in this order: identification, comment,
    // setup.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    // Flush gives out pages even when they are not full. This way the headers end on their own
    // page and the audio starts on a new one, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &page))
        append(page);
    int done = 0;
    bool eos = false;
    while (!eos) {
        // Reaches 0 once all input is handed over: 22050 frames go in as 21 blocks of 1024, one of
        // 546, and then the end signal.
        int n = std::min(1024, frames - done);
        if (n > 0) {
            // The encoder wants one array per channel, not interleaved samples. Using done + i for
            // the time keeps the sine continuous from block to block.
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * (c ? 660 : 440) * (done + i) / rate));
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            // Writing zero samples declares the end of the input. The encoder then marks its last
            // packet, and that mark is what finally sets eos and ends the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        }
        // The encoder's blocks do not line up with the input blocks: one write may yield none or
        // several, so everything ready is drained before more is written.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Gives out a page only when enough data has gathered, or when the last packet has
                // been put in.
                while (ogg_stream_pageout(&os, &page)) {
                    append(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // Reverse order of the setup: the block and the dsp state refer to vi, so vi must be cleared
    // last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

TEST(ClipLoader, DecodesOggVorbis) {
    ScratchDir dir;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const int rate = 44100, frames = 22050;
        auto path = dir / ("tone" + std::to_string(channels) + ".ogg");
        WriteBytes(path, EncodeOgg(channels, rate, frames));
        auto clip = LoadClip(path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), channels);
        EXPECT_EQ(clip->SampleRate(), rate);
        EXPECT_EQ(clip->Frames(), frames); // the last page's granule position trims the padding
        // Sum of squares for an RMS error over all samples. A sine of amplitude 0.5 has an RMS of
        // about 0.35, and 440 Hz shifted by a single sample already differs by about 0.022, so the
        // limit of 0.02 catches misplaced audio as well as noise.
        double error = 0;
        for (int i = 0; i < clip->Frames(); ++i)
            for (int c = 0; c < channels; ++c) {
                double want = 0.5 * std::sin(2 * std::numbers::pi * (c ? 660 : 440) * i / rate);
                double got = clip->Samples()[static_cast<size_t>(i * channels + c)];
                error += (got - want) * (got - want);
            }
        EXPECT_LT(std::sqrt(error / (clip->Frames() * channels)), 0.02); // lossy, but close
    }
}

TEST(ClipLoader, RefusesBrokenOggWithALogLine) {
    auto ogg = EncodeOgg(1, 44100, 4096);
    auto garbage = ogg;
    // The first 30 bytes stay, so the opening page header still looks right and the damage begins
    // inside the first Vorbis packet.
    for (size_t i = 30; i < garbage.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 37);
    // Shorter than the 27 fixed bytes of an Ogg page header.
    std::vector<uint8_t> headerOnly(ogg.begin(), ogg.begin() + 20);
    // No bytes at all once made the reader copy from a null pointer (UndefinedBehaviorSanitizer).
    const std::vector<uint8_t> empty;
    for (const auto& bytes : {garbage, headerOnly, empty}) {
        LogCapture log;
        EXPECT_FALSE(DecodeOgg(bytes, "broken"));
        EXPECT_TRUE(log.Contains("cannot load sound 'broken'")) << log.Text();
    }
    // A cut stream gives what could be decoded, or nothing, but never a crash.
    for (size_t n = 0; n < ogg.size(); n += 97) {
        std::vector<uint8_t> part(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(n));
        if (auto clip = DecodeOgg(part, "cut")) {
            // The encoder was given 4096 frames, and a shortened stream must not yield more.
            EXPECT_LE(clip->Frames(), 4096);
        }
    }
}

TEST(ClipLoader, ReadsLocalAddressesAndRefusesOtherSchemes) {
    // The table fixes these rules: the scheme is matched in any letter case, the host must be
    // empty or localhost, a query or fragment is dropped, and text without a scheme is taken as a
    // path unchanged. Escapes turn into raw bytes, so %C3%BC becomes the two UTF-8 bytes of one
    // letter. An escaped zero byte is refused, since a C string path would end there.
    struct Case {
        const char* address;
        const char* path; // nullptr: refused
    } cases[] = {
        {"file:///data/1/space.wav", "/data/1/space.wav"},
        {"file:///data/my%20folder/space.wav", "/data/my folder/space.wav"},
        {"FILE:///data/x.wav", "/data/x.wav"},
        {"file://localhost/data/x.wav", "/data/x.wav"},
        {"file:///data/%C3%BC.wav", "/data/\xC3\xBC.wav"},
        {"file:///data/100%.wav", "/data/100%.wav"},          // a bare "%" stays
        {"file:///data/1/space.wav?x=1#y", "/data/1/space.wav"},
        {"/data/plain path.wav", "/data/plain path.wav"},
        {"relative/x.wav", "relative/x.wav"},
        {"file://otherhost/data/x.wav", nullptr},
        {"file:relative.wav", nullptr},
        {"file:///data/a%00b.wav", nullptr},
        {"http://example.com/x.wav", nullptr},
        {"https://example.com/x.wav", nullptr},
        {"data:audio/wav;base64,UklGRg==", nullptr},
        {"jar:file:///x.wav", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        LogCapture log;
        auto path = PathFromAddress(c.address);
        if (c.path) {
            ASSERT_TRUE(path);
            EXPECT_EQ(path->string(), c.path);
        } else {
            EXPECT_FALSE(path);
            // The wording is left open; a refusal just must not be silent.
            EXPECT_FALSE(log.Text().empty());
        }
    }
}

TEST(ClipLoader, LoadsTheReadersRecordingByFileAddress) {
    ScratchDir dir;
    // The name is chosen to need escaping: unescaped, "#" would start a fragment and "?" a query,
    // and "%" would look like the start of an escape.
    auto folder = dir / "Save slot 1 #%?";
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "space.wav", Wav({1, 1, 44100, 16}, FiveSamples(1, 16)));

    std::string address = FileAddress(folder / "space.wav");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(address.rfind("file:///", 0), 0u);
    EXPECT_EQ(address.find(' '), std::string::npos);
    auto clip = LoadClipFromAddress(address);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "space");
    // A plain concatenation works as well while the path holds no escapes.
    auto plainFolder = dir / "plain";
    std::filesystem::create_directories(plainFolder);
    WriteBytes(plainFolder / "baum.wav", Wav({1, 1, 44100, 16}, FiveSamples(1, 16)));
    // The path's own leading slash supplies the third slash after "file:", which leaves the host
    // empty.
    EXPECT_TRUE(LoadClipFromAddress("file://" + (plainFolder / "baum.wav").string()));

    LogCapture log;
    EXPECT_FALSE(LoadClipFromAddress("http://example.com/space.wav"));
    EXPECT_TRUE(log.Contains("only local files")) << log.Text();
}

} // namespace
} // namespace kap
