/*
 * Checks the pixel storage of Texture together with its change tracking, then the size and origin
 * that Sprite derives from a texture. Writes grow one dirty rectangle and raise a version number;
 * TakeDirty returns the rectangle and resets it, and UploadDirty passes it to an uploader. Because
 * a new texture starts wholly dirty, tests that look at later changes first call TakeDirty or
 * upload once. Refused or out-of-range calls must leave pixels, dirty rectangle and version as
 * they were.
 */
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureUploader.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace kap {
namespace {

// Keeps its own copy of the texture, updated only through Upload, and counts what was sent: if
// the copy matches the texture after a run of changes, no change was lost.
class MirrorUploader : public TextureUploader {
public:
    void Upload(const Texture& texture, IntRect region) override {
        regions.push_back(region);
        // A new byte size starts a fresh copy filled with 0xAB, so that pixels which were not sent
        // differ from a cleared texture's zeros.
        if (mirror.size() != texture.SizeBytes()) mirror.assign(texture.SizeBytes(), 0xAB);
        for (int y = region.y; y < region.Bottom(); ++y) {
            // The copy has the texture's row layout, so one offset fits both buffers. Just the
            // region's columns are copied, at four bytes a pixel, so a region that is too small
            // shows up as a mismatch.
            size_t offset = size_t(y) * texture.Pitch() + size_t(region.x) * 4;
            std::memcpy(mirror.data() + offset, texture.Data() + offset, size_t(region.w) * 4);
        }
    }
    std::vector<IntRect> regions;
    std::vector<uint8_t> mirror;
};

// Reads through GetPixel, so it relies on that method's range check and layout. A texture without
// pixels gives true.
bool AllPixelsAre(const Texture& texture, Color32 c) {
    for (int y = 0; y < texture.Height(); ++y)
        for (int x = 0; x < texture.Width(); ++x)
            if (texture.GetPixel(x, y) != c) return false;
    return true;
}

TEST(Texture, StartsTransparentAndWhollyDirty) {
    Texture texture(3, 2);
    EXPECT_EQ(texture.Width(), 3);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_TRUE(AllPixelsAre(texture, {}));
    ASSERT_TRUE(texture.Dirty());
    EXPECT_EQ(*texture.Dirty(), (IntRect{0, 0, 3, 2}));
    // Dirty only looks, while TakeDirty hands the rectangle over and resets it, so a second take
    // is empty.
    EXPECT_EQ(texture.TakeDirty(), (IntRect{0, 0, 3, 2}));
    EXPECT_FALSE(texture.Dirty());
    EXPECT_TRUE(texture.TakeDirty().Empty());
}

TEST(Texture, RowZeroIsTheTopRowOfStorage) {
    Texture texture(2, 3);
    texture.SetPixel(1, 0, {1, 2, 3, 4});
    // Pixel (1, 0) occupies bytes 4 to 7 of the storage, in the order red, green, blue, alpha.
    EXPECT_EQ(std::vector<uint8_t>(texture.Data() + 4, texture.Data() + 8), (std::vector<uint8_t>{1, 2, 3, 4}));
    texture.SetPixel(0, 2, {9, 8, 7, 6});
    EXPECT_EQ(texture.Data()[2 * texture.Pitch()], 9);
}

TEST(Texture, OutOfRangePixelsAreIgnored) {
    Texture texture(4, 3);
    // The initial whole-picture mark has to go first, or it would hide a mark made by a rejected
    // write.
    texture.TakeDirty();
    const uint64_t version = texture.Version();
    // Besides the nearest neighbours of each edge, the extreme integers catch a range check that
    // computes an offset before it compares.
    const int outside[][2] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-5, -5}, {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MIN}};
    for (const auto& p : outside) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        texture.SetPixel(p[0], p[1], {255, 255, 255, 255});
        EXPECT_EQ(texture.GetPixel(p[0], p[1]), Color32{});
    }
    EXPECT_TRUE(AllPixelsAre(texture, {}));
    EXPECT_FALSE(texture.Dirty());
    EXPECT_EQ(texture.Version(), version);

    // The corners themselves are inside.
    texture.SetPixel(0, 0, {1, 1, 1, 1});
    texture.SetPixel(3, 2, {2, 2, 2, 2});
    EXPECT_EQ(texture.GetPixel(0, 0), (Color32{1, 1, 1, 1}));
    EXPECT_EQ(texture.GetPixel(3, 2), (Color32{2, 2, 2, 2}));
}

TEST(Texture, DirtyRectangleIsTheUnionOfChanges) {
    Texture texture(100, 80);
    texture.TakeDirty();
    uint64_t version = texture.Version();

    texture.SetPixel(10, 20, {1, 0, 0, 1});
    EXPECT_EQ(*texture.Dirty(), (IntRect{10, 20, 1, 1}));
    EXPECT_GT(texture.Version(), version);
    version = texture.Version();

    texture.SetPixel(30, 5, {1, 0, 0, 1});
    // The union spans x from 10 to 30 and y from 5 to 20, both ends included, which gives 21 by
    // 16.
    EXPECT_EQ(*texture.Dirty(), (IntRect{10, 5, 21, 16}));
    EXPECT_GT(texture.Version(), version);

    // Marks from bulk writers are clipped to the picture; empty ones change nothing.
    texture.MarkDirty({90, 70, 50, 50});
    // The mark is cut to {90, 70, 10, 10}, so the union reaches the right edge at 100 and the
    // bottom at 80: 90 by 75 from (10, 5).
    EXPECT_EQ(*texture.Dirty(), (IntRect{10, 5, 90, 75}));
    version = texture.Version();
    texture.MarkDirty({5, 5, 0, 10});
    texture.MarkDirty({200, 200, 5, 5});
    EXPECT_EQ(*texture.Dirty(), (IntRect{10, 5, 90, 75}));
    EXPECT_EQ(texture.Version(), version);

    EXPECT_EQ(texture.TakeDirty(), (IntRect{10, 5, 90, 75}));
    EXPECT_FALSE(texture.Dirty());
    // This pixel was already transparent: writing the same colour again still counts as a change.
    texture.SetPixel(50, 50, {});
    EXPECT_EQ(*texture.Dirty(), (IntRect{50, 50, 1, 1}));
}

TEST(Texture, UploadDirtySendsExactlyWhatChanged) {
    Texture texture(64, 48);
    MirrorUploader uploader;

    EXPECT_TRUE(UploadDirty(texture, uploader));
    ASSERT_EQ(uploader.regions.size(), 1u);
    EXPECT_EQ(uploader.regions[0], (IntRect{0, 0, 64, 48})); // first upload: everything

    EXPECT_FALSE(UploadDirty(texture, uploader)); // nothing changed, nothing sent
    EXPECT_EQ(uploader.regions.size(), 1u);

    texture.SetPixel(5, 7, {10, 20, 30, 40});
    texture.SetPixel(8, 9, {10, 20, 30, 40});
    EXPECT_TRUE(UploadDirty(texture, uploader));
    ASSERT_EQ(uploader.regions.size(), 2u);
    // Two separate pixels go out as one rectangle around both: columns 5 to 8 and rows 7 to 9.
    EXPECT_EQ(uploader.regions[1], (IntRect{5, 7, 4, 3}));

    // A random run of single-pixel frames and whole-picture operations keeps the copy exact.
    std::mt19937 rng(3);
    for (int frame = 0; frame < 200; ++frame) {
        // Zero changes are possible, so some frames have nothing to send.
        int changes = int(rng() % 5);
        // Coordinates run from -3 to 66 and from -3 to 50, so some writes miss the 64 by 48
        // picture on each side.
        for (int k = 0; k < changes; ++k)
            texture.SetPixel(int(rng() % 70) - 3, int(rng() % 54) - 3, {uint8_t(rng()), uint8_t(rng()), 0, 255});
        if (frame == 50) texture.Fill({1, 2, 3, 4});
        if (frame == 120) texture.Clear();
        bool sent = UploadDirty(texture, uploader);
        // Compared even when nothing was sent, since a change that UploadDirty failed to report
        // would show here.
        EXPECT_EQ(uploader.mirror, std::vector<uint8_t>(texture.Data(), texture.Data() + texture.SizeBytes()))
            << "frame " << frame;
        if (sent) {
            IntRect last = uploader.regions.back();
            EXPECT_FALSE(last.Empty());
            // A rectangle equals its intersection with the picture only when it lies wholly
            // inside.
            EXPECT_EQ(Intersect(last, {0, 0, 64, 48}), last) << "upload outside the texture";
        }
    }

    // A resize starts over with a whole upload of the new size.
    texture.Resize(10, 12);
    // The byte size falls from 12288 to 480, so the uploader starts a new copy as well.
    EXPECT_TRUE(UploadDirty(texture, uploader));
    EXPECT_EQ(uploader.regions.back(), (IntRect{0, 0, 10, 12}));
}

TEST(Texture, FillAndClearReachEveryPixel) {
    struct Case {
        const char* name;
        int width, height;
        Color32 colour;
    };
    // The sizes include single rows and columns, and the colours include both four equal bytes and
    // differing ones, so that a shortcut for one shape or colour cannot break another.
    const Case cases[] = {
        {"uniform bytes take the memset path", 37, 11, {7, 7, 7, 7}},
        {"opaque white", 5, 5, {255, 255, 255, 255}},
        {"chalk yellow, row copies", 37, 11, {255, 237, 0, 160}},
        {"single pixel", 1, 1, {1, 2, 3, 4}},
        {"single row", 2000, 1, {9, 0, 0, 255}},
        {"single column", 1, 300, {0, 9, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture texture(c.width, c.height);
        // Emptied before Fill, and again before Clear, so that each has to mark the whole picture
        // itself.
        texture.TakeDirty();
        uint64_t version = texture.Version();
        texture.Fill(c.colour);
        EXPECT_TRUE(AllPixelsAre(texture, c.colour));
        EXPECT_EQ(*texture.Dirty(), (IntRect{0, 0, c.width, c.height}));
        EXPECT_GT(texture.Version(), version);
        texture.TakeDirty();
        texture.Clear();
        EXPECT_TRUE(AllPixelsAre(texture, {}));
        EXPECT_EQ(*texture.Dirty(), (IntRect{0, 0, c.width, c.height}));
    }
}

TEST(Texture, ClearsTheDrawingBoardSize) {
    Texture texture(2000, 2000);
    texture.Fill({255, 0, 0, 160});
    texture.Clear();
    const uint8_t* data = texture.Data();
    EXPECT_EQ(data[0], 0);
    // Looks at all 16,000,000 raw bytes directly, which avoids four million GetPixel calls.
    EXPECT_TRUE(std::all_of(data, data + texture.SizeBytes(), [](uint8_t b) { return b == 0; }));
}

TEST(Texture, WholePixelListRoundTripsAndWrongSizesAreRefused) {
    Texture texture(3, 2);
    std::vector<Color32> pixels = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}};
    EXPECT_TRUE(texture.SetPixels(pixels));
    EXPECT_EQ(texture.GetPixels(), pixels);
    // The list runs row by row from the top: with a width of 3, pixel (0, 1) is item 1 * 3 + 0 =
    // 3.
    EXPECT_EQ(texture.GetPixel(0, 1), (Color32{13, 14, 15, 16}));

    texture.TakeDirty();
    const uint64_t version = texture.Version();
    LogCapture log;
    // A 3 by 2 picture needs 6 colours or 24 bytes, and 2 by 2 needs 16 bytes. Each call is off by
    // one, on either side, and must fail before anything is changed.
    EXPECT_FALSE(texture.SetPixels(std::vector<Color32>(5)));
    EXPECT_FALSE(texture.SetPixelBytes(std::vector<uint8_t>(25)));
    EXPECT_FALSE(texture.Assign(2, 2, std::vector<uint8_t>(15)));
    EXPECT_TRUE(log.Contains("Texture"));
    EXPECT_EQ(texture.GetPixels(), pixels);
    EXPECT_EQ(texture.Width(), 3);
    EXPECT_FALSE(texture.Dirty());
    EXPECT_EQ(texture.Version(), version);
}

TEST(Texture, ResizeClearsAndRefusesBadSizes) {
    Texture texture(4, 4);
    texture.Fill({1, 1, 1, 1});
    texture.Resize(6, 2);
    EXPECT_EQ(texture.Width(), 6);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_EQ(texture.SizeBytes(), 6u * 2u * 4u);
    // Old pixels are not carried over, even where the old and new sizes overlap.
    EXPECT_TRUE(AllPixelsAre(texture, {}));
    EXPECT_EQ(*texture.Dirty(), (IntRect{0, 0, 6, 2}));

    LogCapture log;
    texture.Resize(-1, 5);
    texture.Resize(Texture::kMaxDimension + 1, 1);
    // A refused resize keeps the previous size, whereas the constructor below has none to keep and
    // leaves the texture empty.
    EXPECT_EQ(texture.Width(), 6);
    EXPECT_EQ(texture.Height(), 2);
    Texture huge(100000, 100000);
    EXPECT_TRUE(huge.Empty());
    EXPECT_TRUE(log.Contains("refused size"));

    // Zero is an accepted size, unlike a negative one: it gives an empty texture with nothing to
    // mark dirty.
    texture.Resize(0, 0);
    EXPECT_TRUE(texture.Empty());
    texture.Fill({1, 2, 3, 4}); // nothing to fill, nothing to fail
    EXPECT_FALSE(texture.Dirty());
}

TEST(Sprite, SizeAndOriginFollowPivotAndPixelsPerUnit) {
    auto texture = std::make_shared<Texture>(200, 100);
    // The defaults are a centred pivot and 100 pixels per unit. The origin is the lower-left
    // corner relative to the pivot: -0.5 * 2 = -1 across and -0.5 * 1 = -0.5 up.
    Sprite whole = Sprite::Whole(texture);
    EXPECT_TRUE(whole.Valid());
    EXPECT_EQ(whole.rect, (IntRect{0, 0, 200, 100}));
    EXPECT_FLOAT_EQ(whole.Size().x, 2.0f);
    EXPECT_FLOAT_EQ(whole.Size().y, 1.0f);
    EXPECT_FLOAT_EQ(whole.Origin().x, -1.0f);
    EXPECT_FLOAT_EQ(whole.Origin().y, -0.5f);

    // Size follows the part's rectangle, not the texture: 40 / 20 = 2 by 20 / 20 = 1. A pivot at
    // the top-left puts the lower-left corner one unit below it.
    Sprite part{texture, {50, 0, 40, 20}, {0, 1}, 20};
    EXPECT_FLOAT_EQ(part.Size().x, 2.0f);
    EXPECT_FLOAT_EQ(part.Origin().x, 0.0f);
    EXPECT_FLOAT_EQ(part.Origin().y, -1.0f);

    EXPECT_FALSE(Sprite{}.Valid());
    EXPECT_FALSE(Sprite::Whole(nullptr).Valid());
}

} // namespace
} // namespace kap
