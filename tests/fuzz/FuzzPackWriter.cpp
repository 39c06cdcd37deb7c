// The package writer of kapitel-pack on any content: what GzipWriter writes is one gzip member
// whose content, read back by zlib and by our own reader, is exactly what went in. The input is
// stretched to several compression blocks (copies of it, each with its bytes shifted by the copy's
// number), so that every block boundary joins two blocks; the first byte picks the threads and
// whether libdeflate or zlib deflates.

#include "GzipReader.h"
#include "GzipWriter.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Stretch(const uint8_t* data, size_t size) {
    constexpr size_t kTarget = 2 * kap::pack::GzipWriter::kBlockSize + 1000;
    std::string out;
    if (size == 0)
        return out;
    out.reserve(kTarget + size);
    for (unsigned copy = 0; out.size() < kTarget; ++copy) {
        size_t at = out.size();
        out.append(reinterpret_cast<const char*>(data), size);
        if (copy % 4 == 0)
            for (size_t i = at; i < out.size(); ++i)
                out[i] = static_cast<char>(out[i] + copy);
    }
    return out;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buf[65536];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        bytes.append(buf, static_cast<size_t>(n));
    return bytes;
}

// The content of the first gzip member; aborts unless it is the whole file.
std::string Gunzip(const std::string& gz) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + 15) != Z_OK)
        std::abort();
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    zs.avail_in = static_cast<uInt>(gz.size());
    int rc;
    do {
        char buf[65536];
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (rc == Z_OK);
    if (rc != Z_STREAM_END || zs.avail_in != 0)
        std::abort();
    inflateEnd(&zs);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap::pack;
    if (size == 0)
        return 0;
    int threads = 1 + (data[0] & 3);
    setenv("KAPITEL_PACK_DEFLATE", data[0] & 4 ? "zlib" : "libdeflate", 1);
    std::string content = Stretch(data + 1, size - 1);

    int fd = memfd_create("package", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    {
        GzipWriter writer(fd, threads);
        // Pieces of changing length, as files of a folder come.
        size_t at = 0;
        for (size_t piece = 1; at < content.size(); piece = piece * 7 % 100003 + 1) {
            size_t n = std::min(piece, content.size() - at);
            writer.Write(content.data() + at, n);
            at += n;
        }
        writer.Finish();
    }
    std::string package = ReadAll(fd);
    if (Gunzip(package) != content)
        std::abort();

    ::lseek(fd, 0, SEEK_SET);
    GzipReader reader(fd, content.size() + 1);
    std::string back(content.size() + 1, '\0');
    size_t n = reader.Read(back.data(), back.size());
    if (n != content.size() || back.compare(0, n, content) != 0 || !reader.AtEnd())
        std::abort();
    ::close(fd);
    return 0;
}
