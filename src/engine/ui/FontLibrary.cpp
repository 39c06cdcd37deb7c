/*
 * Turns a font name and style into a face id, and a face id and pixel size into an open Font. A
 * name is cut down to a file stem and looked up, ignoring case, in an index of font files that the
 * first lookup builds; the file found becomes an entry of faces_, and its index there is the id.
 * Get opens that entry through SDL_ttf, keeps the result in a least-recently-used list and gives
 * it a callback that opens symbol fonts when needed. A name that resolves to nothing ends at face
 * 0, which has no path and so yields a Font without a handle.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/platform/Log.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kap {

namespace {

// Index 0 of faces_, filled by the constructor with an empty path. FaceFor starts its search at 1,
// so a real file is not matched with it.
constexpr int kFallbackFace = 0;

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// unharmed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool IsFontFile(const std::filesystem::path& path) {
    const std::string ext = Lower(path.extension().string());
    return ext == ".ttf" || ext == ".otf";
}

// A resource name is only ever a file stem: folders and extensions are cut off, so content can
// never make us open a file outside the font folders.
std::string StemOf(std::string_view name) {
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Taken once, before the loop, so at most one extension is cut: "ui/DejaVuSans.TTF" gives
    // "DejaVuSans", while "a.otf.ttf" gives "a.otf". A bare ".ttf" stays whole, since the name
    // must be longer than the extension.
    const std::string lower = Lower(name);
    for (std::string_view ext : {".ttf", ".otf"})
        if (lower.size() > ext.size() && lower.ends_with(ext)) name.remove_suffix(ext.size());
    return std::string(name);
}

struct StyleSuffix {
    std::string_view suffix;
    bool bold, italic;
};

// Longest first, so "-BoldOblique" is not read as "-Oblique".
constexpr StyleSuffix kSuffixes[] = {
    {"-BoldOblique", true, true}, {"-BoldItalic", true, true}, {"-Oblique", false, true},
    {"-Italic", false, true},     {"-Bold", true, false},
};

// The file stems to try for a style, in order of preference; ResolveFace takes the first that
// exists.
std::vector<std::string> VariantNames(const std::string& family, bool bold, bool italic) {
    if (bold && italic) return {family + "-BoldOblique", family + "-BoldItalic"};
    if (bold) return {family + "-Bold"};
    if (italic) return {family + "-Oblique", family + "-Italic"};
    return {family};
}

} // namespace

FontLibrary::FontLibrary() : FontLibrary(FontLibraryOptions{}) {}

FontLibrary::FontLibrary(FontLibraryOptions options) : options_(std::move(options)) {
    faces_.push_back({});  // kFallbackFace
    if (TTF_Init() == 0) {
        // The pointer only has to be non-null; what matters is the deleter.
        static int session;
        // SDL_ttf counts its initialisations, so this one TTF_Quit balances the TTF_Init above.
        // Fonts hold copies of the pointer, which delays the quit until the last of them is
        // closed, even after the library is gone.
        ttfSession_ = std::shared_ptr<void>(&session, [](void*) { TTF_Quit(); });
    } else {
        LogError(std::string("Text: SDL_ttf could not start (") + TTF_GetError() + "), text uses stand-in metrics");
    }
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

void FontLibrary::DiscoverFiles() {
    if (discovered_) return;
    // Set before the search, so a search that finds nothing is not repeated on each lookup.
    discovered_ = true;
    if (options_.useFontconfig && FcInit()) {
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int k = 0; k < set->nfont; ++k) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(set->fonts[k], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
                const std::filesystem::path path(reinterpret_cast<const char*>(file));
                // emplace keeps the first path for a stem, so a fontconfig result wins over a file
                // of the same name in the fallback folders below.
                if (IsFontFile(path)) files_.emplace(Lower(path.stem().string()), path.string());
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    for (const std::string& dir : options_.fallbackDirs) {
        std::error_code error;
        // With the error_code a missing or unreadable folder gives an empty range instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
            if (IsFontFile(entry.path())) files_.emplace(Lower(entry.path().stem().string()), entry.path().string());
        }
    }
    if (files_.empty() && ttfSession_)
        LogError("Text: no font files found (fontconfig and the DejaVu folder are empty), text uses stand-in metrics");
}

// The pointer stays valid for the library's life: map entries do not move, and files_ is filled
// once.
const std::string* FontLibrary::FindFile(std::string_view stem) {
    DiscoverFiles();
    auto it = files_.find(Lower(stem));
    return it == files_.end() ? nullptr : &it->second;
}

bool FontLibrary::HasFont(std::string_view name) { return FindFile(StemOf(name)) != nullptr; }

bool FontLibrary::HasFontFiles() {
    DiscoverFiles();
    return !files_.empty();
}

// Reuses the entry with the same path and style, which is what makes ids comparable. Entries are
// not removed, as an id is an index.
int FontLibrary::FaceFor(const std::string& path, int syntheticStyle) {
    for (size_t id = 1; id < faces_.size(); ++id)
        if (faces_[id].path == path && faces_[id].syntheticStyle == syntheticStyle) return static_cast<int>(id);
    faces_.push_back({path, syntheticStyle});
    return static_cast<int>(faces_.size() - 1);
}

int FontLibrary::Face(std::string_view name, bool bold, bool italic) {
    std::string key(name);
    // The zero byte separates name from style digit: bold adds 1 and italic 2, so bold italic ends
    // in '3'. Fallback results are remembered too.
    key.push_back('\0');
    key.push_back(char('0' + (bold ? 1 : 0) + (italic ? 2 : 0)));
    auto it = faceByName_.find(key);
    if (it != faceByName_.end()) return it->second;
    const int face = ResolveFace(name, bold, italic, true);
    faceByName_.emplace(std::move(key), face);
    return face;
}

int FontLibrary::ResolveFace(std::string_view name, bool bold, bool italic, bool allowDefault) {
    if (!ttfSession_) return kFallbackFace;
    // A style written into the name is moved to the flags: "DejaVuSans-Bold" asked for in italic
    // becomes family "DejaVuSans", bold and italic.
    std::string family = StemOf(name);
    for (const StyleSuffix& s : kSuffixes) {
        if (family.size() > s.suffix.size() && Lower(family).ends_with(Lower(s.suffix))) {
            family.resize(family.size() - s.suffix.size());
            bold = bold || s.bold;
            italic = italic || s.italic;
            break;
        }
    }
    // The wanted variant first, then the nearest file with SDL_ttf making up what it lacks.
    struct Try {
        bool fileBold, fileItalic;
    };
    // For bold italic the order is both, bold, italic, plain. If just "-Bold" exists, the second
    // try finds it and SDL_ttf slants it.
    std::vector<Try> tries{{bold, italic}};
    if (bold && italic) tries.insert(tries.end(), {{true, false}, {false, true}});
    if (bold || italic) tries.push_back({false, false});
    for (const Try& t : tries) {
        for (const std::string& candidate : VariantNames(family, t.fileBold, t.fileItalic)) {
            if (const std::string* path = FindFile(candidate)) {
                const int synthetic = (bold && !t.fileBold ? TTF_STYLE_BOLD : 0) | (italic && !t.fileItalic ? TTF_STYLE_ITALIC : 0);
                return FaceFor(*path, synthetic);
            }
        }
    }
    // The FindFile calls above have filled files_. When it is empty the search has already logged
    // the error, so no warning per name follows.
    if (files_.empty()) return kFallbackFace;
    if (allowDefault && Lower(family) != Lower(StemOf(options_.defaultFont))) {
        if (warned_.insert(std::string(name)).second)
            LogWarning("Text: font \"" + std::string(name) + "\" not found, using \"" + options_.defaultFont + "\"");
        // Passing false for allowDefault ends the recursion after one step when the default font
        // is missing as well.
        return ResolveFace(options_.defaultFont, bold, italic, false);
    }
    if (warned_.insert(std::string(name)).second)
        LogError("Text: font \"" + std::string(name) + "\" not found and no default font, text uses stand-in metrics");
    return kFallbackFace;
}

std::string FontLibrary::FacePath(int faceId) const {
    if (faceId <= 0 || faceId >= static_cast<int>(faces_.size())) return {};
    return faces_[faceId].path;
}

const std::vector<int>& FontLibrary::SymbolFaces() {
    if (symbolFacesKnown_) return symbolFaces_;
    symbolFacesKnown_ = true;
    if (!ttfSession_) return symbolFaces_;
    std::string missing;
    for (const std::string& name : options_.symbolFonts) {
        if (const std::string* path = FindFile(StemOf(name))) {
            const int face = FaceFor(*path, 0);
            // Two names can lead to one file; asking the same face twice would gain nothing.
            if (std::find(symbolFaces_.begin(), symbolFaces_.end(), face) == symbolFaces_.end()) symbolFaces_.push_back(face);
        } else {
            missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (symbolFaces_.empty() && !options_.symbolFonts.empty() && !files_.empty())
        LogWarning("Text: no symbol font found (" + missing + "); emoji and rare symbols show as boxes");
    return symbolFaces_;
}

// Needs a valid index, which Get ensures. A file that will not open still gives a Font, with a
// null handle.
std::shared_ptr<Font> FontLibrary::Open(int faceId, int pixelSize) {
    TTF_Font* handle = nullptr;
    float scale = 1;
    FaceInfo& face = faces_[faceId];
    if (!face.path.empty()) {
        // Probed once per face: equal line heights at sizes 16 and 64 mean the file ignores the
        // size. If either fails to open, the face counts as scalable.
        if (face.fixedHeight < 0) {
            // A bitmap font answers every size with its one size.
            TTF_Font* small = TTF_OpenFont(face.path.c_str(), 16);
            TTF_Font* large = TTF_OpenFont(face.path.c_str(), 64);
            face.fixedHeight = small && large && TTF_FontHeight(small) == TTF_FontHeight(large) ? TTF_FontHeight(small) : 0;
            if (small) TTF_CloseFont(small);
            if (large) TTF_CloseFont(large);
        }
        handle = TTF_OpenFont(face.path.c_str(), pixelSize);
        if (handle) {
            if (face.syntheticStyle) TTF_SetFontStyle(handle, face.syntheticStyle);
            // A scalable font's line is about 1.17 times its size (DejaVu: 1.164).
            if (face.fixedHeight > 0) scale = std::min(1.0f, pixelSize * 1.17f / face.fixedHeight);
        } else if (warned_.insert(face.path).second) {
            LogError("Text: cannot open font file " + face.path + " (" + TTF_GetError() + "), text uses stand-in metrics");
        }
    }
    ++fontsOpened_;
    return std::make_shared<Font>(handle, pixelSize, faceId, ttfSession_, scale);
}

std::shared_ptr<Font> FontLibrary::Get(int faceId, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (faceId < 0 || faceId >= static_cast<int>(faces_.size())) faceId = kFallbackFace;
    // Face in the upper 32 bits, size in the lower, so two different pairs cannot share a key.
    const uint64_t key = (uint64_t(uint32_t(faceId)) << 32) | uint32_t(pixelSize);
    if (auto it = openByKey_.find(key); it != openByKey_.end()) {
        // splice moves the node to the front without invalidating the iterators held in
        // openByKey_.
        open_.splice(open_.begin(), open_, it->second);
        return it->second->font;
    }
    auto font = Open(faceId, pixelSize);
    if (!font->IsFallback()) {
        const std::vector<int>& symbolFaces = SymbolFaces();
        // Symbol faces get no callback of their own, so opening one does not lead on to further
        // symbol fonts.
        if (!symbolFaces.empty() && std::find(symbolFaces.begin(), symbolFaces.end(), faceId) == symbolFaces.end()) {
            // A caller may keep the Font longer than the library. Then alive has expired and the
            // callback returns an empty list without touching this.
            std::weak_ptr<int> alive = alive_;
            font->SetSymbolFonts([this, alive, symbolFaces, pixelSize] {
                std::vector<std::shared_ptr<Font>> symbols;
                if (!alive.expired())
                    for (int face : symbolFaces) symbols.push_back(Get(face, pixelSize));
                return symbols;
            });
        }
    }
    open_.push_front({key, font});
    openByKey_[key] = open_.begin();
    // The limit is at least 1, so the font just added stays. A font dropped here lives on while a
    // caller holds it; its glyph count is saved first so that the total does not fall.
    while (open_.size() > std::max<size_t>(1, options_.maxOpenFonts)) {
        glyphsOfClosedFonts_ += open_.back().font->GlyphsRendered();
        openByKey_.erase(open_.back().key);
        open_.pop_back();
    }
    return font;
}

uint64_t FontLibrary::GlyphsRendered() const {
    uint64_t total = glyphsOfClosedFonts_;
    for (const OpenFont& f : open_) total += f.font->GlyphsRendered();
    return total;
}

} // namespace kap
