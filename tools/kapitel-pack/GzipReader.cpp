/*
 * Inflates a gzip stream through two fixed buffers: FillInput reads compressed bytes into in_,
 * Fill inflates them into out_, and Read and Stream hand out the unread range from pos_ to end_.
 * Fill overwrites out_, so it is called only once that range is empty. After a member ends, Fill
 * either starts the next one or sets done_, which makes further calls report the end again.
 */
#include "GzipReader.h"

#include "PackFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace kap::pack {

// The descriptor is borrowed: the destructor frees only the inflater state and leaves fd open.
GzipReader::GzipReader(int fd, uint64_t limit) : fd_(fd), limit_(limit), in_(256 * 1024), out_(256 * 1024) {
    // 16 + 15: gzip wrapper only, largest window; zlib checks the CRC and length of each member.
    if (inflateInit2(&zs_, 16 + 15) != Z_OK)
        throw PackError("cannot start the decompressor");
}

GzipReader::~GzipReader() { inflateEnd(&zs_); }

// Call only when avail_in is 0, since the read overwrites whatever in_ still holds.
bool GzipReader::FillInput() {
    if (inputEof_)
        return false;
    for (;;) {
        ssize_t n = ::read(fd_, in_.data(), in_.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw PackError(std::string("cannot read the package: ") + std::strerror(errno));
        }
        if (n == 0) {
            inputEof_ = true;
            return false;
        }
        bytesIn_ += static_cast<uint64_t>(n);
        zs_.next_in = in_.data();
        zs_.avail_in = static_cast<uInt>(n);
        return true;
    }
}

// Refills the output buffer; false at the clean end of the stream.
bool GzipReader::Fill() {
    pos_ = end_ = 0;
    // One inflate call may consume only header or trailer bytes and yield nothing, so this repeats
    // until there is output or the stream ends.
    while (end_ == 0) {
        if (done_)
            return false;
        if (streamEnd_) {
            // Another member may follow, as in a concatenation of gzip files; anything else is
            // not part of a package.
            if (zs_.avail_in == 0 && !FillInput()) {
                done_ = true;
                return false;
            }
            if (zs_.next_in[0] != 0x1f)
                throw PackError("the package has unexpected data after its end");
            // The reset keeps next_in and avail_in, so bytes of the next member already in in_ are
            // not lost.
            inflateReset(&zs_);
            streamEnd_ = false;
        }
        if (zs_.avail_in == 0 && !FillInput()) {
            // Still false here only if not a single byte was ever read.
            if (!anyMember_)
                throw PackError("the file is empty, not a package");
            throw PackError("the package is cut short: the compressed stream ends too early");
        }
        anyMember_ = true;
        zs_.next_out = reinterpret_cast<Bytef*>(out_.data());
        zs_.avail_out = static_cast<uInt>(out_.size());
        int rc = inflate(&zs_, Z_NO_FLUSH);
        end_ = out_.size() - zs_.avail_out;
        if (rc == Z_STREAM_END) {
            streamEnd_ = true;
        } else if (rc == Z_DATA_ERROR) {
            std::string why = zs_.msg ? zs_.msg : "invalid data";
            // A bad header before any output means another file type; after output it counts as
            // damage.
            if (bytesOut_ == 0 && end_ == 0 && why == "incorrect header check")
                throw PackError("not a package: the file is not gzip-compressed");
            throw PackError("the package is damaged (" + why + ")");
        } else if (rc == Z_MEM_ERROR) {
            throw PackError("out of memory while unpacking");
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            throw PackError("the package is damaged (decompressor error " + std::to_string(rc) + ")");
        }
        bytesOut_ += end_;
        // Checked before the new bytes reach the caller and summed over all members: with a limit
        // of 1000, byte 1001 throws.
        if (bytesOut_ > limit_)
            throw PackError("the package unpacks to more than " + std::to_string(limit_) +
                            " bytes, the unpack limit (KAPITEL_PACK_LIMIT sets another)");
    }
    return true;
}

size_t GzipReader::Read(void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        // A request may span several refills: 300000 bytes can come as 262144 from one full buffer
        // and 37856 from the next.
        if (pos_ == end_ && !Fill())
            break;
        size_t n = std::min(size - got, end_ - pos_);
        std::memcpy(p + got, out_.data() + pos_, n);
        pos_ += n;
        got += n;
    }
    return got;
}

uint64_t GzipReader::Stream(uint64_t size, const std::function<void(const char*, size_t)>& sink) {
    uint64_t passed = 0;
    while (passed < size) {
        if (pos_ == end_ && !Fill())
            break;
        size_t n = static_cast<size_t>(std::min<uint64_t>(size - passed, end_ - pos_));
        // The pointer is valid only during the call, as the next Fill reuses the buffer.
        sink(out_.data() + pos_, n);
        pos_ += n;
        passed += n;
    }
    return passed;
}

// Has to try a refill, because the last data can come out before the trailer is checked; it can
// therefore throw. Data found instead stays buffered for the next Read.
bool GzipReader::AtEnd() { return pos_ == end_ && !Fill(); }

} // namespace kap::pack
