#pragma once
// Finishes unpacked files in the background: each is flushed to the disk, closed and renamed
// from its temporary name to its own. Flushing is what takes long (the disk's own time per file),
// so several files are flushed at once while the next ones are unpacked; the renames still
// happen in the order the files were handed over, so a name that comes twice ends with the later
// file, as it would without the helpers.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kap::pack {

class FileFinisher {
public:
    // With no threads every file is finished at once, in Submit. Without `flush` files are renamed
    // unflushed (for throwaway folders, where speed matters more than surviving a power cut).
    explicit FileFinisher(int threads = 8, size_t maxPending = 64, bool flush = true);
    // Waits for every file handed over (failures are dropped here; call Drain to see them).
    ~FileFinisher();
    FileFinisher(const FileFinisher&) = delete;
    FileFinisher& operator=(const FileFinisher&) = delete;

    // Takes over fd (the written temporary file) and dirFd (its folder). Throws the first
    // failure of an earlier file, if any.
    void Submit(int fd, int dirFd, std::string temp, std::string leaf, std::string shownPath);
    // Waits until every file handed over is in place; throws the first failure.
    void Drain();

private:
    struct Job {
        uint64_t seq;
        int fd, dirFd;
        std::string temp, leaf, shown;
    };
    void Loop();
    void ThrowIfFailed();
    // Flushes, closes and renames; the failure's reason, or "".
    std::string Finish(Job& job);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::thread> threads_;
    size_t maxPending_;
    bool flush_;
    uint64_t submitted_ = 0;
    uint64_t renamed_ = 0;
    bool stopping_ = false;
    std::exception_ptr error_;
};

} // namespace kap::pack
