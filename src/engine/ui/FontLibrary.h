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
// Every font gets the symbol fonts (colour emoji, then a font of symbols) at its size for the
// characters it lacks, so an emoji a reader types shows instead of a box. A font file with one
// fixed size (the colour emoji font is a bitmap font) is shrunk to the size asked for.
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
    std::vector<std::string> fallbackDirs{"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/noto",
                                          "/usr/share/fonts/truetype/ancient-scripts"};
    std::string defaultFont = "DejaVuSans";
    // Open fonts kept; the least recently used one is closed beyond this.
    size_t maxOpenFonts = 256;
    // Resource names of the fonts for characters a font lacks, in the order they are asked
    // (Debian's fonts-noto-color-emoji and fonts-symbola); missing ones are left out.
    std::vector<std::string> symbolFonts{"NotoColorEmoji", "Symbola_hint", "Symbola"};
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
        // The line height of a font file that has one fixed size; 0 for a scalable one, -1 while
        // not known yet.
        int fixedHeight = -1;
    };
    struct OpenFont {
        uint64_t key;
        std::shared_ptr<Font> font;
    };

    void DiscoverFiles();
    const std::string* FindFile(std::string_view stem);
    int FaceFor(const std::string& path, int syntheticStyle);
    int ResolveFace(std::string_view name, bool bold, bool italic, bool allowDefault);
    // Opens the face at a size, without symbol fonts.
    std::shared_ptr<Font> Open(int faceId, int pixelSize);
    const std::vector<int>& SymbolFaces();

    FontLibraryOptions options_;
    std::shared_ptr<void> ttfSession_;
    bool discovered_ = false;
    std::map<std::string, std::string> files_;  // lower-case file stem -> path
    std::vector<FaceInfo> faces_;
    std::unordered_map<std::string, int> faceByName_;  // name + style -> face id
    std::list<OpenFont> open_;                          // most recently used first
    std::unordered_map<uint64_t, std::list<OpenFont>::iterator> openByKey_;
    std::set<std::string> warned_;
    std::vector<int> symbolFaces_;
    bool symbolFacesKnown_ = false;
    // Fonts outlive the library only as far as this tells them.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    uint64_t fontsOpened_ = 0;
    uint64_t glyphsOfClosedFonts_ = 0;
};

} // namespace kap
