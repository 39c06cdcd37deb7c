#pragma once
// Loading sound files into clips. WAV (PCM 8/16/24/32-bit integer, 32/64-bit float, also in the
// extensible header) and Ogg Vorbis are recognised by their content, not by the file name.
// Every failure (missing, truncated or malformed file) logs an error line and gives nullptr.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/fwd.h"

namespace kap {

// The clip is named after the file's stem ("click" for ".../fx/click.wav").
std::shared_ptr<AudioClip> LoadClip(const std::filesystem::path& path);

// Decoders over bytes already in memory; `name` names the clip and the log lines.
std::shared_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name);
std::shared_ptr<AudioClip> DecodeOgg(std::span<const uint8_t> bytes, const std::string& name);

// Accepts "file://" + absolute path (percent escapes decoded; "file://localhost/..." too) and
// plain paths. Any other scheme ("http:", "data:", ...) is refused with a log line.
std::shared_ptr<AudioClip> LoadClipFromAddress(const std::string& address);

// The local path an address names, or nothing (logged) when it is not a local file address.
std::optional<std::filesystem::path> PathFromAddress(const std::string& address);

// "file://" + the absolute path with every byte outside the unreserved set and "/" escaped,
// so that PathFromAddress gives the same path back.
std::string FileAddress(const std::filesystem::path& path);

} // namespace kap
