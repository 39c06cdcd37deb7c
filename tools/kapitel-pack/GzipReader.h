#pragma once
// Reads the content of a gzip file from a file descriptor, checking as it goes: a stream that
// stops before its trailer, a damaged stream, a wrong checksum and anything but gzip members
// after the first are errors (PackError), never a quiet end. Output past a byte limit is refused,
// so a small package cannot fill the disk.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

namespace kap::pack {

class GzipReader {
public:
    GzipReader(int fd, uint64_t limit);
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Copies up to size bytes; fewer only at the end of the stream.
    size_t Read(void* data, size_t size);
    // Passes the next size bytes to sink in pieces, straight from the inflater's buffer; returns
    // how many were passed (fewer only at the end of the stream).
    uint64_t Stream(uint64_t size, const std::function<void(const char*, size_t)>& sink);
    // True once the whole stream, trailer included, has been read.
    bool AtEnd();

    uint64_t BytesIn() const { return bytesIn_; }
    uint64_t BytesOut() const { return bytesOut_; }
    // Bytes handed to the caller so far.
    uint64_t Consumed() const { return bytesOut_ - (end_ - pos_); }
    uint64_t Limit() const { return limit_; }

private:
    bool Fill();
    bool FillInput();

    int fd_;
    uint64_t limit_;
    z_stream zs_{};
    std::vector<unsigned char> in_;
    std::vector<char> out_;
    size_t pos_ = 0, end_ = 0;
    bool inputEof_ = false;
    bool streamEnd_ = false;   // the current member is complete
    bool done_ = false;        // no more members follow
    bool anyMember_ = false;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
};

} // namespace kap::pack
