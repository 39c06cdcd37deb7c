/*
 * Packs a folder into one compressed stream of file records and unpacks such a stream into a
 * folder. For packing, Walk goes through the folder in sorted order and PackOpenFile writes a
 * header and then reads the file straight into the writer's blocks; the package gets its final
 * name by a rename at the end. For unpacking, DecompressFile reads and checks one record at a
 * time, and TargetFolder streams its data to a temporary file that is handed to a finisher.
 * TargetFolder::Finish has to follow the last record. Main chooses the direction by whether its
 * first argument is a folder or a file.
 */
#include "Zipper.h"

#include "ProgressBar.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kap::pack {
namespace {

namespace fs = std::filesystem;

std::string Errno() { return std::strerror(errno); }

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // Gives the descriptor up and leaves -1 behind, so the destructor does not close it a second
    // time.
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Shifts instead of copying memory, so the byte order does not depend on the machine: 0x0102 is
// stored as 02 01 00 00.
void PutLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// A stored value of 0x80000000 or more comes back negative, which DecompressFile uses to refuse
// such lengths.
int32_t GetLE32(const unsigned char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

void Warn(const std::string& text) { std::cerr << "kapitel-pack: warning: " << text << "\n"; }

// Device and inode together name a file however its path is spelled, so hard links are recognised
// as well.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

// Everything one packing run shares while it walks the folder.
struct PackRun {
    GzipWriter* writer = nullptr;
    const Zipper::ProgressDelegate* progress = nullptr;
    const Zipper::ByteProgress* bytes = nullptr;
    // Filled by a first walk only when byte progress is wanted; otherwise it stays 0.
    uint64_t total = 0;
    uint64_t done = 0;
    std::vector<FileId> skip;  // the package being written (and the old one) when inside the folder
};

// The names in a folder, sorted byte by byte, so a package does not depend on the order in
// which the file system lists them.
std::vector<std::string> SortedNames(int dirFd, const std::string& shownFolder) {
    // closedir also closes the descriptor given to fdopendir, and the caller still needs dirFd, so
    // a duplicate is used. Both share one read position; without the rewind, the second walk over
    // the same top folder would start at the end and find no names.
    int copy = ::dup(dirFd);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        throw PackError("cannot list the folder " + Printable(shownFolder) + ": " + Errno());
    }
    ::rewinddir(dir);
    std::vector<std::string> names;
    // readdir returns null at the end and on an error alike, and only errno tells them apart; it
    // is therefore zeroed before each call.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
        errno = 0;
    }
    // Saved at once, because closedir may change errno.
    int err = errno;
    ::closedir(dir);
    if (err != 0)
        throw PackError("cannot list the folder " + Printable(shownFolder) + ": " + std::strerror(err));
    // std::string compares bytes as unsigned values, so names with non-ASCII letters sort after
    // ASCII ones whatever the locale.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a record's header; the data follows.
void WriteRecordHeader(GzipWriter& writer, const std::string& relativePath, uint64_t size) {
    // All refusals come before the first byte is written, and they keep out names and sizes that
    // DecompressFile would reject.
    std::optional<std::u16string> units = Utf8ToUtf16(relativePath);
    if (!units)
        throw PackError("cannot pack " + Printable(relativePath) + ": its name is not valid UTF-8");
    if (relativePath.find('\\') != std::string::npos)
        throw PackError("cannot pack " + Printable(relativePath) +
                        ": a backslash in a file name is refused when unpacking");
    if (units->size() > static_cast<size_t>(kMaxNameUnits))
        throw PackError("cannot pack " + Printable(relativePath) + ": its path is longer than " +
                        std::to_string(kMaxNameUnits) + " characters");
    // The length field is read back as a signed 32-bit number, so 0x7fffffff is the largest size
    // it can carry.
    if (size > 0x7fffffffu)
        throw PackError("cannot pack " + Printable(relativePath) +
                        ": a package holds files of less than 2 GiB only");
    // Two length fields of four bytes and two bytes per unit: "a/b" has 3 units and takes 8 + 6 =
    // 14 bytes, with the data length at offset 10.
    std::vector<unsigned char> header(8 + 2 * units->size());
    PutLE32(header.data(), static_cast<uint32_t>(units->size()));
    for (size_t i = 0; i < units->size(); ++i) {
        header[4 + 2 * i] = static_cast<unsigned char>((*units)[i] & 0xff);
        header[5 + 2 * i] = static_cast<unsigned char>((*units)[i] >> 8);
    }
    PutLE32(header.data() + 4 + 2 * units->size(), static_cast<uint32_t>(size));
    writer.Write(header.data(), header.size());
}

// Appends the record of an open file, reading it straight into the compressor's blocks.
void PackOpenFile(int fd, const std::string& relativePath, GzipWriter& writer, PackRun* run) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw PackError("cannot read " + Printable(relativePath) + ": " + Errno());
    // This size goes into the header before any data, so exactly that many bytes must follow.
    // Bytes added to the file later are left out, and a file that shrinks ends the run, since the
    // promised length could no longer be met.
    uint64_t size = static_cast<uint64_t>(st.st_size);
    WriteRecordHeader(writer, relativePath, size);
    uint64_t left = size;
    while (left > 0) {
        ThrowIfStopped();
        std::span<char> room = writer.Space();
        // Limits the read to the promised length, even where the block has more room.
        size_t want = static_cast<size_t>(std::min<uint64_t>(room.size(), left));
        ssize_t n = ::read(fd, room.data(), want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw PackError("cannot read " + Printable(relativePath) + ": " + Errno());
        }
        if (n == 0)
            throw PackError("cannot pack " + Printable(relativePath) + ": the file got shorter while it was packed");
        writer.Commit(static_cast<size_t>(n));
        left -= static_cast<uint64_t>(n);
        // CompressFile passes no run, and then nothing is counted or reported.
        if (run) {
            run->done += static_cast<uint64_t>(n);
            if (run->bytes && *run->bytes)
                (*run->bytes)(run->done, run->total);
        }
    }
}

// Calls visit for entries other than folders, with the open folder, the bare name, the path from
// the top and the status of the entry itself, not of a link's target. Folders are entered at their
// place in the sorted order, so an empty one leaves no trace.
template <class Visit>
void Walk(int dirFd, const std::string& prefix, int depth, const std::vector<FileId>& skip, const Visit& visit) {
    // Each level holds a descriptor and a stack frame until its subfolders are done, so the depth
    // needs a bound.
    if (depth > 256)
        throw PackError("the folder " + Printable(prefix) + " lies more than 256 folders deep");
    for (const std::string& name : SortedNames(dirFd, prefix.empty() ? "." : prefix)) {
        std::string relative = prefix + name;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;  // removed while we walked
            throw PackError("cannot read " + Printable(relative) + ": " + Errno());
        }
        if (S_ISDIR(st.st_mode)) {
            // If the folder is swapped for a symbolic link after the status call, this open fails
            // instead of leading the walk elsewhere.
            Fd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.Get() < 0)
                throw PackError("cannot open the folder " + Printable(relative) + ": " + Errno());
            Walk(sub.Get(), relative + "/", depth + 1, skip, visit);
        } else if (!S_ISREG(st.st_mode) ||
                   std::find(skip.begin(), skip.end(), FileId{st.st_dev, st.st_ino}) == skip.end()) {
            // Regular files listed in skip do not get here; otherwise the package would read
            // itself while it grows.
            visit(dirFd, name, relative, st);
        }
    }
}

} // namespace

// ---- Unpacking into a folder ----

TargetFolder::TargetFolder(const fs::path& folder, Options options)
    : path_(folder), finisher_(options.finisherThreads, 64, options.flush) {}

TargetFolder::~TargetFolder() {
    // Jobs given to finisher_ hold their own duplicates of the folder descriptor, so closing these
    // does not affect them.
    if (cachedFd_ >= 0 && cachedFd_ != root_)
        ::close(cachedFd_);
    if (root_ >= 0)
        ::close(root_);
}

// Returns the folder that is to hold the file, creating missing folders on the way, and puts the
// last name in leaf. The descriptor still belongs to this object: the caller must not close it,
// and a call for another parent may. The path must already have passed CheckedRelativePath, as
// ".." is not looked for here.
int TargetFolder::OpenParent(const std::string& relativePath, std::string* leaf) {
    if (root_ < 0) {
        std::error_code ec;
        // The error is kept only for the message; whether the folder can be used is decided by the
        // open that follows.
        fs::create_directories(path_, ec);
        root_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root_ < 0)
            throw PackError("cannot open the folder " + Printable(path_.string()) + ": " +
                            (ec ? ec.message() : Errno()));
    }
    size_t slash = relativePath.rfind('/');
    std::string parent = slash == std::string::npos ? "" : relativePath.substr(0, slash);
    *leaf = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
    if (parent.empty())
        return root_;
    // Records come folder by folder, so neighbouring files mostly share a parent and need no new
    // descent.
    if (cachedFd_ >= 0 && parent == cachedParent_)
        return cachedFd_;
    if (cachedFd_ >= 0)
        ::close(cachedFd_);
    // Should the descent below throw, -1 keeps the old cachedParent_ from matching a closed
    // descriptor.
    cachedFd_ = -1;

    // Starts from a duplicate, since each step closes the folder it came from and root_ must stay
    // open.
    Fd current(::dup(root_));
    std::string sofar;
    size_t start = 0;
    while (start < parent.size()) {
        size_t end = parent.find('/', start);
        if (end == std::string::npos)
            end = parent.size();
        std::string part = parent.substr(start, end - start);
        sofar += (sofar.empty() ? "" : "/") + part;
        // Opens one component at a time, because O_NOFOLLOW covers only the last part of a path;
        // opening "a/b" in one call would follow a link at "a".
        int next = ::openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT) {
            // EEXIST means that something else made the entry in the meantime; the second open
            // then decides whether it is a usable folder.
            if (::mkdirat(current.Get(), part.c_str(), 0777) != 0 && errno != EEXIST)
                throw PackError("cannot create the folder " + Printable(sofar) + ": " + Errno());
            next = ::openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // Kept because fstatat may overwrite errno. The link test comes first, as opening a
            // link with these flags can also fail with ENOTDIR and would be reported as a file.
            int err = errno;
            struct stat st {};
            if (::fstatat(current.Get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                throw PackError("refused to unpack " + Printable(relativePath) + ": " + Printable(sofar) +
                                " is a symbolic link in the target folder");
            if (err == ENOTDIR)
                throw PackError("cannot unpack " + Printable(relativePath) + ": " + Printable(sofar) +
                                " is a file, not a folder");
            throw PackError("cannot open the folder " + Printable(sofar) + ": " + std::strerror(err));
        }
        current.Reset(next);
        start = end + 1;
    }
    cachedParent_ = parent;
    cachedFd_ = current.Release();
    return cachedFd_;
}

// Streams size bytes into a temporary file in the destination folder and hands it to finisher_
// along with its final name. Until that hand-over any failure removes the temporary file. The
// source must stand at the first data byte of the record.
void TargetFolder::WriteFile(const std::string& relativePath, uint64_t size, GzipReader& source) {
    std::string leaf;
    int dirFd = OpenParent(relativePath, &leaf);
    struct stat st {};
    // Looks at the entry itself, not at what a link points to. A failing call, usually because
    // nothing is there yet, lets the work go on.
    if (::fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            throw PackError("refused to unpack " + Printable(relativePath) +
                            ": a symbolic link stands at its place in the target folder");
        if (S_ISDIR(st.st_mode))
            throw PackError("cannot unpack " + Printable(relativePath) + ": a folder stands at its place");
    }

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process id keeps parallel runs apart and the counter the files of one run: "map.bin"
        // becomes something like ".map.bin.kpk-4321-0". Cutting the leaf to 80 bytes leaves room
        // for the ending under the usual limit of 255.
        temp = "." + leaf.substr(0, 80) + ".kpk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL fails on any existing entry, links included, so nothing is overwritten; the next
        // attempt takes another number.
        fd = ::openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw PackError("cannot create " + Printable(relativePath) + ": " + Errno());
    Fd file(fd);
    try {
        uint64_t got = source.Stream(size, [&](const char* data, size_t n) {
            ThrowIfStopped();
            while (n > 0) {
                // write may accept only part of the data, so the loop moves on by what was taken
                // until the piece is used up.
                ssize_t w = ::write(file.Get(), data, n);
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    throw PackError("cannot write " + Printable(relativePath) + ": " + Errno());
                }
                data += w;
                n -= static_cast<size_t>(w);
            }
        });
        if (got < size)
            throw PackError("the package is cut short in the middle of " + Printable(relativePath));
        // The finisher needs a descriptor of its own, because the next OpenParent may close dirFd
        // while the job is still waiting.
        int dirCopy = ::dup(dirFd);
        if (dirCopy < 0)
            throw PackError("cannot write " + Printable(relativePath) + ": " + Errno());
        finisher_.Submit(file.Release(), dirCopy, temp, leaf, relativePath);
    } catch (...) {
        // Does nothing once Release has handed the descriptor over. dirFd is still open here, as
        // OpenParent has not run again since.
        file.Reset();
        ::unlinkat(dirFd, temp.c_str(), 0);
        throw;
    }
    // Counts files handed over; DecompressFile compares it with kMaxFiles before each write, so
    // exactly that many are accepted.
    ++files_;
}

// WriteFile only submits the last step of each file, so the work is not complete until this
// returns.
void TargetFolder::Finish() { finisher_.Drain(); }

} // namespace kap::pack

namespace kap::Zipper {

using namespace kap::pack;
namespace fs = std::filesystem;

// Appends one record to a stream that the caller has opened and must finish. A symbolic link at
// the end of the path makes the open fail.
void Program::CompressFile(const fs::path& sDir, const std::string& sRelativePath, GzipWriter& zipStream) {
    fs::path full = sDir / sRelativePath;
    pack::Fd fd(::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0)
        throw PackError("cannot read " + Printable(sRelativePath) + ": " + std::strerror(errno));
    PackOpenFile(fd.Get(), sRelativePath, zipStream, nullptr);
}

// Walks the folder once to pack it, and once before that to add up the sizes if byte progress is
// wanted.
void Program::CompressDirectory(const fs::path& sInDir, const fs::path& sOutFile, const ProgressDelegate& progress,
                                const ByteProgress& bytes) {
    Fd dir(::open(sInDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        throw PackError("cannot open the folder " + Printable(sInDir.string()) + ": " + std::strerror(errno));

    // The package is written beside its final name and renamed at the end, so a failure leaves
    // the old package (if any) as it was.
    fs::path outFolder = sOutFile.has_parent_path() ? sOutFile.parent_path() : fs::path(".");
    std::string base = sOutFile.filename().string();
    // A path such as "out/" has an empty last part and is refused before anything is created.
    if (base.empty() || base == "." || base == "..")
        throw PackError("no file name in " + Printable(sOutFile.string()));
    static std::atomic<unsigned> counter{0};
    fs::path temp;
    Fd out;
    for (int attempt = 0; attempt < 100 && out.Get() < 0; ++attempt) {
        // Stands in the folder of the package because rename cannot move a file to another file
        // system.
        temp = outFolder / ("." + base.substr(0, 80) + ".kpk-" + std::to_string(::getpid()) + "-" +
                            std::to_string(counter++));
        out.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (out.Get() < 0 && errno != EEXIST)
            break;
    }
    if (out.Get() < 0)
        throw PackError("cannot create the package " + Printable(sOutFile.string()) + ": " + std::strerror(errno));

    try {
        PackRun run;
        run.progress = &progress;
        run.bytes = &bytes;
        struct stat st {};
        // Both the temporary file and an older package may lie inside the folder being packed, and
        // neither belongs in the result. The stat below follows links, so a package reached
        // through one is left out too.
        if (::fstat(out.Get(), &st) == 0)
            run.skip.push_back({st.st_dev, st.st_ino});
        if (::stat(sOutFile.c_str(), &st) == 0)
            run.skip.push_back({st.st_dev, st.st_ino});
        if (bytes) {
            // Files may change before the second walk, so this total is an estimate for the bar
            // and does not decide how much is packed.
            Walk(dir.Get(), "", 0, run.skip, [&](int, const std::string&, const std::string&, const struct stat& s) {
                if (S_ISREG(s.st_mode))
                    run.total += static_cast<uint64_t>(s.st_size);
            });
            bytes(0, run.total);
        }
        // Declared inside the try block, so an exception destroys it before the handler closes the
        // descriptor it writes to.
        GzipWriter writer(out.Get());
        run.writer = &writer;
        Walk(dir.Get(), "", 0, run.skip, [&](int dirFd, const std::string& name, const std::string& relative,
                                              const struct stat& s) {
            if (S_ISLNK(s.st_mode)) {
                Warn("skipped the symbolic link " + Printable(relative));
                return;
            }
            if (!S_ISREG(s.st_mode)) {
                Warn("skipped " + Printable(relative) + ": not a regular file");
                return;
            }
            ThrowIfStopped();
            Fd file(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (file.Get() < 0)
                throw PackError("cannot read " + Printable(relative) + ": " + std::strerror(errno));
            if (progress)
                progress(relative);
            PackOpenFile(file.Get(), relative, writer, &run);
        });
        writer.Finish();
        // The trailer must be written before the sync, and the sync done before the rename, or a
        // crash could leave the final name on incomplete data. Release clears the descriptor even
        // when close fails, so the handler does not close it again; if fsync fails, the handler
        // does the closing.
        if (::fsync(out.Get()) != 0 || ::close(out.Release()) != 0)
            throw PackError("cannot write the package " + Printable(sOutFile.string()) + ": " + std::strerror(errno));
        if (::rename(temp.c_str(), sOutFile.c_str()) != 0)
            throw PackError("cannot write the package " + Printable(sOutFile.string()) + ": " + std::strerror(errno));
        if (bytes)
            bytes(run.total, run.total);
    } catch (...) {
        out.Reset();
        ::unlink(temp.c_str());
        throw;
    }
}

// Unpacks one record and returns true, or returns false when the stream ends exactly between two
// records. Any other early end throws. Lengths and name are checked before WriteFile touches the
// target folder.
bool Program::DecompressFile(TargetFolder& sDir, GzipReader& zipStream, const ProgressDelegate& progress) {
    ThrowIfStopped();
    unsigned char field[4];
    size_t got = zipStream.Read(field, 4);
    // No byte at all is the regular end of a package; one to three bytes are a broken length
    // field.
    if (got == 0)
        return false;
    if (got < 4)
        throw PackError("the package is cut short in the name length of a record");
    int32_t n = GetLE32(field);
    if (n < 0)
        throw PackError("a record has a negative name length (" + std::to_string(n) + ")");
    if (n > kMaxNameUnits)
        throw PackError("a record has a name of " + std::to_string(n) + " characters, more than the " +
                        std::to_string(kMaxNameUnits) + " allowed");
    // The checks above keep this buffer to 8192 bytes, whatever length the record claims. A length
    // of 0 passes them and is refused later as an empty name.
    std::vector<unsigned char> raw(2 * static_cast<size_t>(n));
    if (zipStream.Read(raw.data(), raw.size()) < raw.size())
        throw PackError("the package is cut short in the name of a record");
    std::u16string units(static_cast<size_t>(n), u'\0');
    // Joins the low byte with the high byte that follows it: 61 00 becomes 0x0061.
    for (int32_t i = 0; i < n; ++i)
        units[static_cast<size_t>(i)] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    std::string relative = CheckedRelativePath(units);
    if (zipStream.Read(field, 4) < 4)
        throw PackError("the package is cut short in the data length of " + Printable(relative));
    int32_t m = GetLE32(field);
    if (m < 0)
        throw PackError("the record of " + Printable(relative) + " has a negative data length (" +
                        std::to_string(m) + ")");
    // Tests the declared length before a file is created. The sum is made in 64 bits; with a limit
    // of 1000 and 900 consumed, a file of 100 bytes still fits and one of 101 does not.
    if (zipStream.Consumed() + static_cast<uint64_t>(m) > zipStream.Limit())
        throw PackError("the package unpacks to more than " + std::to_string(zipStream.Limit()) +
                        " bytes, the unpack limit (KAPITEL_PACK_LIMIT sets another)");
    if (sDir.Files() >= kMaxFiles)
        throw PackError("the package holds more than " + std::to_string(kMaxFiles) + " files");
    if (progress)
        progress(relative);
    sDir.WriteFile(relative, static_cast<uint64_t>(m), zipStream);
    return true;
}

void Program::DecompressToDirectory(const fs::path& sCompressedFile, const fs::path& sDir,
                                    const ProgressDelegate& progress, const ByteProgress& bytes) {
    Fd in(::open(sCompressedFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        throw PackError("cannot open the package " + Printable(sCompressedFile.string()) + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        throw PackError(Printable(sCompressedFile.string()) + " is not a file");
    // Progress is measured against the size of the package file, as the unpacked total is not
    // stored in the format; packing counts source bytes instead.
    uint64_t total = static_cast<uint64_t>(st.st_size);
    GzipReader reader(in.Get(), UnpackLimit());
    TargetFolder target(sDir);
    if (bytes)
        bytes(0, total);
    while (DecompressFile(target, reader, progress))
        if (bytes)
            bytes(reader.BytesIn(), total);
    // Comes before the final progress report, so the bar is not shown as full while files are
    // still being finished.
    target.Finish();
    if (bytes)
        bytes(total, total);
}

int Program::Main(int argc, char** argv) {
    // An interrupted run cleans up after itself; a closed output pipe ends only the messages.
    struct sigaction stop {};
    // Only raises the flag; the copy loops notice it at their next ThrowIfStopped. SA_RESTART is
    // not set, so a blocked read or write can return EINTR, which those loops handle by trying
    // again.
    stop.sa_handler = [](int) { RequestStop(); };
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    if (argc != 3) {
        std::cerr << "usage: kapitel-pack FOLDER FILE (pack a folder) | kapitel-pack FILE FOLDER (unpack a package)\n";
        return 1;
    }
    fs::path first = argv[1], second = argv[2];
    try {
        std::error_code ec;
        // With the error code a missing path does not throw; it counts as neither folder nor file
        // and gets the message below.
        fs::file_status status = fs::status(first, ec);
        std::unique_ptr<ProgressBar> bar;
        auto onBytes = [&](uint64_t done, uint64_t total) {
            // Made at the first report, because the total is not known earlier.
            if (!bar)
                bar = std::make_unique<ProgressBar>(stdout, total);
            // Reaching the total forces a redraw, which could otherwise fall within the pause
            // between two updates and be dropped.
            bar->Update(done, done == total);
        };
        bool terminal = ::isatty(::fileno(stdout));
        // Left empty when the output is not a terminal, which also spares CompressDirectory the
        // walk that adds up sizes.
        ByteProgress bytes = terminal ? ByteProgress(onBytes) : ByteProgress();
        auto line = [&](const std::string& text) {
            // Goes through the bar once there is one, so that the text lands above it and not in
            // the middle of it.
            if (bar)
                bar->Line(text);
            else
                std::fprintf(stdout, "%s\n", text.c_str());
        };
        if (fs::is_directory(status)) {
            CompressDirectory(first, second, [&](const std::string& path) { line("Compressing " + Printable(path) + "..."); },
                              bytes);
        } else if (fs::is_regular_file(status)) {
            DecompressToDirectory(first, second,
                                  [&](const std::string& path) { line("Decompressing " + Printable(path) + "..."); }, bytes);
        } else {
            std::cerr << "Wrong arguments: " << first.string() << " is neither a folder nor a file\n";
            return 1;
        }
        if (bar)
            bar->Done();
        std::fflush(stdout);
    } catch (const std::exception& e) {
        // The bar has been destroyed by now and its line wiped. Flushing first keeps the printed
        // lines ahead of the error message.
        std::fflush(stdout);
        std::cerr << "kapitel-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace kap::Zipper
