// Turns a seed folder of tests/fuzz/corpus into the inputs a fuzz target reads: the repository
// keeps text only, so binary seeds are written as hexadecimal ("NAME.hex": hex digits, blanks and
// line breaks ignored, "#" comment lines) and become NAME here. Other files are copied as they are.
//
//   kap_fuzz_seeds SEED_FOLDER OUT_FOLDER    writes the inputs into OUT_FOLDER
//   kap_fuzz_seeds --hex FILE                prints FILE as a .hex seed (to keep a found crash)

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

static int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static bool FromHex(const std::string& text, std::string& out, std::string& why) {
    std::istringstream lines(text);
    std::string line;
    int high = -1;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        for (char c : line) {
            if (c == ' ' || c == '\t' || c == '\r')
                continue;
            int d = Digit(c);
            if (d < 0) {
                why = std::string("not a hex digit: '") + c + "'";
                return false;
            }
            if (high < 0) {
                high = d;
            } else {
                out.push_back(static_cast<char>(high * 16 + d));
                high = -1;
            }
        }
    }
    if (high >= 0) {
        why = "an odd number of hex digits";
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--hex") {
        std::string bytes = ReadAll(argv[2]);
        std::printf("# %s\n", fs::path(argv[2]).filename().c_str());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            std::printf("%02x%s", static_cast<unsigned char>(bytes[i]), (i % 32 == 31 || i + 1 == bytes.size()) ? "\n" : "");
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: kap_fuzz_seeds SEED_FOLDER OUT_FOLDER | --hex FILE\n";
        return 64;
    }
    std::error_code ec;
    fs::create_directories(argv[2], ec);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        if (!entry.is_regular_file())
            continue;
        const fs::path& in = entry.path();
        std::string bytes = ReadAll(in);
        fs::path out = fs::path(argv[2]) / in.filename();
        if (in.extension() == ".hex") {
            std::string binary, why;
            if (!FromHex(bytes, binary, why)) {
                std::cerr << in.string() << ": " << why << "\n";
                return 1;
            }
            bytes = std::move(binary);
            out.replace_extension();
        }
        std::ofstream(out, std::ios::binary) << bytes;
        ++count;
    }
    std::cout << count << " seeds from " << argv[1] << "\n";
    return 0;
}
