#pragma once
// One gzip member made and read with zlib, for the tests and fuzz targets of the packer: packages
// built by hand and the content of the packer's own ones.

#include <zlib.h>

#include <cstddef>
#include <optional>
#include <string>

namespace kap::test {

// `raw` as one gzip member, at zlib level `level`.
inline std::string Gzip(const std::string& raw, int level) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, raw.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The content of the first gzip member of `gz`, or nothing where that member does not end;
// `consumed` is the number of compressed bytes it took.
inline std::optional<std::string> Gunzip(const std::string& gz, std::size_t* consumed = nullptr) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + 15) != Z_OK)
        return std::nullopt;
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
    if (consumed)
        *consumed = zs.total_in;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace kap::test
