#pragma once
// The directory packer: a folder with all its files into one package file and back. The format
// is described in PackFormat.h and docs/package-format.md.

#include "FileFinisher.h"
#include "GzipReader.h"
#include "GzipWriter.h"
#include "PackFormat.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kap::pack {
class TargetFolder;
} // namespace kap::pack

namespace kap::Zipper {

// Receives the relative path ("sub/a.png") of each file before it is packed or unpacked.
using ProgressDelegate = std::function<void(const std::string& relativePath)>;
// Receives the work done so far and the whole amount (both in bytes; the total is 0 when unknown).
using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

class Program {
public:
    // Packs every file below sInDir into the package sOutFile. The package is written whole: the
    // new file replaces an old one only when packing succeeded. Symbolic links and special files
    // are skipped, each with a warning. Throws pack::PackError.
    static void CompressDirectory(const std::filesystem::path& sInDir, const std::filesystem::path& sOutFile,
                                  const ProgressDelegate& progress = {}, const ByteProgress& bytes = {});

    // Unpacks the package into sDir (created when missing). Nothing is written outside sDir, no
    // symbolic link is followed below it, and each file appears whole or not at all. Throws
    // pack::PackError; the files unpacked before the error stay.
    static void DecompressToDirectory(const std::filesystem::path& sCompressedFile, const std::filesystem::path& sDir,
                                      const ProgressDelegate& progress = {}, const ByteProgress& bytes = {});

    // Appends the record of the file sDir/sRelativePath.
    static void CompressFile(const std::filesystem::path& sDir, const std::string& sRelativePath,
                             pack::GzipWriter& zipStream);

    // Unpacks the next record into the target; false at the clean end of the package.
    static bool DecompressFile(pack::TargetFolder& sDir, pack::GzipReader& zipStream,
                               const ProgressDelegate& progress = {});

    // The console entry: "kapitel-pack FOLDER FILE" packs, "kapitel-pack FILE FOLDER" unpacks.
    // Returns the exit code: 0 on success, 1 on any error (the message on standard error).
    static int Main(int argc, char** argv);
};

} // namespace kap::Zipper

namespace kap::pack {

// The folder a package is unpacked into, opened once; files are created below it through
// descriptors, component by component, so that no symbolic link (nor a folder swapped for one)
// can lead a write outside it.
class TargetFolder {
public:
    struct Options {
        // Flush each file to the disk before it takes its name (off only for throwaway folders).
        bool flush = true;
        // Files finished in the background at once; 0 finishes each in turn.
        int finisherThreads = 8;
    };
    explicit TargetFolder(const std::filesystem::path& folder) : TargetFolder(folder, Options{}) {}
    TargetFolder(const std::filesystem::path& folder, Options options);
    ~TargetFolder();
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    // Writes one file whole from the stream: size bytes into a temporary file beside the target,
    // which is flushed and renamed over it in the background. Throws PackError (the temporary
    // file is removed).
    void WriteFile(const std::string& relativePath, uint64_t size, GzipReader& source);
    // Waits until every file is in place; throws the first failure of the background work.
    void Finish();

    uint64_t Files() const { return files_; }

private:
    int OpenParent(const std::string& relativePath, std::string* leaf);

    int root_ = -1;
    std::string cachedParent_;
    int cachedFd_ = -1;
    uint64_t files_ = 0;
    std::filesystem::path path_;
    FileFinisher finisher_;
};

} // namespace kap::pack
