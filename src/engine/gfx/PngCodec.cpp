#include "engine/gfx/PngCodec.h"

#include "engine/platform/Files.h"

#include "engine/platform/Log.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kap {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Ancillary chunks (text, colour profiles) that libspng keeps in memory are capped; pixels are
// capped by kMaxPngDimension.
constexpr size_t kMaxChunkCache = size_t(16) << 20;
// A file larger than this is not a picture we made or can show.
constexpr std::uintmax_t kMaxPngFileBytes = std::uintmax_t(512) << 20;
// Encoder input sizes; beyond these the row arithmetic and the PNG format itself give out.
constexpr int kMaxEncodeDimension = 1 << 20;

std::string Describe(std::string_view source, std::string_view what) {
    std::string text(source);
    text += ": ";
    text += what;
    return text;
}

struct SpngDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngPtr = std::unique_ptr<spng_ctx, SpngDeleter>;

// ---------------------------------------------------------------------------------------------
// Encoder
//
// The image data of a PNG is one zlib stream over the filtered rows (a filter byte, then the
// row). We cut that stream into pieces that are compressed independently and joined the way
// parallel gzip joins its pieces: each piece is raw deflate ending on a byte boundary with an
// empty stored block (what zlib's Z_SYNC_FLUSH writes), the stream ends with an empty final
// block, and the adler32 checksums of the pieces are combined. A run of all-zero rows (the
// transparent part of a drawing) needs no compressor at all: it is a single literal zero
// followed by matches of 258 bytes at distance 1, which we write directly as a dynamic Huffman
// block whose codes for those symbols are one bit each.

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

    // Writes the low `count` bits of value, least significant first (deflate's bit order).
    void Put(uint32_t value, int count) {
        acc_ |= uint64_t(value) << bits_;
        bits_ += count;
        while (bits_ >= 8) {
            out_.push_back(uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }

    // Huffman codes go most significant bit first.
    void PutCode(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Put(reversed, length);
    }

    void PutZeros(size_t count) {
        size_t total = size_t(bits_) + count;
        if (total < 8) {
            bits_ = int(total);
            return;
        }
        out_.push_back(uint8_t(acc_));
        acc_ = 0;
        total -= 8;
        out_.insert(out_.end(), total / 8, uint8_t(0));
        bits_ = int(total % 8);
    }

    void AlignToByte() {
        if (bits_ > 0) Put(0, 8 - bits_);
    }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    int bits_ = 0;
};

// Canonical Huffman codes from code lengths (RFC 1951, 3.2.2).
void MakeCodes(const uint8_t* lengths, int count, uint16_t* codes) {
    int lengthCount[16] = {};
    for (int i = 0; i < count; ++i) ++lengthCount[lengths[i]];
    lengthCount[0] = 0;
    int nextCode[16] = {};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        nextCode[bits] = code;
    }
    for (int i = 0; i < count; ++i) {
        if (lengths[i] != 0) codes[i] = uint16_t(nextCode[lengths[i]]++);
    }
}

// Length symbol, extra bits and extra value for a match length of 3..257.
void LengthSymbol(int length, int& symbol, int& extraBits, int& extraValue) {
    static constexpr int kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int i = 27;
    while (kBase[i] > length) --i;
    symbol = 257 + i;
    extraBits = kExtra[i];
    extraValue = length - kBase[i];
}

// Appends one dynamic deflate block holding `count` (>= 1) zero bytes, then an empty stored
// block so the piece ends on a byte boundary.
void WriteZeroRun(std::vector<uint8_t>& out, size_t count) {
    size_t fullMatches = (count - 1) / 258;
    int rest = int((count - 1) % 258);
    int restSymbol = 257, restExtraBits = 0, restExtraValue = 0;
    if (rest >= 3) LengthSymbol(rest, restSymbol, restExtraBits, restExtraValue);

    // Literal/length code: 285 (length 258) one bit, literal 0 two bits, end of block and the
    // symbol of the remainder three bits each: a complete code. Two one-bit distance codes.
    uint8_t litLengths[286] = {};
    litLengths[285] = 1;
    litLengths[0] = 2;
    litLengths[256] = 3;
    litLengths[restSymbol] = 3;
    uint16_t litCodes[286] = {};
    MakeCodes(litLengths, 286, litCodes);
    const uint8_t distLengths[2] = {1, 1};
    uint16_t distCodes[2] = {};
    MakeCodes(distLengths, 2, distCodes);

    // Code-length code: the six symbols the header uses, again a complete code.
    uint8_t clLengths[19] = {};
    clLengths[0] = 3;
    clLengths[1] = 2;
    clLengths[2] = 3;
    clLengths[3] = 3;
    clLengths[17] = 3;
    clLengths[18] = 2;
    uint16_t clCodes[19] = {};
    MakeCodes(clLengths, 19, clCodes);
    static constexpr int kClOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    constexpr int kClSent = 18; // up to symbol 1, the last used one in kClOrder

    BitWriter bits(out);
    bits.Put(0, 1);           // not the final block
    bits.Put(2, 2);           // dynamic Huffman codes
    bits.Put(286 - 257, 5);   // HLIT
    bits.Put(2 - 1, 5);       // HDIST
    bits.Put(kClSent - 4, 4); // HCLEN
    for (int i = 0; i < kClSent; ++i) bits.Put(clLengths[kClOrder[i]], 3);

    uint8_t all[288];
    std::memcpy(all, litLengths, 286);
    std::memcpy(all + 286, distLengths, 2);
    for (int i = 0; i < 288;) {
        if (all[i] != 0) {
            bits.PutCode(clCodes[all[i]], clLengths[all[i]]);
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < 288 && all[i + run] == 0 && run < 138) ++run;
        if (run >= 11) {
            bits.PutCode(clCodes[18], clLengths[18]);
            bits.Put(uint32_t(run - 11), 7);
        } else if (run >= 3) {
            bits.PutCode(clCodes[17], clLengths[17]);
            bits.Put(uint32_t(run - 3), 3);
        } else {
            for (int k = 0; k < run; ++k) bits.PutCode(clCodes[0], clLengths[0]);
        }
        i += run;
    }

    bits.PutCode(litCodes[0], litLengths[0]);
    // With canonical codes both the one-bit length code and distance code 0 are a zero bit, so
    // the matches are a plain run of zero bits.
    if (litCodes[285] == 0 && distCodes[0] == 0) {
        bits.PutZeros(fullMatches * 2);
    } else {
        for (size_t m = 0; m < fullMatches; ++m) {
            bits.PutCode(litCodes[285], 1);
            bits.PutCode(distCodes[0], 1);
        }
    }
    if (rest >= 3) {
        bits.PutCode(litCodes[restSymbol], litLengths[restSymbol]);
        if (restExtraBits > 0) bits.Put(uint32_t(restExtraValue), restExtraBits);
        bits.PutCode(distCodes[0], 1);
    } else {
        for (int k = 0; k < rest; ++k) bits.PutCode(litCodes[0], litLengths[0]);
    }
    bits.PutCode(litCodes[256], litLengths[256]);

    bits.Put(0, 3); // empty stored block
    bits.AlignToByte();
    const uint8_t storedEmpty[4] = {0x00, 0x00, 0xFF, 0xFF};
    out.insert(out.end(), storedEmpty, storedEmpty + 4);
}

inline int SignedCost(uint8_t v) { return std::abs(int(int8_t(v))); }

// Adler-32 continued over `count` zero bytes: the first sum stays, the second grows by it once
// per byte.
uLong AdlerZeros(uLong adler, size_t count) {
    constexpr uint64_t kBase = 65521;
    uint64_t a = adler & 0xFFFF, b = (adler >> 16) & 0xFFFF;
    b = (b + a * (count % kBase)) % kBase;
    return uLong((b << 16) | a);
}

bool RowIsZero(const uint8_t* row, size_t stride) {
    return row[0] == 0 && std::memcmp(row, row + 1, stride - 1) == 0;
}

// Filters one row with the filter type that gives the smallest sum of bytes taken as signed
// values, as libpng chooses by default. Where neither this row nor the one above holds anything
// every filter gives zeros, so only the spans around painted pixels are worked on: on a drawing
// that is a small part of each row.
class RowFilter {
public:
    RowFilter(size_t stride, int bpp) : stride_(stride), bpp_(size_t(bpp)), zeros_(stride) {
        for (auto& s : scratch_) s.resize(stride);
    }

    // out receives stride + 1 bytes; prev is nullptr for the first row.
    void Filter(const uint8_t* cur, const uint8_t* prev, uint8_t* out) {
        if (!prev) prev = zeros_.data();
        FindSpans(cur, prev);
        if (spans_.empty()) {
            std::memset(out, 0, stride_ + 1);
            return;
        }
        long cost[5] = {};
        for (const Span& span : spans_) FilterSpan(cur, prev, span.begin, span.end, cost);
        int best = 0;
        for (int f = 1; f < 5; ++f) {
            if (cost[f] < cost[best]) best = f;
        }
        out[0] = uint8_t(best);
        uint8_t* row = out + 1;
        size_t done = 0;
        for (const Span& span : spans_) {
            std::memset(row + done, 0, span.begin - done);
            std::memcpy(row + span.begin, scratch_[best].data() + span.begin, span.end - span.begin);
            done = span.end;
        }
        std::memset(row + done, 0, stride_ - done);
    }

    // Adler-32 continued over the row just filtered, reading only its spans.
    uLong RowAdler(uLong adler, const uint8_t* row) const {
        adler = adler32(adler, row, 1); // the filter type
        const uint8_t* data = row + 1;
        size_t done = 0;
        for (const Span& span : spans_) {
            adler = AdlerZeros(adler, span.begin - done);
            adler = adler32(adler, data + span.begin, uInt(span.end - span.begin));
            done = span.end;
        }
        return AdlerZeros(adler, stride_ - done);
    }

private:
    struct Span {
        size_t begin, end;
    };

    // Spans of bytes where some filter can give a non-zero byte: the 8-byte words holding a
    // non-zero byte in either row, widened by one pixel to the right (the filters look one
    // pixel to the left), with short gaps merged.
    void FindSpans(const uint8_t* cur, const uint8_t* prev) {
        spans_.clear();
        constexpr size_t kMergeGap = 32;
        auto add = [&](size_t begin, size_t length) {
            size_t end = std::min(stride_, begin + length + bpp_);
            if (!spans_.empty() && spans_.back().end + kMergeGap >= begin) {
                spans_.back().end = end;
            } else {
                spans_.push_back({begin, end});
            }
        };
        auto word = [&](size_t i) {
            uint64_t a, b;
            std::memcpy(&a, cur + i, 8);
            std::memcpy(&b, prev + i, 8);
            return a | b;
        };
        const size_t stride = stride_;
        size_t i = 0;
        for (; i + 32 <= stride; i += 32) {
            // Most of a drawing's row is empty: test four words at once.
            uint64_t w0 = word(i), w1 = word(i + 8), w2 = word(i + 16), w3 = word(i + 24);
            if ((w0 | w1 | w2 | w3) == 0) continue;
            if (w0) add(i, 8);
            if (w1) add(i + 8, 8);
            if (w2) add(i + 16, 8);
            if (w3) add(i + 24, 8);
        }
        for (; i + 8 <= stride; i += 8) {
            if (word(i) != 0) add(i, 8);
        }
        for (; i < stride_; ++i) {
            if ((cur[i] | prev[i]) != 0) add(i, 1);
        }
    }

    void FilterSpan(const uint8_t* cur, const uint8_t* prev, size_t begin, size_t end, long* cost) {
        // Locals only: every byte store may alias anything reachable through `this`.
        uint8_t* __restrict none = scratch_[0].data();
        uint8_t* __restrict sub = scratch_[1].data();
        uint8_t* __restrict up = scratch_[2].data();
        uint8_t* __restrict avg = scratch_[3].data();
        uint8_t* __restrict paeth = scratch_[4].data();
        const size_t bpp = bpp_;
        long c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;
        auto put = [&](size_t i, int x, int a, int b, int c) {
            int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            uint8_t v0 = uint8_t(x), v1 = uint8_t(x - a), v2 = uint8_t(x - b), v3 = uint8_t(x - ((a + b) >> 1)),
                    v4 = uint8_t(x - predictor);
            none[i] = v0;
            sub[i] = v1;
            up[i] = v2;
            avg[i] = v3;
            paeth[i] = v4;
            c0 += SignedCost(v0);
            c1 += SignedCost(v1);
            c2 += SignedCost(v2);
            c3 += SignedCost(v3);
            c4 += SignedCost(v4);
        };
        size_t i = begin;
        // The first pixel of a row has nothing to its left.
        for (; i < end && i < bpp; ++i) put(i, cur[i], 0, prev[i], 0);
        for (; i < end; ++i) put(i, cur[i], cur[i - bpp], prev[i], prev[i - bpp]);
        cost[0] += c0;
        cost[1] += c1;
        cost[2] += c2;
        cost[3] += c3;
        cost[4] += c4;
    }

    size_t stride_;
    size_t bpp_;
    std::vector<uint8_t> zeros_;
    std::vector<uint8_t> scratch_[5];
    std::vector<Span> spans_;
};

// Raw bytes of filtered rows per compressed piece: large enough that restarting the
// compressor costs little, small enough to spread a 2000 x 2000 picture over many threads.
constexpr size_t kPieceBytes = 256 * 1024;
// Shorter runs of zero rows stay inside the neighbouring compressed piece.
constexpr int kMinZeroRun = 4;
// Pictures with less raw data than this are encoded on the calling thread.
constexpr size_t kThreadedBytes = 1 << 20;
constexpr unsigned kMaxThreads = 8;
// Filtered drawing rows are mostly runs, so run-length matches alone (Z_RLE) reach the size of
// libpng's default here at a fraction of the time of a full match search; the level then only
// has to be above zero.
constexpr int kDeflateLevel = 3;
constexpr int kDeflateStrategy = Z_RLE;
constexpr size_t kIdatBytes = 1 << 20;

struct Piece {
    int row0 = 0;
    int row1 = 0;
    bool zero = false;
    std::vector<uint8_t> out;
    uLong adler = 1;
    size_t rawBytes = 0;
};

Piece MakePiece(int row0, int row1, bool zero) {
    Piece piece;
    piece.row0 = row0;
    piece.row1 = row1;
    piece.zero = zero;
    return piece;
}

class PieceWorker {
public:
    PieceWorker(const uint8_t* pixels, size_t stride, int bpp) : pixels_(pixels), stride_(stride), filter_(stride, bpp) {}
    ~PieceWorker() {
        if (zInit_) deflateEnd(&z_);
    }
    PieceWorker(const PieceWorker&) = delete;
    PieceWorker& operator=(const PieceWorker&) = delete;

    bool Run(Piece& piece) {
        size_t rowBytes = stride_ + 1;
        piece.rawBytes = size_t(piece.row1 - piece.row0) * rowBytes;
        if (piece.zero) {
            WriteZeroRun(piece.out, piece.rawBytes);
            piece.adler = AdlerZeros(1, piece.rawBytes);
            return true;
        }
        raw_.resize(piece.rawBytes);
        uLong adler = 1;
        for (int y = piece.row0; y < piece.row1; ++y) {
            const uint8_t* cur = pixels_ + size_t(y) * stride_;
            const uint8_t* prev = y > 0 ? cur - stride_ : nullptr;
            uint8_t* row = raw_.data() + size_t(y - piece.row0) * rowBytes;
            filter_.Filter(cur, prev, row);
            adler = filter_.RowAdler(adler, row);
        }
        piece.adler = adler;

        if (!zInit_) {
            std::memset(&z_, 0, sizeof z_);
            if (deflateInit2(&z_, kDeflateLevel, Z_DEFLATED, -15, 8, kDeflateStrategy) != Z_OK) return false;
            zInit_ = true;
        } else if (deflateReset(&z_) != Z_OK) {
            return false;
        }
        piece.out.resize(deflateBound(&z_, uLong(raw_.size())) + 16);
        z_.next_in = raw_.data();
        z_.avail_in = uInt(raw_.size());
        z_.next_out = piece.out.data();
        z_.avail_out = uInt(piece.out.size());
        for (;;) {
            int rc = deflate(&z_, Z_SYNC_FLUSH);
            if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
            if (z_.avail_in == 0 && z_.avail_out > 0) break;
            size_t used = piece.out.size() - z_.avail_out;
            piece.out.resize(piece.out.size() * 2);
            z_.next_out = piece.out.data() + used;
            z_.avail_out = uInt(piece.out.size() - used);
        }
        piece.out.resize(piece.out.size() - z_.avail_out);
        return true;
    }

private:
    const uint8_t* pixels_;
    size_t stride_;
    RowFilter filter_;
    std::vector<uint8_t> raw_;
    z_stream z_;
    bool zInit_ = false;
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    PutU32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    PutU32(out, uint32_t(crc32(0L, out.data() + start, uInt(size + 4))));
}

std::vector<uint8_t> Encode(const uint8_t* pixels, int width, int height, int bpp) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxEncodeDimension || height > kMaxEncodeDimension) {
        LogError("PNG: cannot encode a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels");
        return {};
    }
    const size_t stride = size_t(width) * size_t(bpp);
    const size_t rowBytes = stride + 1;

    // runEnd[y]: one past the run of all-zero rows starting at y (y itself when row y has pixels).
    std::vector<int> runEnd(size_t(height) + 1);
    runEnd[height] = height;
    for (int y = height - 1; y >= 0; --y) {
        runEnd[y] = RowIsZero(pixels + size_t(y) * stride, stride) ? runEnd[y + 1] : y;
    }

    std::vector<Piece> pieces;
    const int rowsPerPiece = int(std::max<size_t>(1, kPieceBytes / rowBytes));
    for (int y = 0; y < height;) {
        if (runEnd[y] - y >= kMinZeroRun) {
            pieces.push_back(MakePiece(y, runEnd[y], true));
            y = runEnd[y];
            continue;
        }
        int start = y;
        while (y < height && y - start < rowsPerPiece) {
            if (runEnd[y] > y) {
                if (runEnd[y] - y >= kMinZeroRun) break;
                y = runEnd[y];
            } else {
                ++y;
            }
        }
        pieces.push_back(MakePiece(start, y, false));
    }

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        PieceWorker worker(pixels, stride, bpp);
        for (;;) {
            size_t k = next.fetch_add(1);
            if (k >= pieces.size()) break;
            if (!worker.Run(pieces[k])) failed = true;
        }
    };
    unsigned threads = 1;
    if (stride * size_t(height) >= kThreadedBytes) {
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
        threads = std::min<unsigned>(threads, unsigned(pieces.size()));
    }
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the calling thread still does all the work left
        }
    }
    work();
    for (auto& t : helpers) t.join();
    if (failed) {
        LogError("PNG: compression failed");
        return {};
    }

    std::vector<uint8_t> stream;
    size_t total = 8;
    for (const Piece& p : pieces) total += p.out.size();
    stream.reserve(total);
    stream.push_back(0x78); // deflate, 32 KB window
    stream.push_back(0x5E); // "fast" level hint; the pair is a multiple of 31 as required
    uLong adler = 1;
    for (const Piece& p : pieces) {
        stream.insert(stream.end(), p.out.begin(), p.out.end());
        adler = adler32_combine(adler, p.adler, z_off_t(p.rawBytes));
    }
    stream.push_back(0x03); // empty final block with fixed codes
    stream.push_back(0x00);
    PutU32(stream, uint32_t(adler));

    std::vector<uint8_t> png;
    png.reserve(stream.size() + stream.size() / kIdatBytes * 12 + 64);
    png.insert(png.end(), kSignature, kSignature + 8);
    uint8_t ihdr[13];
    ihdr[0] = uint8_t(uint32_t(width) >> 24);
    ihdr[1] = uint8_t(uint32_t(width) >> 16);
    ihdr[2] = uint8_t(uint32_t(width) >> 8);
    ihdr[3] = uint8_t(width);
    ihdr[4] = uint8_t(uint32_t(height) >> 24);
    ihdr[5] = uint8_t(uint32_t(height) >> 16);
    ihdr[6] = uint8_t(uint32_t(height) >> 8);
    ihdr[7] = uint8_t(height);
    ihdr[8] = 8;                    // bits per channel
    ihdr[9] = bpp == 4 ? 6 : 2;     // RGBA or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filters, not interlaced
    PutChunk(png, "IHDR", ihdr, 13);
    for (size_t pos = 0; pos < stream.size(); pos += kIdatBytes) {
        PutChunk(png, "IDAT", stream.data() + pos, std::min(kIdatBytes, stream.size() - pos));
    }
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace

std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes, std::string_view source) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        LogError(Describe(source, "not a PNG file"));
        return std::nullopt;
    }
    SpngPtr ctx(spng_ctx_new(0));
    if (!ctx) {
        LogError(Describe(source, "cannot start the PNG decoder"));
        return std::nullopt;
    }
    spng_set_image_limits(ctx.get(), kMaxPngDimension, kMaxPngDimension);
    spng_set_chunk_limits(ctx.get(), 0x7FFFFFFF, kMaxChunkCache);
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

    spng_ihdr ihdr{};
    int err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err == SPNG_EUSER_WIDTH || err == SPNG_EUSER_HEIGHT) {
        LogError(Describe(source, "PNG too large (limit " + std::to_string(kMaxPngDimension) + " x " +
                                      std::to_string(kMaxPngDimension) + " pixels)"));
        return std::nullopt;
    }
    if (err != 0) {
        LogError(Describe(source, std::string("broken PNG header (") + spng_strerror(err) + ")"));
        return std::nullopt;
    }
    size_t size = 0;
    err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (err != 0) {
        LogError(Describe(source, std::string("unsupported PNG (") + spng_strerror(err) + ")"));
        return std::nullopt;
    }
    PngImage image;
    image.width = int(ihdr.width);
    image.height = int(ihdr.height);
    image.rgba.resize(size);
    err = spng_decode_image(ctx.get(), image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err != 0) {
        LogError(Describe(source, std::string("broken PNG data (") + spng_strerror(err) + ")"));
        return std::nullopt;
    }
    return image;
}

bool DecodePngInto(std::span<const uint8_t> bytes, Texture& texture, std::string_view source) {
    std::optional<PngImage> image = DecodePng(bytes, source);
    if (!image) return false;
    return texture.Assign(image->width, image->height, std::move(image->rgba));
}

std::shared_ptr<Texture> DecodePngTexture(std::span<const uint8_t> bytes, std::string_view source) {
    auto texture = std::make_shared<Texture>();
    if (!DecodePngInto(bytes, *texture, source)) return nullptr;
    return texture;
}

std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        LogError("PNG: cannot read " + path.string() + " (" + ec.message() + ")");
        return nullptr;
    }
    if (size > kMaxPngFileBytes) {
        LogError("PNG: " + path.string() + " is too large (" + std::to_string(size) + " bytes)");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        LogError("PNG: cannot read " + path.string());
        return nullptr;
    }
    return DecodePngTexture(bytes, path.string());
}

std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height) { return Encode(rgba, width, height, 4); }

std::vector<uint8_t> EncodePngRgb(const uint8_t* rgb, int width, int height) { return Encode(rgb, width, height, 3); }

bool SavePng(const Texture& texture, const std::filesystem::path& path) {
    std::vector<uint8_t> png = EncodePng(texture);
    if (png.empty()) {
        LogError("PNG: nothing written to " + path.string());
        return false;
    }
    return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

std::vector<uint8_t> ScaleRgba(const uint8_t* rgba, int width, int height, int factor) {
    if (!rgba || factor < 1 || factor > 8 || width <= 0 || height <= 0 || width > kMaxEncodeDimension / factor ||
        height > kMaxEncodeDimension / factor) {
        LogError("Screen capture: cannot scale " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels by " + std::to_string(factor));
        return {};
    }
    const size_t outStride = size_t(width) * size_t(factor) * 4;
    std::vector<uint8_t> out(outStride * size_t(height) * size_t(factor));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + size_t(y) * size_t(width) * 4;
        uint8_t* dst = out.data() + size_t(y) * size_t(factor) * outStride;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < factor; ++k) std::memcpy(dst + (size_t(x) * size_t(factor) + size_t(k)) * 4, src + size_t(x) * 4, 4);
        }
        for (int k = 1; k < factor; ++k) std::memcpy(dst + size_t(k) * outStride, dst, outStride);
    }
    return out;
}

std::vector<uint8_t> RgbFromRgba(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> out(count * 3);
    for (size_t i = 0; i < count; ++i) {
        out[i * 3] = rgba[i * 4];
        out[i * 3 + 1] = rgba[i * 4 + 1];
        out[i * 3 + 2] = rgba[i * 4 + 2];
    }
    return out;
}

} // namespace kap
