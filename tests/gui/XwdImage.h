#pragma once
// Reads the X window dump files that `xwd` writes (format version 7, true-colour pixmaps), so the
// GUI test can look at a screenshot of the X screen without further tools.

#include <cstdint>
#include <string>
#include <vector>

namespace kap {

struct XwdImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first, alpha 255

    // 8-bit channels of a pixel.
    uint8_t R(int x, int y) const { return rgba[(size_t(y) * width + x) * 4]; }
    uint8_t G(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 1]; }
    uint8_t B(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 2]; }
    int Luma(int x, int y) const { return (R(x, y) * 299 + G(x, y) * 587 + B(x, y) * 114) / 1000; }
};

// False with a reason for anything but a complete ZPixmap dump of 24 or 32 bits per pixel.
bool ParseXwd(const std::vector<uint8_t>& bytes, XwdImage& out, std::string& error);

} // namespace kap
