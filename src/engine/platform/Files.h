#pragma once
// File helpers. None of them throws: each reports success, and logs what went wrong.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

// A file name that names a file inside one folder and nowhere else: not empty, no "/" or "\\",
// not "." or "..", no ".." anywhere in it and no control characters. Names taken from authored
// content (a story script's cell) pass this before they are joined to a folder.
bool IsPlainFileName(std::string_view name);

// Writes the whole file so that a crash leaves either the old or the new content: a temporary
// file in the same folder is written, flushed to the disk and renamed over the old one, then the
// folder is flushed. On failure the old file is untouched and the temporary file is removed.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// The whole file, or nullopt (logged) when it cannot be read. A missing file is not logged.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// True for an existing regular file (or a link to one).
bool FileExists(const std::filesystem::path& file);
bool FolderExists(const std::filesystem::path& folder);

// Copies a regular file, replacing the target whole (as WriteFileAtomic does).
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// True when the file is gone afterwards, so deleting a missing file succeeds. Refuses folders.
bool DeleteFile(const std::filesystem::path& file);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::filesystem::path& folder);

// The entries of a folder (files and folders), sorted by name, or nullopt when it cannot be read.
std::optional<std::vector<std::filesystem::path>> ListFolder(const std::filesystem::path& folder);

// True when the path itself is a symbolic link (a trailing "/" does not make it name the target).
bool IsSymbolicLink(const std::filesystem::path& path);

// Deletes a folder with everything in it; links are removed, never followed: when the folder
// itself is a link (with or without a trailing "/"), only the link goes. True when the folder is
// gone afterwards. Refuses an empty path and a file-system root.
bool DeleteFolderRecursive(const std::filesystem::path& folder);

} // namespace kap
