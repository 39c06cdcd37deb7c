#pragma once
// Writes one gzip member (RFC 1952) to a file descriptor, compressing on several threads.
//
// The input is cut into blocks of 128 KiB, each deflated on its own thread. libdeflate compresses
// a block as a stream of its own; its final flag is cleared and an empty stored block put after
// it, which leaves the output on a byte boundary without ending the stream (what a sync flush
// does). Where libdeflate is switched off (KAPITEL_PACK_DEFLATE=zlib) zlib deflates each block
// with the last 32 KiB of the input before it as preset dictionary and a sync flush. The blocks'
// outputs are written one after the other and the last block finishes the stream. The result is
// a single ordinary deflate stream that any inflater reads, within a per cent of a one-thread
// gzip -6 in size. Memory is a fixed number of blocks in flight, whatever the length of the input.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct z_stream_s;

namespace kap::pack {

class GzipWriter {
public:
    static constexpr size_t kBlockSize = 128 * 1024;
    static constexpr size_t kDictSize = 32 * 1024;

    // Compression threads: KAPITEL_PACK_THREADS when set, else one per processor (at most 32).
    static int DefaultThreads();
    // libdeflate compresses unless KAPITEL_PACK_DEFLATE is "zlib".
    static bool DefaultLibdeflate();

    // Writes the gzip header at once. The descriptor stays owned by the caller.
    explicit GzipWriter(int fd, int threads = DefaultThreads(), int level = 6);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void Write(const void* data, size_t size);
    // Room to fill in place (never empty), then Commit the number of bytes filled; saves a copy
    // when reading files straight into the compressor.
    std::span<char> Space();
    void Commit(size_t filled);

    // Compresses what is left and writes the gzip trailer. Throws PackError on a write failure
    // (also from Write and Commit, which may write finished blocks).
    void Finish();

    uint64_t BytesIn() const { return totalIn_; }
    uint64_t BytesOut() const { return totalOut_; }

private:
    struct Job;
    struct Worker;

    void SubmitCurrent(bool last);
    Job& Slot(uint64_t index);
    void WriteDone(bool wait, uint64_t upTo);
    void WriteOut(const void* data, size_t size);
    void WorkerLoop();
    static void Compress(Worker& worker, Job& job);
    void Stop();

    int fd_;
    int level_;
    bool fast_ = DefaultLibdeflate();
    std::vector<std::unique_ptr<Job>> ring_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable jobDone_;
    std::deque<Job*> queue_;
    bool stopping_ = false;
    std::exception_ptr workerError_;

    uint64_t submitted_ = 0;  // jobs handed to the workers
    uint64_t written_ = 0;    // jobs whose output is in the file
    Job* current_ = nullptr;  // the block being filled (job number submitted_)
    std::vector<char> nextDict_;
    uint32_t crc_ = 0;
    uint64_t totalIn_ = 0;
    uint64_t totalOut_ = 0;
    bool finished_ = false;
};

} // namespace kap::pack
