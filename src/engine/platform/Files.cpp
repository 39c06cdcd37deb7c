/*
 * Wraps POSIX calls and std::filesystem so that callers get failures as return values. Writing has
 * one path: CopyFile reads its source whole and hands the bytes to WriteFileAtomic, which fills a
 * file made by CreateTemp and renames it over the target. The delete functions look at the path
 * itself without following a link, so a link goes and its target stays.
 */
#include "engine/platform/Files.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;

std::string Errno() { return std::strerror(errno); }

fs::path WithoutTrailingSeparators(const fs::path& path) {
    std::string text = path.string();
    // One character is kept, so "/" stays "/" while "a/b//" becomes "a/b".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than it was given: if it takes 4 of 10, the next pass starts
        // at the fifth. A call interrupted by a signal is simply repeated.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Creates a new temporary file beside the target; its name starts with a dot so that folder
// listings of the game do not pick it up.
int CreateTemp(const fs::path& folder, const std::string& base, fs::path* temp) {
    static std::atomic<unsigned> counter{0};
    // The process id keeps programs apart and the counter keeps calls within this one apart.
    // Cutting the base to 100 bytes leaves room for both within the usual limit of 255 bytes for a
    // name.
    std::string stem = "." + base.substr(0, 100) + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = folder / (stem + std::to_string(counter++));
        // O_EXCL makes open fail on a name that exists instead of reusing a leftover file. Only
        // that error leads to the next number; another one, such as a missing folder, ends the
        // search at once.
        int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Without the cast, UTF-8 bytes above 0x7f could be negative and would count as control
        // characters.
        auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes) {
    std::string base = file.filename().string();
    // A path that ends in a slash, such as "a/", has an empty file name and is refused here.
    if (base.empty() || base == "." || base == "..") {
        LogError("write file: no file name in \"" + file.string() + "\"");
        return false;
    }
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");

    fs::path temp;
    int fd = CreateTemp(folder, base, &temp);
    if (fd < 0) {
        LogError("write file: cannot write " + file.string() + ": no temporary file in " + folder.string() + ": " + Errno());
        return false;
    }

    // A replaced file keeps its permissions.
    struct stat old {};
    // The mask drops the file type bits from st_mode. This happens before the rename, so the new
    // content does not appear under the target's name with the temporary file's permissions first.
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    std::string failure;
    // The bytes must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!WriteAll(fd, bytes))
        failure = "writing";
    else if (::fsync(fd) != 0)
        failure = "flushing";
    if (failure.empty()) {
        // close can still report a write error, so it counts as a failure and prevents the rename.
        if (::close(fd) != 0)
            failure = "closing";
    } else {
        // This close may change errno, which the message below needs for the first failure.
        int saved = errno;
        ::close(fd);
        errno = saved;
    }
    if (failure.empty() && ::rename(temp.c_str(), file.c_str()) != 0)
        failure = "replacing";
    if (!failure.empty()) {
        // Taken before unlink, which may overwrite errno.
        std::string reason = Errno();
        ::unlink(temp.c_str());
        LogError("write file: " + failure + " " + file.string() + " failed: " + reason +
                 "; the old file is kept");
        return false;
    }

    // Makes the rename itself survive a power cut.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place by now, so a failure here is only a warning and the
    // result stays true.
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        LogWarning("write file: cannot flush folder " + folder.string() + ": " + Errno());
    if (dirFd >= 0)
        ::close(dirFd);
    return true;
}

std::optional<std::string> ReadFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            LogError("read file: cannot open " + file.string() + ": " + Errno());
        return std::nullopt;
    }
    struct stat st {};
    // Checking the open descriptor, not the path, ties the check and the reads to the same file. A
    // folder can be opened for reading and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        LogError("read file: " + file.string() + " is not a regular file");
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // The size is only a hint for the allocation. The loop reads until read returns 0, so a file
    // that has grown since is still read to its end.
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            LogError("read file: reading " + file.string() + " failed: " + Errno());
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool FileExists(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

bool FolderExists(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
}

bool CopyFile(const fs::path& from, const fs::path& to) {
    // ReadFile says nothing about a missing file, so this check is what gets a missing source
    // logged.
    if (!FileExists(from)) {
        LogError("copy file: " + from.string() + " is not a file");
        return false;
    }
    std::optional<std::string> bytes = ReadFile(from);
    if (!bytes)
        return false;
    return WriteFileAtomic(to, *bytes);
}

bool DeleteFile(const fs::path& file) {
    struct stat st {};
    // lstat describes a link itself, so a link to a folder is not refused below and unlink removes
    // just the link.
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        LogError("delete file: " + file.string() + ": " + Errno());
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        LogError("delete file: " + file.string() + " is a folder");
        return false;
    }
    // If something else removed the file after the lstat, the goal is reached and this counts as
    // success.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        LogError("delete file: " + file.string() + ": " + Errno());
        return false;
    }
    return true;
}

bool CreateFolders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder's existence decides, not ec: a folder that was already there succeeds, and a
    // regular file in its place fails.
    if (FolderExists(folder))
        return true;
    LogError("create folder: " + folder.string() + ": " + (ec ? ec.message() : "not a folder"));
    return false;
}

std::optional<std::vector<fs::path>> ListFolder(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    // An error midway through the folder discards the entries gathered so far, so a partial list
    // is not returned.
    if (ec) {
        LogError("list folder: " + folder.string() + ": " + ec.message());
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool IsSymbolicLink(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(WithoutTrailingSeparators(path), ec));
}

bool DeleteFolderRecursive(const fs::path& given) {
    // "folder/" would name what a link points to; the link itself is what goes.
    const fs::path folder = WithoutTrailingSeparators(given);
    // "/" has no relative part, and a last part of "." or ".." would delete the current or parent
    // folder under another name.
    if (folder.empty() || !folder.has_relative_path() || folder.filename() == "." ||
        folder.filename() == "..") {
        LogError("delete folder: refused to delete \"" + given.string() + "\"");
        return false;
    }
    std::error_code ec;
    fs::file_status status = fs::symlink_status(folder, ec);
    if (!fs::exists(status))
        return true;
    if (fs::is_symlink(status)) {
        if (::unlink(folder.c_str()) != 0 && errno != ENOENT) {
            LogError("delete folder: cannot remove the link " + folder.string() + ": " + Errno());
            return false;
        }
        LogInfo("delete folder: " + folder.string() + " was a link; the link is removed, not what it points to");
        return true;
    }
    if (!fs::is_directory(status)) {
        LogError("delete folder: " + folder.string() + " is not a folder");
        return false;
    }
    fs::remove_all(folder, ec);
    if (ec || fs::exists(fs::symlink_status(folder, ec))) {
        LogError("delete folder: " + folder.string() + ": " + (ec ? ec.message() : "still there"));
        return false;
    }
    return true;
}

} // namespace kap
