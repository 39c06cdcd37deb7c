#include "GzipWriter.h"

#include "PackFormat.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

namespace kap::pack {

struct GzipWriter::Job {
    std::vector<char> in;
    std::vector<char> dict;
    std::vector<unsigned char> out;
    size_t inSize = 0;
    size_t outSize = 0;
    size_t dictSize = 0;
    uint32_t crc = 0;
    bool last = false;
    bool done = false;
};

struct GzipWriter::Worker {
    z_stream deflater{};
    z_stream inflater{};
    bool inflaterReady = false;
    libdeflate_compressor* fast = nullptr;
    std::vector<unsigned char> scratch;

    explicit Worker(int level, bool useFast) {
        inflaterReady = inflateInit2(&inflater, -15) == Z_OK;
        if (useFast)
            fast = libdeflate_alloc_compressor(level);
    }
    ~Worker() {
        if (inflaterReady)
            inflateEnd(&inflater);
        if (fast)
            libdeflate_free_compressor(fast);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
};

namespace {

// Already-compressed data (the PNG pictures of a slot) costs deflate as much time as any other
// and gains nothing. A block whose bytes are spread almost evenly over all 256 values, and whose
// first piece does not shrink either, is sent as stored blocks instead: a plain copy, even a few
// bytes smaller than deflate's attempt.
bool LooksIncompressible(z_stream& zs, const char* data, size_t size, const char* dict, size_t dictSize) {
    constexpr size_t kSample = 4096;
    if (size < 4 * kSample)
        return false;
    uint32_t counts[4][256] = {};
    size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (; i + 4 <= size; i += 4) {
        ++counts[0][p[i]];
        ++counts[1][p[i + 1]];
        ++counts[2][p[i + 2]];
        ++counts[3][p[i + 3]];
    }
    for (; i < size; ++i)
        ++counts[0][p[i]];
    double bits = 0;
    for (int v = 0; v < 256; ++v) {
        uint32_t c = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
        if (c) {
            double f = double(c) / double(size);
            bits -= f * std::log2(f);
        }
    }
    if (bits < 7.98)
        return false;
    // Even bytes may still repeat (a file stored twice); a trial on the first piece tells.
    unsigned char out[kSample + 256];
    deflateReset(&zs);
    if (dictSize > 0)
        deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dict), static_cast<uInt>(dictSize));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = kSample;
    zs.next_out = out;
    zs.avail_out = sizeof out;
    if (deflate(&zs, Z_SYNC_FLUSH) == Z_STREAM_ERROR || zs.avail_in != 0)
        return false;
    return sizeof out - zs.avail_out >= kSample * 99 / 100;
}

// Deflate stored blocks of at most 65535 bytes each; the output so far ends on a byte boundary.
size_t StoreBlocks(const char* data, size_t size, bool last, std::vector<unsigned char>& out) {
    size_t blocks = size / 65535 + 1;
    out.resize(std::max(out.size(), size + 5 * blocks));
    unsigned char* o = out.data();
    size_t left = size;
    do {
        size_t n = std::min<size_t>(left, 65535);
        left -= n;
        *o++ = last && left == 0 ? 1 : 0;
        *o++ = static_cast<unsigned char>(n);
        *o++ = static_cast<unsigned char>(n >> 8);
        *o++ = static_cast<unsigned char>(~n);
        *o++ = static_cast<unsigned char>(~n >> 8);
        std::memcpy(o, data, n);
        o += n;
        data += n;
    } while (left > 0);
    return static_cast<size_t>(o - out.data());
}

// libdeflate compresses a block into a whole deflate stream of its own, whose last deflate block
// carries the final flag. To go on with the next block the flag is cleared and an empty stored
// block puts the stream on a byte boundary, as a sync flush would. Finding the last block's
// header takes one inflate of the block with Z_BLOCK, which stops after each deflate block and
// tells the bit position (a small cost beside the compression it saves). Returns the new length,
// or 0 when the stream cannot be read back (the caller then deflates the block with zlib).
size_t ContinueAfter(std::vector<unsigned char>& out, size_t size, size_t inSize, z_stream& is,
                     std::vector<unsigned char>& scratch) {
    if (inflateReset(&is) != Z_OK)
        return 0;
    scratch.resize(std::max<size_t>(scratch.size(), 64 * 1024));
    is.next_in = out.data();
    is.avail_in = static_cast<uInt>(size);
    uint64_t lastStart = 0;  // bit position of the header of the block being read
    uint64_t produced = 0;
    for (;;) {
        is.next_out = scratch.data();
        is.avail_out = static_cast<uInt>(scratch.size());
        int rc = inflate(&is, Z_BLOCK);
        produced += scratch.size() - is.avail_out;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return 0;
        uint64_t at = (size - is.avail_in) * 8 - static_cast<unsigned>(is.data_type & 7);
        if ((is.data_type & 128) && (is.data_type & 64)) {
            // The final block has ended; what is left of its last byte is padding.
            if (is.avail_in != 0 || produced != inSize)
                return 0;
            unsigned pad = static_cast<unsigned>(is.data_type & 7);
            out[lastStart / 8] &= static_cast<unsigned char>(~(1u << (lastStart % 8)));
            out[size - 1] &= static_cast<unsigned char>(0xff >> pad);
            // Three zero bits open a stored block (not final, type 0); it is padded to the
            // byte and holds nothing: length 0, its complement 0xffff.
            static const unsigned char kInPadding[4] = {0, 0, 0xff, 0xff};
            static const unsigned char kNextByte[5] = {0, 0, 0, 0xff, 0xff};
            const unsigned char* tail = pad >= 3 ? kInPadding : kNextByte;
            size_t tailSize = pad >= 3 ? sizeof kInPadding : sizeof kNextByte;
            if (out.size() < size + tailSize)
                out.resize(size + tailSize);
            std::memcpy(out.data() + size, tail, tailSize);
            return size + tailSize;
        }
        if (rc == Z_BUF_ERROR && is.avail_in == 0)
            return 0;  // the stream ended without its final block
        if (is.data_type & 128)
            lastStart = at;
    }
}

} // namespace

int GzipWriter::DefaultThreads() {
    if (const char* value = std::getenv("KAPITEL_PACK_THREADS")) {
        int n = std::atoi(value);
        if (n >= 1)
            return std::min(n, 64);
    }
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 32u));
}

bool GzipWriter::DefaultLibdeflate() {
    const char* value = std::getenv("KAPITEL_PACK_DEFLATE");
    return !(value && std::string(value) == "zlib");
}

GzipWriter::GzipWriter(int fd, int threads, int level) : fd_(fd), level_(level) {
    threads = std::max(threads, 1);
    // Two blocks per thread keep every thread busy while the oldest block waits to be written.
    ring_.resize(static_cast<size_t>(threads) * 2 + 2);
    for (auto& job : ring_) {
        job = std::make_unique<Job>();
        job->in.resize(kBlockSize);
    }
    // Header: magic, deflate, no flags, no time (so equal folders give equal packages), no extra
    // flags, Unix.
    static const unsigned char header[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
    WriteOut(header, sizeof header);
    crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
    current_ = ring_[0].get();
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { WorkerLoop(); });
}

GzipWriter::~GzipWriter() { Stop(); }

void GzipWriter::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
    threads_.clear();
}

void GzipWriter::WriteOut(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw PackError(std::string("cannot write the package: ") + std::strerror(errno));
        }
        p += n;
        size -= static_cast<size_t>(n);
        totalOut_ += static_cast<uint64_t>(n);
    }
}

std::span<char> GzipWriter::Space() {
    if (current_->inSize == kBlockSize)
        SubmitCurrent(false);
    return {current_->in.data() + current_->inSize, kBlockSize - current_->inSize};
}

void GzipWriter::Commit(size_t filled) {
    current_->inSize += filled;
    totalIn_ += filled;
}

void GzipWriter::Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        std::span<char> room = Space();
        size_t n = std::min(room.size(), size);
        std::memcpy(room.data(), p, n);
        Commit(n);
        p += n;
        size -= n;
    }
}

GzipWriter::Job& GzipWriter::Slot(uint64_t index) { return *ring_[index % ring_.size()]; }

void GzipWriter::SubmitCurrent(bool last) {
    Job* job = current_;
    job->last = last;
    job->done = false;
    // The next block's dictionary is the tail of this one; blocks other than the last are full,
    // so the tail is always a whole window.
    size_t tail = std::min(job->inSize, kDictSize);
    nextDict_.assign(job->in.begin() + static_cast<long>(job->inSize - tail),
                     job->in.begin() + static_cast<long>(job->inSize));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    workAvailable_.notify_one();
    ++submitted_;
    if (last)
        return;
    // Reuse the slot of the oldest block once its output is in the file.
    if (submitted_ >= ring_.size())
        WriteDone(true, submitted_ - ring_.size() + 1);
    WriteDone(false, submitted_);
    current_ = &Slot(submitted_);
    current_->inSize = 0;
    current_->dict = nextDict_;
    current_->dictSize = nextDict_.size();
}

// Writes finished blocks in order, up to (not including) job number upTo; waits for them when
// asked, else stops at the first block still being compressed.
void GzipWriter::WriteDone(bool wait, uint64_t upTo) {
    while (written_ < upTo) {
        Job& job = Slot(written_);
        {
            std::unique_lock lock(mutex_);
            if (wait)
                jobDone_.wait(lock, [&] { return job.done || workerError_; });
            if (workerError_)
                std::rethrow_exception(workerError_);
            if (!job.done)
                return;
        }
        WriteOut(job.out.data(), job.outSize);
        crc_ = static_cast<uint32_t>(crc32_combine(crc_, job.crc, static_cast<z_off_t>(job.inSize)));
        ++written_;
    }
}

void GzipWriter::Compress(Worker& w, Job& job) {
    z_stream& zs = w.deflater;
    if (LooksIncompressible(zs, job.in.data(), job.inSize, job.dict.data(), job.dictSize)) {
        job.outSize = StoreBlocks(job.in.data(), job.inSize, job.last, job.out);
        return;
    }
    if (w.fast && job.inSize > 0) {
        // libdeflate: about twice as fast as zlib at the same level and a little smaller, though
        // without the 32 KiB before the block to match against.
        size_t bound = libdeflate_deflate_compress_bound(w.fast, job.inSize) + 8;
        if (job.out.size() < bound)
            job.out.resize(bound);
        size_t n = libdeflate_deflate_compress(w.fast, job.in.data(), job.inSize, job.out.data(), job.out.size());
        if (n > 0 && job.last) {
            job.outSize = n;
            return;
        }
        if (n > 0 && w.inflaterReady) {
            n = ContinueAfter(job.out, n, job.inSize, w.inflater, w.scratch);
            if (n > 0) {
                job.outSize = n;
                return;
            }
        }
    }
    deflateReset(&zs);
    if (job.dictSize > 0)
        deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(job.dict.data()), static_cast<uInt>(job.dictSize));
    size_t bound = deflateBound(&zs, static_cast<uLong>(job.inSize)) + 64;
    if (job.out.size() < bound)
        job.out.resize(bound);
    zs.next_in = reinterpret_cast<Bytef*>(job.in.data());
    zs.avail_in = static_cast<uInt>(job.inSize);
    zs.next_out = job.out.data();
    zs.avail_out = static_cast<uInt>(job.out.size());
    int flush = job.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        int rc = deflate(&zs, flush);
        if (rc == Z_STREAM_ERROR)
            throw PackError("the compressor failed");
        bool complete = job.last ? rc == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out > 0);
        if (complete)
            break;
        size_t used = job.out.size() - zs.avail_out;
        job.out.resize(job.out.size() * 2);
        zs.next_out = job.out.data() + used;
        zs.avail_out = static_cast<uInt>(job.out.size() - used);
    }
    job.outSize = job.out.size() - zs.avail_out;
}

void GzipWriter::WorkerLoop() {
    Worker w(level_, fast_);
    z_stream& zs = w.deflater;
    bool ready = deflateInit2(&zs, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    for (;;) {
        Job* job;
        {
            std::unique_lock lock(mutex_);
            workAvailable_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                break;
            job = queue_.front();
            queue_.pop_front();
        }
        try {
            if (!ready)
                throw PackError("cannot start the compressor");
            Compress(w, *job);
            job->crc = static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(job->in.data()), static_cast<uInt>(job->inSize)));
            std::lock_guard lock(mutex_);
            job->done = true;
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!workerError_)
                workerError_ = std::current_exception();
        }
        jobDone_.notify_all();
    }
    if (ready)
        deflateEnd(&zs);
}

void GzipWriter::Finish() {
    if (finished_)
        return;
    finished_ = true;
    SubmitCurrent(true);
    WriteDone(true, submitted_);
    unsigned char trailer[8];
    uint32_t size = static_cast<uint32_t>(totalIn_);
    for (int i = 0; i < 4; ++i) {
        trailer[i] = static_cast<unsigned char>(crc_ >> (8 * i));
        trailer[4 + i] = static_cast<unsigned char>(size >> (8 * i));
    }
    WriteOut(trailer, sizeof trailer);
    Stop();
}

} // namespace kap::pack
