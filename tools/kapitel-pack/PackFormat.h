#pragma once
// The package file: one gzip stream (RFC 1952, one member) whose content is a sequence of file
// records and nothing else. A record is
//
//   int32 LE  n      number of UTF-16 code units of the relative path
//   2n bytes         the path, UTF-16LE, "/" between folders, no leading "/"
//   int32 LE  m      number of bytes of the file
//   m bytes          the file
//
// Files appear in a stable order (folder by folder, names compared byte by byte); empty folders
// are not recorded.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kap::pack {

// Every failure of packing or unpacking; the message is what the user reads.
class PackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Longest relative path a package may name, in UTF-16 code units.
constexpr int32_t kMaxNameUnits = 4096;
// Most records one package may hold.
constexpr uint64_t kMaxFiles = 1'000'000;
// Largest total of unpacked bytes (record headers, names and data) unless KAPITEL_PACK_LIMIT says
// otherwise. Guards against packages that inflate to far more than any folder of the game holds.
constexpr uint64_t kDefaultUnpackLimit = 4ull << 30;

// Set by the console entry when the user interrupts (Ctrl-C, SIGTERM); packing and unpacking
// then stop with a PackError and clean up what they had begun.
void RequestStop();
// Throws PackError("interrupted") once a stop was requested.
void ThrowIfStopped();

// The limit in force: KAPITEL_PACK_LIMIT (a number of bytes) when set and valid, else the default.
uint64_t UnpackLimit();

// UTF-8 to UTF-16 code units; nullopt for bytes that are not valid UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// Checks a relative path read from a package and returns it as UTF-8. Refused, with the reason
// in the PackError: an empty path, a leading "/", empty components ("a//b", a trailing "/"),
// components "." and "..", a backslash, NUL, and broken UTF-16 (a lone surrogate).
std::string CheckedRelativePath(std::u16string_view units);

// The path as it may appear in a message: control characters escaped.
std::string Printable(std::string_view path);

} // namespace kap::pack
