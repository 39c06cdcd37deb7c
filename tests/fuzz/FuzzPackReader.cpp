// The package reader of kapitel-pack on any bytes: unpacking either refuses the package with a
// PackError or writes files, and never anything outside the target folder, never a link, never a
// temporary file left behind, never more than the unpack limit. The first byte says what the rest
// is: a whole package file (odd) or the records inside one (even), which the harness compresses
// first, so that the fuzzer reaches the record parser beyond the gzip layer.

#include "Zipper.h"
#include "support/GzipMember.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLimit = 1 << 20;
fs::path gSandbox;

std::string Gzip(const std::string& raw) { return kap::test::Gzip(raw, 1); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "kapitel-fuzz-pack-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    gSandbox = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(gSandbox, ec);
    });
    setenv("KAPITEL_PACK_LIMIT", std::to_string(kLimit).c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0)
        bytes = Gzip(bytes);
    int fd = memfd_create("package", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0)
        std::abort();

    fs::path target = gSandbox / "target";
    try {
        pack::GzipReader reader(fd, pack::UnpackLimit());
        pack::TargetFolder folder(target, {.flush = false, .finisherThreads = 0});
        while (Zipper::Program::DecompressFile(folder, reader)) {
        }
        folder.Finish();
    } catch (const pack::PackError&) {
        // A refused package is the expected answer to most inputs.
    }
    ::close(fd);

    uint64_t written = 0;
    for (const auto& entry : fs::directory_iterator(gSandbox))
        if (entry.path() != target)
            std::abort();  // something landed beside the target
    if (fs::exists(target))
        for (const auto& entry : fs::recursive_directory_iterator(target)) {
            if (entry.is_symlink())
                std::abort();
            if (entry.path().filename().string().find(".kpk-") != std::string::npos)
                std::abort();  // a temporary file was left
            if (entry.is_regular_file())
                written += entry.file_size();
        }
    if (written > kLimit)
        std::abort();
    fs::remove_all(target);
    return 0;
}
