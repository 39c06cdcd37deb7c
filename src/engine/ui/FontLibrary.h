#pragma once
// Finds font files by resource name and opens them, one Font per face and pixel size.
//
// Resource names are the file names of the fonts without extension: "DejaVuSans",
// "DejaVuSans-Bold", "DejaVuSerif", "DejaVuSansMono", "DejaVuSansCondensed", ... Files are
// found through fontconfig, then in the fallback folders (the DejaVu folder of Debian). Bold and
// italic come from the family's own variant files ("-Bold", "-Oblique" or "-Italic",
// "-BoldOblique" or "-BoldItalic"); a family without the variant gets SDL_ttf's synthetic style.
// An unknown name falls back to the default font with a warning; when no font file can be found
// at all, an error is logged once and every font is a fixed-advance stand-in, so text is still
// laid out (and shown as boxes) rather than crashing.
//
// SDL_ttf needs no video device: this works headless. Single-threaded, like the rest of the UI.

#include "engine/ui/Font.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kap {

struct FontLibraryOptions {
    bool useFontconfig = true;
    std::vector<std::string> fallbackDirs{"/usr/share/fonts/truetype/dejavu"};
    std::string defaultFont = "DejaVuSans";
    // Open fonts kept; the least recently used one is closed beyond this.
    size_t maxOpenFonts = 256;
};

class FontLibrary {
public:
    // Sizes are clamped to this, so a wild size in content cannot ask FreeType for huge glyphs.
    static constexpr int kMaxPixelSize = 2048;

    FontLibrary();
    explicit FontLibrary(FontLibraryOptions options);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The library the program shares; made on first use.
    static FontLibrary& Shared();

    // The face (file plus any synthetic style) for a resource name and style. Ids are small,
    // stable for the library's life, and compare equal for the same file and style.
    int Face(std::string_view name, bool bold, bool italic);
    std::shared_ptr<Font> Get(int faceId, int pixelSize);
    std::shared_ptr<Font> Get(std::string_view name, bool bold, bool italic, int pixelSize) {
        return Get(Face(name, bold, italic), pixelSize);
    }

    // The file behind a face; empty for the fixed-advance stand-in.
    std::string FacePath(int faceId) const;
    // Whether a font file of this resource name exists (without falling back).
    bool HasFont(std::string_view name);
    // Whether any font file was found.
    bool HasFontFiles();

    uint64_t FontsOpened() const { return fontsOpened_; }
    // Glyphs rasterised by all fonts of this library so far.
    uint64_t GlyphsRendered() const;

private:
    struct FaceInfo {
        std::string path;
        int syntheticStyle = 0;  // TTF_STYLE_* bits
    };
    struct OpenFont {
        uint64_t key;
        std::shared_ptr<Font> font;
    };

    void DiscoverFiles();
    const std::string* FindFile(std::string_view stem);
    int FaceFor(const std::string& path, int syntheticStyle);
    int ResolveFace(std::string_view name, bool bold, bool italic, bool allowDefault);

    FontLibraryOptions options_;
    std::shared_ptr<void> ttfSession_;
    bool discovered_ = false;
    std::map<std::string, std::string> files_;  // lower-case file stem -> path
    std::vector<FaceInfo> faces_;
    std::unordered_map<std::string, int> faceByName_;  // name + style -> face id
    std::list<OpenFont> open_;                          // most recently used first
    std::unordered_map<uint64_t, std::list<OpenFont>::iterator> openByKey_;
    std::set<std::string> warned_;
    uint64_t fontsOpened_ = 0;
    uint64_t glyphsOfClosedFonts_ = 0;
};

} // namespace kap
