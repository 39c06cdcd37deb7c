/*
 * Tests the PNG code from both ends. Pictures made here go through the encoder and back, while the
 * decoder alone is fed files built with libspng or by hand, so a mistake shared by encoder and
 * decoder cannot hide. Expected pixels for those files are worked out from the raw samples, not
 * read from a decoder. The last tests cover saving and loading on disk and the scaling of screen
 * captures. Bad input must give an empty result and a log line, and the random pictures use fixed
 * seeds so that a failure repeats.
 */
#include "engine/gfx/PngCodec.h"
#include "engine/platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <spng.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

// The same seed gives the same bytes on each run. Alpha is random too, so colours under low or
// zero alpha have to survive as they are.
std::vector<uint8_t> RandomPicture(int width, int height, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (auto& b : rgba) b = uint8_t(rng());
    return rgba;
}

// Mostly transparent with scattered soft-edged blobs; rows listed in `emptyRows` stay all zero.
std::vector<uint8_t> SparsePicture(int width, int height, uint32_t seed, const std::function<bool(int)>& emptyRow) {
    // A row marked empty uses no random numbers, so changing the rule for empty rows also changes
    // the blobs in the rows after it.
    std::mt19937 rng(seed);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        if (emptyRow(y)) continue;
        // From 0 to 3 blobs, so a row that is not marked empty can still come out empty.
        int blobs = int(rng() % 4);
        for (int b = 0; b < blobs; ++b) {
            int x0 = int(rng() % unsigned(width)), len = 1 + int(rng() % 30);
            uint8_t r = uint8_t(rng()), g = uint8_t(rng());
            for (int x = x0; x < std::min(width, x0 + len); ++x) {
                uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
                // Alpha rises by 7 per pixel from 40. The longest blob has 30 pixels and ends at
                // 40 + 29 * 7 = 243, which still fits a byte; longer blobs would wrap round.
                p[0] = r, p[1] = g, p[2] = 0, p[3] = uint8_t(40 + (x - x0) * 7);
            }
        }
    }
    return rgba;
}

// A failed ASSERT leaves only this helper, not the test that called it. A caller that should stop
// has to ask HasFailure itself.
void ExpectRoundTrip(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> png = EncodePng(rgba.data(), width, height);
    ASSERT_FALSE(png.empty());
    std::optional<PngImage> image = DecodePng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    // Compared inside EXPECT_TRUE so that a mismatch prints one line and not the bytes of two
    // whole pictures.
    EXPECT_TRUE(image->rgba == rgba) << "decoded pixels differ";
}

TEST(PngEncode, RoundTripsExactly) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint8_t> rgba;
    };
    std::vector<Case> cases;
    cases.push_back({"one pixel", 1, 1, {10, 20, 30, 40}});
    cases.push_back({"noise", 37, 23, RandomPicture(37, 23, 1)});
    // Long empty bands above and below, and between them gaps of two rows in every 17, such as
    // rows 51 and 52. Together they exercise both long and very short empty runs.
    cases.push_back({"empty bands and short empty gaps", 300, 200,
                     SparsePicture(300, 200, 2, [](int y) { return y < 50 || y >= 150 || y % 17 < 2; })});
    // Bands of 60 rows take turns: rows 0 to 59 are empty, 60 to 119 may be painted, and so on.
    cases.push_back({"large enough for worker threads", 700, 700,
                     SparsePicture(700, 700, 3, [](int y) { return (y / 60) % 2 == 0; })});
    cases.push_back({"sparse in every row", 500, 300, SparsePicture(500, 300, 4, [](int) { return false; })});
    std::vector<uint8_t> colourless(64 * 8 * 4, 0);
    // Such pixels are invisible but not zero. An encoder that judged a row empty by alpha alone
    // would lose the red.
    for (size_t i = 0; i < colourless.size(); i += 4) colourless[i] = 200; // red with zero alpha
    cases.push_back({"transparent but not zero is kept", 64, 8, colourless});
    std::vector<uint8_t> tall(1 * 500 * 4, 0);
    // Sets the alpha of the single pixel in row 250, leaving an empty run above it and another
    // below.
    tall[250 * 4 + 3] = 255;
    cases.push_back({"one column", 1, 500, tall});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c.rgba, c.width, c.height);
    }
}

// A run of empty rows is written as a hand-made deflate block whose last match covers the
// remainder of the run after matches of 258 bytes; every remainder must decode.
TEST(PngEncode, EmptyRunsOfEveryLengthDecode) {
    std::set<int> remainders;
    for (int width = 1; width < 140; ++width) {
        for (int emptyRows = 4; emptyRows < 8; ++emptyRows) {
            int height = emptyRows + 1;
            std::vector<uint8_t> rgba(size_t(width) * height * 4, 0);
            // The first byte is 1, so the top row never counts as empty and the run begins right
            // under it.
            for (int x = 0; x < width * 4; ++x) rgba[size_t(x)] = uint8_t(x * 13 + 1); // top row painted
            // Each row takes one filter byte and 4 bytes per pixel. With width 1 and 4 empty rows
            // that is 4 * 5 = 20 bytes; less the one byte set aside, 19 remain, and 19 % 258 = 19.
            remainders.insert(int((size_t(emptyRows) * (size_t(width) * 4 + 1) - 1) % 258));
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            ExpectRoundTrip(rgba, width, height);
            // Stops at the first bad size; otherwise one fault could be reported for hundreds of
            // pictures.
            if (HasFailure()) return;
        }
    }
    // Proves that the loops reach each remainder from 0 to 257. If their ranges are narrowed, this
    // fails instead of the test quietly covering less.
    EXPECT_EQ(remainders.size(), 258u);
}

TEST(PngEncode, TransparentBoardIsTiny) {
    std::vector<uint8_t> rgba(size_t(2000) * 2000 * 4, 0);
    std::vector<uint8_t> png = EncodePng(rgba.data(), 2000, 2000);
    // The rows are 16,002,000 bytes with their filter bytes. Deflate shrinks data to 1/1032 at
    // best, about 15,500 bytes here, so the bound leaves little slack.
    EXPECT_LT(png.size(), 17000u);
    std::optional<PngImage> image = DecodePng(png);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->rgba == rgba);
}

TEST(PngEncode, RgbForScreenshots) {
    std::vector<uint8_t> rgba = RandomPicture(31, 17, 5);
    std::vector<uint8_t> rgb = RgbFromRgba(rgba.data(), 31, 17);
    ASSERT_EQ(rgb.size(), 31u * 17u * 3u);
    std::vector<uint8_t> png = EncodePngRgb(rgb.data(), 31, 17);
    std::optional<PngImage> image = DecodePng(png);
    ASSERT_TRUE(image);
    // The source has random alpha, which the RGB form drops: the colours must come back unchanged,
    // not blended by alpha, and each pixel opaque.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        ASSERT_EQ(image->rgba[i], rgba[i]);
        ASSERT_EQ(image->rgba[i + 1], rgba[i + 1]);
        ASSERT_EQ(image->rgba[i + 2], rgba[i + 2]);
        ASSERT_EQ(image->rgba[i + 3], 255);
    }
}

// Zero, negative and null input must each give an empty result. The sizes are tested with a real
// buffer, so it is the size that gets them refused.
TEST(PngEncode, RefusesImpossibleSizes) {
    LogCapture log;
    uint8_t pixel[4] = {};
    EXPECT_TRUE(EncodePng(pixel, 0, 1).empty());
    EXPECT_TRUE(EncodePng(pixel, 1, -3).empty());
    EXPECT_TRUE(EncodePng(nullptr, 1, 1).empty());
    EXPECT_TRUE(log.Contains("cannot encode"));
}

// ---- decoding PNGs made by another encoder, in every colour type

struct Fixture {
    // Also passed to the decoder as the name of the picture, and shown in the trace when a case
    // fails.
    const char* name;
    uint8_t colourType;
    uint8_t bitDepth;
    bool interlaced;
    // For grey this makes one sample value transparent; for a palette it gives alpha to the first
    // three entries. The RGB fixtures leave it off, and their expected alpha is fixed at 255.
    bool withTrns;
};

// Five pixels do not fill whole bytes at low bit depths, so the padding at the end of a row is
// tested as well: 5 pixels of 1 bit use 5 bits of a byte.
constexpr int kFixtureWidth = 5, kFixtureHeight = 4;

// Samples per pixel as stored in the file. A palette picture stores one index for each pixel,
// whatever its colours are.
int Channels(uint8_t colourType) {
    switch (colourType) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_INDEXED: return 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    default: return 4;
    }
}

// The products wrap at 256, so entry 7 has red 259 - 256 = 3. Alpha is not taken from here but
// from PaletteAlpha.
spng_plte_entry PaletteEntry(int i) { return {uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i), 0}; }
// Gives 0, 60 and 120: one fully transparent entry and two partly transparent ones.
uint8_t PaletteAlpha(int i) { return uint8_t(i * 60); } // for the first three entries only

// Sample c of pixel (x, y), below 2^bitDepth; 16-bit samples repeat one byte so that taking the
// high byte and rounding agree, and byte order does not matter.
uint16_t Sample(const Fixture& f, int x, int y, int c) {
    // A 16-bit sample is built from a single byte, so its range here is that of a byte.
    int max = f.bitDepth == 16 ? 255 : (1 << f.bitDepth) - 1;
    int value = (x * 3 + y * 7 + c * 5 + 1) % (max + 1);
    // Numbers the pixels 0 to 19 row by row and wraps at the palette size: a 2-bit palette repeats
    // 0 to 3, an 8-bit one uses 20 different entries.
    if (f.colourType == SPNG_COLOR_TYPE_INDEXED) value = (x + y * kFixtureWidth) % (max + 1);
    // Multiplying by 257 writes the byte twice: 200 becomes 51400, which is 0xC8C8.
    return uint16_t(f.bitDepth == 16 ? value * 257 : value);
}

uint8_t To8(const Fixture& f, uint16_t sample) {
    if (f.bitDepth == 16) return uint8_t(sample >> 8);
    // Stretches the range to 0..255: a 4-bit 10 gives 10 * 255 / 15 = 170. The division leaves no
    // remainder, as 1, 3, 15 and 255 all divide 255, so rounding plays no part in the comparison.
    return uint8_t(sample * 255 / ((1 << f.bitDepth) - 1));
}

// Builds the packed samples and the RGBA pixels they should decode to in one pass, then has
// libspng encode the samples. `expected` is overwritten; an empty return value means that the
// encoding failed.
std::vector<uint8_t> MakeFixture(const Fixture& f, std::vector<uint8_t>& expected) {
    const int channels = Channels(f.colourType);
    // Rounds up to whole bytes: five 4-bit samples are 20 bits, and (20 + 7) / 8 gives 3 bytes.
    const size_t rowBytes = (size_t(kFixtureWidth) * channels * f.bitDepth + 7) / 8;
    std::vector<uint8_t> data(rowBytes * kFixtureHeight, 0);
    expected.assign(size_t(kFixtureWidth) * kFixtureHeight * 4, 0);
    // In the 8-bit case this is 1 * 3 + 1 = 4, a value no other pixel of the picture has, so
    // exactly one pixel becomes transparent.
    const uint16_t trnsGrey = Sample(f, 1, 0, 0);
    for (int y = 0; y < kFixtureHeight; ++y) {
        for (int x = 0; x < kFixtureWidth; ++x) {
            uint16_t s[4];
            for (int c = 0; c < channels; ++c) {
                s[c] = Sample(f, x, y, c);
                size_t bit = (size_t(x) * channels + c) * f.bitDepth;
                uint8_t* row = &data[size_t(y) * rowBytes];
                if (f.bitDepth == 16) {
                    // Both halves of the sample are equal, so writing the low byte twice is right
                    // in either byte order.
                    row[bit / 8] = uint8_t(s[c]);
                    row[bit / 8 + 1] = uint8_t(s[c]);
                } else {
                    // Samples fill a byte from the high bits down. The second 2-bit sample has bit
                    // = 2 and is shifted by 8 - 2 - 2 = 4. The OR relies on the buffer having
                    // started as zeros.
                    row[bit / 8] |= uint8_t(s[c] << (8 - f.bitDepth - bit % 8));
                }
            }
            uint8_t* out = &expected[(size_t(y) * kFixtureWidth + x) * 4];
            switch (f.colourType) {
            case SPNG_COLOR_TYPE_GRAYSCALE:
                out[0] = out[1] = out[2] = To8(f, s[0]);
                out[3] = (f.withTrns && s[0] == trnsGrey) ? 0 : 255;
                break;
            case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
                out[0] = out[1] = out[2] = To8(f, s[0]);
                out[3] = To8(f, s[1]);
                break;
            case SPNG_COLOR_TYPE_TRUECOLOR:
                for (int c = 0; c < 3; ++c) out[c] = To8(f, s[c]);
                out[3] = 255;
                break;
            case SPNG_COLOR_TYPE_INDEXED: {
                spng_plte_entry e = PaletteEntry(s[0]);
                out[0] = e.red, out[1] = e.green, out[2] = e.blue;
                // Entries from 3 on have no alpha in the file and count as opaque.
                out[3] = (f.withTrns && s[0] < 3) ? PaletteAlpha(s[0]) : 255;
                break;
            }
            default:
                for (int c = 0; c < 4; ++c) out[c] = To8(f, s[c]);
            }
        }
    }

    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{uint32_t(kFixtureWidth), uint32_t(kFixtureHeight), f.bitDepth, f.colourType, 0, 0,
                   uint8_t(f.interlaced ? 1 : 0)};
    spng_set_ihdr(ctx, &ihdr);
    if (f.colourType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        // As many entries as the index can address: 2 for 1 bit, 256 for 8 bits.
        plte.n_entries = std::min(256u, 1u << f.bitDepth);
        for (uint32_t i = 0; i < plte.n_entries; ++i) plte.entries[i] = PaletteEntry(int(i));
        spng_set_plte(ctx, &plte);
    }
    if (f.withTrns) {
        spng_trns trns{};
        trns.gray = trnsGrey;
        // One structure serves both kinds: grey uses the sample value, a palette uses the three
        // alphas. A palette needs at least three entries for that, so do not combine a 1-bit
        // palette with withTrns.
        trns.n_type3_entries = 3;
        for (int i = 0; i < 3; ++i) trns.type3_alpha[i] = PaletteAlpha(i);
        spng_set_trns(ctx, &trns);
    }
    // SPNG_FMT_PNG says that the data already has the sample layout of the file, so libspng does
    // not convert it. The rows are given in plain order for interlaced pictures as well.
    int err = spng_encode_image(ctx, data.data(), data.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::vector<uint8_t> png;
    if (err == 0) {
        size_t size = 0;
        // The caller owns this buffer and must release it with free; the bytes are copied into the
        // vector first.
        void* buffer = spng_get_png_buffer(ctx, &size, &err);
        if (buffer) png.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
        free(buffer);
    }
    spng_ctx_free(ctx);
    return png;
}

TEST(PngDecode, EveryColourTypeBecomesRgba8) {
    const Fixture fixtures[] = {
        {"grey 1-bit", SPNG_COLOR_TYPE_GRAYSCALE, 1, false, false},
        {"grey 2-bit", SPNG_COLOR_TYPE_GRAYSCALE, 2, false, false},
        {"grey 4-bit", SPNG_COLOR_TYPE_GRAYSCALE, 4, false, false},
        {"grey 8-bit", SPNG_COLOR_TYPE_GRAYSCALE, 8, false, false},
        {"grey 8-bit with transparent colour", SPNG_COLOR_TYPE_GRAYSCALE, 8, false, true},
        {"grey 16-bit", SPNG_COLOR_TYPE_GRAYSCALE, 16, false, false},
        {"grey and alpha 8-bit", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, false, false},
        {"grey and alpha 16-bit", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 16, false, false},
        {"RGB 8-bit", SPNG_COLOR_TYPE_TRUECOLOR, 8, false, false},
        {"RGB 16-bit", SPNG_COLOR_TYPE_TRUECOLOR, 16, false, false},
        {"palette 1-bit", SPNG_COLOR_TYPE_INDEXED, 1, false, false},
        {"palette 2-bit with alpha", SPNG_COLOR_TYPE_INDEXED, 2, false, true},
        {"palette 4-bit", SPNG_COLOR_TYPE_INDEXED, 4, false, false},
        {"palette 8-bit with alpha", SPNG_COLOR_TYPE_INDEXED, 8, false, true},
        {"RGBA 8-bit", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, false, false},
        {"RGBA 16-bit", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, false, false},
        {"interlaced RGBA 8-bit", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 8, true, false},
        {"interlaced palette 4-bit", SPNG_COLOR_TYPE_INDEXED, 4, true, true},
        {"interlaced grey 16-bit", SPNG_COLOR_TYPE_GRAYSCALE, 16, true, false},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        std::vector<uint8_t> expected;
        std::vector<uint8_t> png = MakeFixture(f, expected);
        // Separates a fixture that could not be made from a fault in the decoder.
        ASSERT_FALSE(png.empty()) << "fixture not encoded";
        std::optional<PngImage> image = DecodePng(png, f.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, kFixtureWidth);
        EXPECT_EQ(image->height, kFixtureHeight);
        EXPECT_EQ(image->rgba, expected);
    }
}

// Makes a signature, a header and an end chunk with no image data between them. The header's
// checksum is correct, so a reader gets as far as judging the size.
std::vector<uint8_t> PngWithHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto u32 = [&](uint32_t v) {
        // PNG stores numbers with the high byte first.
        for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(v >> s));
    };
    u32(13);
    // Taken after the length field, because a chunk's checksum covers its type and data but not
    // its length.
    size_t start = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    u32(width);
    u32(height);
    // 8 bits per sample, RGBA, no interlacing. With the two sizes these 5 bytes make up the 13
    // announced above.
    png.insert(png.end(), {8, 6, 0, 0, 0});
    u32(uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
    // The end chunk has no data, so its checksum is the same in every PNG and can be written out.
    png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    return png;
}

TEST(PngDecode, HugeDimensionsAreRefusedBeforeDecoding) {
    // The first two are too large on one side only, so width and height each need a check; their
    // pixel counts are small. The third would need 40 GB as RGBA, so the refusal must come before
    // memory is reserved.
    const uint32_t sizes[][2] = {{8193, 1}, {1, 8193}, {100000, 100000}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        LogCapture log;
        EXPECT_FALSE(DecodePng(PngWithHeader(size[0], size[1]), "bomb.png"));
        EXPECT_TRUE(log.Contains("bomb.png")) << log.Text();
        EXPECT_TRUE(log.Contains("too large")) << log.Text();
    }
    // The limit itself is allowed.
    std::vector<uint8_t> row = RandomPicture(kMaxPngDimension, 1, 9);
    ExpectRoundTrip(row, kMaxPngDimension, 1);
}

TEST(PngDecode, BrokenDataGivesNothingAndALogLine) {
    std::vector<uint8_t> good = EncodePng(RandomPicture(40, 30, 6).data(), 40, 30);
    // The cut and flipped cases prove something only if the whole file decodes.
    ASSERT_TRUE(DecodePng(good));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The signature is 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, so the header ends at
    // byte 33. Cutting 18 bytes from the end takes the 12-byte end chunk, the 4-byte checksum
    // before it and 2 bytes more.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 33)},
        {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2))},
        {"cut inside the data checksum", std::vector<uint8_t>(good.begin(), good.end() - 18)},
        {"zero width", PngWithHeader(0, 5)},
    };
    std::vector<uint8_t> flipped = good;
    flipped[60] ^= 0x10; // inside the image data: the chunk checksum no longer matches
    cases.push_back({"flipped bit", flipped});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(DecodePng(c.bytes, "ufo.png"));
        EXPECT_TRUE(log.Contains("ufo.png")) << log.Text();

        // Decoding into an existing texture must be all or nothing: after a failure it keeps its
        // size and its pixels, down to the last one.
        Texture texture(2, 2);
        texture.Fill({1, 2, 3, 4});
        EXPECT_FALSE(DecodePngInto(c.bytes, texture, "ufo.png"));
        EXPECT_EQ(texture.Width(), 2);
        EXPECT_EQ(texture.GetPixel(1, 1), (Color32{1, 2, 3, 4}));
        EXPECT_EQ(DecodePngTexture(c.bytes), nullptr);
    }
}

class PngFiles : public testing::Test {
protected:
    void SetUp() override { dir_ = folder_.Path(); }
    kap::test::TempFolder folder_;
    fs::path dir_;
};

TEST_F(PngFiles, SaveReplacesWholeAndLoadsBack) {
    Texture first(30, 20);
    first.Fill({255, 0, 0, 160});
    // Larger than the first picture, with its first and last pixels set, so a shifted or shortened
    // image fails the comparison.
    Texture second(2000, 2000);
    second.SetPixel(0, 0, {1, 2, 3, 4});
    second.SetPixel(1999, 1999, {5, 6, 7, 8});
    const fs::path path = dir_ / "ufo.png";

    ASSERT_TRUE(SavePng(first, path));
    ASSERT_TRUE(SavePng(second, path)); // saving twice keeps only the second picture
    std::shared_ptr<Texture> loaded = LoadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 2000);
    EXPECT_EQ(loaded->Height(), 2000);
    EXPECT_TRUE(std::memcmp(loaded->Data(), second.Data(), second.SizeBytes()) == 0);
    EXPECT_EQ(*loaded->Dirty(), (IntRect{0, 0, 2000, 2000})); // a loaded texture uploads whole

    int files = 0;
    // Names any extra file in the failure message, which shows at once whether a temporary file
    // stayed behind.
    for (const auto& entry : fs::directory_iterator(dir_)) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "ufo.png") << "left behind: " << entry.path();
    }
    EXPECT_EQ(files, 1);
}

TEST_F(PngFiles, FailuresAreLoggedAndLeaveFilesAlone) {
    Texture texture(4, 4);
    LogCapture log;
    EXPECT_EQ(LoadPng(dir_ / "missing.png"), nullptr);
    EXPECT_TRUE(log.Contains("missing.png"));

    // Saving does not create a missing folder; it fails and logs the path.
    EXPECT_FALSE(SavePng(texture, dir_ / "no-such-folder" / "a.png"));
    EXPECT_TRUE(log.Contains("a.png"));

    // Saving over a path that cannot be replaced keeps what is there.
    fs::create_directories(dir_ / "taken.png" / "inside");
    // The folder in the way is not empty, so it can be neither replaced nor removed as a side
    // effect of saving.
    EXPECT_FALSE(SavePng(texture, dir_ / "taken.png"));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.png" / "inside"));

    std::ofstream(dir_ / "fake.png") << "not a picture";
    // Cleared so that the check below sees only what loading fake.png logs.
    log.Clear();
    EXPECT_EQ(LoadPng(dir_ / "fake.png"), nullptr);
    EXPECT_TRUE(log.Contains("fake.png"));

    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    // The folder taken.png and the file fake.png. The iterator does not go into folders, so
    // "inside" is not counted.
    EXPECT_EQ(files, 2) << "a temporary file was left behind";
}

TEST(ScreenCapture, ScalesByWholeFactors) {
    // All four bytes of a pixel are equal and each pixel has its own number, so one byte is enough
    // to tell which source pixel it came from.
    const std::vector<uint8_t> src = {
        1, 1, 1, 1, 2, 2, 2, 2, //
        3, 3, 3, 3, 4, 4, 4, 4,
    };
    EXPECT_EQ(ScaleRgba(src.data(), 2, 2, 1), src);

    std::vector<uint8_t> twice = ScaleRgba(src.data(), 2, 2, 2);
    ASSERT_EQ(twice.size(), 4u * 4u * 4u);
    const uint8_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(twice[(size_t(y) * 4 + x) * 4 + c], expected[y][x]) << x << "," << y;

    std::vector<uint8_t> four = ScaleRgba(src.data(), 2, 2, 4);
    ASSERT_EQ(four.size(), 8u * 8u * 4u);
    // Dividing by the factor gives the source pixel: (7, 7) / 4 is (1, 1), which holds 4. The next
    // line reads x = 4, y = 3, which is source pixel (1, 0) and holds 2, right at the edge between
    // two blocks.
    EXPECT_EQ(four[(size_t(7) * 8 + 7) * 4], 4);
    EXPECT_EQ(four[(size_t(3) * 8 + 4) * 4], 2);

    LogCapture log;
    // Factors of 0 and 9 lie outside the accepted range and, like a null source, give an empty
    // result.
    EXPECT_TRUE(ScaleRgba(src.data(), 2, 2, 0).empty());
    EXPECT_TRUE(ScaleRgba(src.data(), 2, 2, 9).empty());
    EXPECT_TRUE(ScaleRgba(nullptr, 2, 2, 2).empty());
    EXPECT_TRUE(log.Contains("Screen capture"));
}

} // namespace
} // namespace kap
