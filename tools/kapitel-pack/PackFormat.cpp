/*
 * Gives packing and unpacking their common ground: a stop flag, the unpack limit from the
 * environment, and the conversion and checking of path text. Packing turns a UTF-8 path into
 * UTF-16 units with Utf8ToUtf16; unpacking goes the other way through CheckedRelativePath, which
 * refuses a bad path before the caller can use it. The stop flag is the only state kept here, set
 * by RequestStop and polled through ThrowIfStopped.
 */
#include "PackFormat.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace kap::pack {

namespace {
volatile std::sig_atomic_t gStop = 0;
} // namespace

// Only stores to a volatile sig_atomic_t, which a signal handler may do; the throwing is left to
// ThrowIfStopped in ordinary code. The flag is not cleared again, so each later check in the
// process throws too.
void RequestStop() { gStop = 1; }

void ThrowIfStopped() {
    if (gStop)
        throw PackError("interrupted; nothing half-written is left");
}

uint64_t UnpackLimit() {
    const char* value = std::getenv("KAPITEL_PACK_LIMIT");
    if (!value || !*value)
        return kDefaultUnpackLimit;
    char* end = nullptr;
    unsigned long long limit = std::strtoull(value, &end, 10);
    // Text after the digits, as in "4GB", leaves end short of the terminator and gives the
    // default. strtoull would wrap "-1" to a huge number, hence the look at the first character.
    if (*end != '\0' || limit == 0 || value[0] == '-')
        return kDefaultUnpackLimit;
    return limit;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // One unit per byte is enough: even a four-byte sequence gives just two units.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size())
                return std::nullopt;
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach; letting them
        // through would give "/" a second spelling.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits are 0x3D and the lower 0x200, so the
            // pair is D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string Printable(std::string_view path) {
    // Control characters (also the C1 ones, U+0080 to U+009F) could steer a terminal.
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(path[i]);
        bool c1 = u == 0xC2 && i + 1 < path.size() && static_cast<unsigned char>(path[i + 1]) < 0xA0 &&
                  static_cast<unsigned char>(path[i + 1]) >= 0x80;
        if (u < 0x20 || u == 0x7F || c1) {
            char buf[8];
            // For a C1 character the second byte equals the code point, so C2 9B is shown as \x9b;
            // the increment steps over that byte.
            std::snprintf(buf, sizeof buf, "\\x%02x", c1 ? static_cast<unsigned char>(path[++i]) : u);
            out += buf;
        } else {
            out.push_back(path[i]);
        }
    }
    return out;
}

std::string CheckedRelativePath(std::u16string_view units) {
    std::string utf8;
    utf8.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u == 0)
            throw PackError("refused a file name with a NUL character in it");
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                throw PackError("refused a file name that is not valid UTF-16 (a lone surrogate)");
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            throw PackError("refused a file name that is not valid UTF-16 (a lone surrogate)");
        }
        AppendUtf8(utf8, u);
    }
    // The checks below can search bytes, because "/", "." and "\" do not occur inside a multi-byte
    // UTF-8 sequence.
    std::string shown = "\"" + Printable(utf8) + "\"";
    if (utf8.empty())
        throw PackError("refused a file with an empty name");
    if (utf8.find('\\') != std::string::npos)
        throw PackError("refused the file name " + shown + ": it contains a backslash");
    if (utf8.front() == '/')
        throw PackError("refused the absolute file name " + shown);
    size_t start = 0;
    // The test is <= so that "a/" gets one more round at start 2, where the empty last part is
    // found; for "a" start is 2 past a size of 1 and the loop ends.
    while (start <= utf8.size()) {
        size_t end = utf8.find('/', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string_view part(utf8.data() + start, end - start);
        if (part.empty())
            throw PackError("refused the file name " + shown + ": it has an empty folder or file name");
        if (part == "." || part == "..")
            throw PackError("refused the file name " + shown + ": it contains \"" + std::string(part) + "\"");
        start = end + 1;
    }
    return utf8;
}

} // namespace kap::pack
