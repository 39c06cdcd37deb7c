// The directory packer: the package format byte by byte, round trips, other readers and writers
// of the format, and unpacking hostile packages.

#include "Zipper.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kap::test::ScopedEnv;
using kap::test::TempFolder;
using kap::Zipper::Program;

// A file that is missing or cannot be opened reads as an empty string, so tests that care about
// the difference check for existence separately.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates missing parent folders and replaces an existing file. The temporary stream is closed
// when the statement ends, so the bytes are there for a program started next.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below root with its content, by relative path.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    // Lets a target that was never created compare equal to an empty tree; the iterator below
    // would throw on it.
    if (!fs::exists(root))
        return files;
    // Empty folders leave no trace in the result. Linked folders are not entered, but a link to a
    // regular file counts as a file and is read through. The map sorts by path, so the order of
    // the directory listing does not matter.
    for (auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = Read(entry.path());
    return files;
}

// Everything below root, folders and links included.
std::vector<std::string> Entries(const fs::path& root) {
    std::vector<std::string> entries;
    // Unlike Tree, this throws when root does not exist. A link to a folder is listed but not
    // entered, so a link back to a parent cannot make it run forever.
    for (auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::string Gzip(const std::string& raw) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own;
    // 15 is the full 32 KiB window.
    deflateInit2(&zs, 6, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case, so the single deflate call with Z_FINISH completes
    // the stream and needs no loop.
    std::string out(deflateBound(&zs, raw.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the unused rest of the worst-case buffer off, leaving just the gzip member.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Inflates one gzip member; `consumed` is the number of compressed bytes it took.
std::string Gunzip(const std::string& gz, size_t* consumed = nullptr) {
    z_stream zs{};
    // 16 + 15 accepts a gzip wrapper and nothing else, so a bare zlib or deflate stream is an
    // error here.
    inflateInit2(&zs, 16 + 15);
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    zs.avail_in = static_cast<uInt>(gz.size());
    int rc;
    do {
        char buf[65536];
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        // The loop goes on while inflate reports Z_OK. It stops at the end of the member, on
        // damaged data, or with Z_BUF_ERROR when the input runs out early; only the first passes
        // the check below.
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    if (consumed)
        *consumed = zs.total_in;
    inflateEnd(&zs);
    return out;
}

std::string Le32(int32_t v) {
    std::string s(4, '\0');
    // Lowest byte first: 9 becomes 09 00 00 00. The conversion to unsigned makes a negative value
    // shift like any other, so -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
}

std::string Utf16(const std::u16string& units) {
    std::string s;
    // Writes each unit low byte first, with no byte order mark or terminator. Units are not
    // checked, which lets the hostile packages hold an unpaired surrogate.
    for (char16_t u : units) {
        s.push_back(static_cast<char>(u & 0xff));
        s.push_back(static_cast<char>(u >> 8));
    }
    return s;
}

std::string Record(const std::u16string& name, const std::string& data) {
    // The name's length counts UTF-16 units, not bytes, while the data's length counts bytes.
    // Record(u"a.txt", "a") is 4 + 10 + 4 + 1 = 19 bytes.
    return Le32(static_cast<int32_t>(name.size())) + Utf16(name) + Le32(static_cast<int32_t>(data.size())) + data;
}

struct Result {
    // -1 when the program did not end by a normal exit, for instance when a signal stopped it.
    int exitCode;
    std::string out, err;
};

Result RunPack(const fs::path& scratch, const std::vector<std::string>& args) {
    // Arguments are put in single quotes for the shell, so they must not contain a single quote
    // themselves.
    std::string command = "'" KAPITEL_PACK "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    // The scratch folder must exist before the call, since the shell opens both capture files
    // before the program starts.
    fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(command.c_str());
    // The value from std::system is a wait status, not an exit code, and has to be unpacked first.
    Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
    // The captures are removed once read, so tests that list the scratch folder afterwards see
    // what the packer left and nothing from this helper.
    fs::remove(out);
    fs::remove(err);
    return r;
}

std::string RandomBytes(size_t n, unsigned seed) {
    // The standard fixes the output of mt19937, so one seed gives the same bytes on every platform
    // and a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

TEST(PackFormat, RoundTripKeepsEveryFileAndDropsEmptyFolders) {
    TempFolder tmp;
    fs::path src = tmp / "src";
    std::string words;
    // The number cycles through 97 values, which makes roughly 476 kB of very repetitive text.
    for (int i = 0; i < 40000; ++i)
        words += "Baum " + std::to_string(i % 97) + " Ufo ";
    Write(src / "ufo.png", RandomBytes(300000, 1));  // incompressible, over several blocks
    Write(src / "story.txt", words);                  // compressible, over several blocks
    Write(src / "leer.txt", "");
    // The emoji lies outside the 16-bit range and takes two UTF-16 units, so the name's length in
    // the record differs from its count of characters.
    Write(src / "Grüße" / "Ünïcødé 🎮.txt", "ü");
    Write(src / "a" / "b" / "c" / "deep.bin", std::string(5, '\0'));
    // The format records files only, so a folder without any cannot come back; the test expects it
    // to be absent.
    fs::create_directories(src / "nothing" / "inside");

    Program::CompressDirectory(src, tmp / "p.kpk");
    Program::DecompressToDirectory(tmp / "p.kpk", tmp / "out");

    EXPECT_EQ(Tree(tmp / "out"), Tree(src));
    EXPECT_FALSE(fs::exists(tmp / "out" / "nothing"));
    // Names containing ".kpk-" mark files still being written; none may remain once unpacking has
    // returned.
    for (const std::string& entry : Entries(tmp / "out"))
        EXPECT_EQ(entry.find(".kpk-"), std::string::npos) << "temporary file left: " << entry;
    // Packing the same folder again gives the same bytes.
    Program::CompressDirectory(src, tmp / "q.kpk");
    EXPECT_EQ(Read(tmp / "p.kpk"), Read(tmp / "q.kpk"));
}

TEST(PackFormat, OneFileInASubfolderIsRecordedByteByByte) {
    TempFolder tmp;
    Write(tmp / "in" / "sub" / "a.png", "PNG!");
    // The bytes are spelled out instead of built with Record, so an error in that helper cannot
    // hide one in the packer. Explicit lengths are needed because the literals contain zero bytes,
    // at which a plain conversion would stop.
    std::string expected = std::string("\x09\0\0\0", 4) + std::string("s\0u\0b\0/\0a\0.\0p\0n\0g\0", 18) +
                           std::string("\x04\0\0\0", 4) + "PNG!";
    ASSERT_EQ(expected.size(), 4u + 18u + 4u + 4u);
    // A trailing slash on the source folder must not change the recorded name, which stays
    // relative to that folder.
    for (std::string folder : {(tmp / "in").string(), (tmp / "in").string() + "/"}) {
        Program::CompressDirectory(folder, tmp / "p.kpk");
        EXPECT_EQ(Gunzip(Read(tmp / "p.kpk")), expected) << folder;
    }
}

TEST(PackFormat, FilesAreOrderedFolderByFolderByteByByte) {
    TempFolder tmp;
    for (const char* name : {"b", "a-c", "a/z", "a/b", "B", "ä"})
        Write(tmp / "in" / name, name);
    std::vector<std::string> order;
    // The callback receives each path as it is packed, which shows the order without reading the
    // package.
    Program::CompressDirectory(tmp / "in", tmp / "p.kpk", [&](const std::string& path) { order.push_back(path); });
    // Names are compared one path component at a time. In a plain comparison "a-c" would come
    // before "a/b", since "-" is 2D and "/" is 2F; by component the folder "a" is a prefix of
    // "a-c" and goes first. The UTF-8 form of "ä" starts with C3 and sorts last.
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a/b", "a/z", "a-c", "b", "ä"}));
}

TEST(PackFormat, AnEmptyFolderPacksToAnEmptyStreamAndUnpacksToNothing) {
    TempFolder tmp;
    fs::create_directories(tmp / "empty" / "sub");
    Program::CompressDirectory(tmp / "empty", tmp / "p.kpk");
    // The package is still a complete gzip member, only with no content, so it unpacks without an
    // error and creates no target folder.
    EXPECT_EQ(Gunzip(Read(tmp / "p.kpk")), "");
    Program::DecompressToDirectory(tmp / "p.kpk", tmp / "out");
    EXPECT_FALSE(fs::exists(tmp / "out"));
}

TEST(PackFormat, GzipReadsOurPackageAsOneMember) {
    TempFolder tmp;
    // Blocks of every kind: stored (random), long runs, and text whose blocks end at every bit
    // position of their last byte, each joined to the next.
    std::mt19937 rng(7);
    std::string text;
    // The pseudo-random numbers and line ends vary the lengths of the compressed blocks, while the
    // fixed seed keeps the text the same in each run.
    while (text.size() < 1500000)
        text += "Tanne " + std::to_string(rng() % 5000) + (rng() % 3 ? " Ufo, " : "\n");
    Write(tmp / "in" / "big.bin", RandomBytes(700000, 2) + std::string(700000, 'x'));
    Write(tmp / "in" / "story.txt", text);
    Write(tmp / "in" / "small.txt", "hello");
    // Records must stand in the packer's order: big.bin, small.txt, story.txt.
    std::string expected = Record(u"big.bin", Read(tmp / "in" / "big.bin")) + Record(u"small.txt", "hello") +
                           Record(u"story.txt", text);
    ScopedEnv threads("KAPITEL_PACK_THREADS", "4");
    // Both compression engines have to give the same content, though their compressed bytes may
    // differ.
    for (const char* deflater : {"libdeflate", "zlib"}) {
        SCOPED_TRACE(deflater);
        ScopedEnv engine("KAPITEL_PACK_DEFLATE", deflater);
        Program::CompressDirectory(tmp / "in", tmp / "p.kpk");

        std::string package = Read(tmp / "p.kpk");
        size_t consumed = 0;
        std::string content = Gunzip(package, &consumed);
        // Gunzip stops at the end of the first member, so a package made of several members would
        // leave bytes unconsumed.
        EXPECT_EQ(consumed, package.size()) << "more than one gzip member";
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
        EXPECT_TRUE(content == expected) << "the content differs";

        // The gzip program is a reader independent of zlib's use in this test, and it must accept
        // the joined blocks as well.
        std::string command = "gzip -dc '" + (tmp / "p.kpk").string() + "' > '" + (tmp / "gunzipped").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(Read(tmp / "gunzipped") == content) << "gzip -d reads other bytes";
        // Within a per cent of a one-stream deflate at the same level.
        EXPECT_LT(double(package.size()), 1.01 * double(Gzip(expected).size()));
    }
}

TEST(PackFormat, APackageWrittenInPythonUnpacks) {
    TempFolder tmp;
    fs::path script = tmp / "writer.py";
    Write(script, R"(import gzip, struct, sys
def record(name, data):
    units = name.encode("utf-16-le")
    return struct.pack("<i", len(units) // 2) + units + struct.pack("<i", len(data)) + data
with gzip.open(sys.argv[1], "wb") as f:
    f.write(record("readme.txt", b"written elsewhere\n"))
    f.write(record("sub/\u00fcber/\U0001f333.bin", bytes(range(256)) * 3))
    f.write(record("empty", b""))
)");
    std::string command = "python3 '" + script.string() + "' '" + (tmp / "py.kpk").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    Result r = RunPack(tmp.Path(), {(tmp / "py.kpk").string(), (tmp / "out").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string bytes;
    // Mirrors bytes(range(256)) * 3 in the script: 768 bytes containing each byte value three
    // times, which would expose any text conversion.
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
    // The expected names are in UTF-8, although the package held them in UTF-16.
    EXPECT_EQ(Tree(tmp / "out"), (std::map<std::string, std::string>{
                                     {"empty", ""},
                                     {"readme.txt", "written elsewhere\n"},
                                     {"sub/über/🌳.bin", bytes},
                                 }));
    EXPECT_NE(r.out.find("Decompressing sub/über/🌳.bin..."), std::string::npos) << r.out;
}

TEST(PackConsole, UsageWrongArgumentsAndProgressLines) {
    TempFolder tmp;
    Write(tmp / "in" / "sub" / "a.png", "x");

    Result none = RunPack(tmp.Path(), {});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("usage: kapitel-pack FOLDER FILE"), std::string::npos) << none.err;
    EXPECT_EQ(RunPack(tmp.Path(), {"a", "b", "c"}).exitCode, 1);

    // The first argument is neither a folder to pack nor a package to unpack, so the program can
    // choose no direction and must report an error.
    Result wrong = RunPack(tmp.Path(), {(tmp / "missing").string(), (tmp / "x").string()});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("Wrong arguments"), std::string::npos) << wrong.err;

    // The same two-argument call packs when the first argument is a folder and unpacks when it is
    // a package.
    Result pack = RunPack(tmp.Path(), {(tmp / "in").string(), (tmp / "p.kpk").string()});
    EXPECT_EQ(pack.exitCode, 0) << pack.err;
    // An exact match also proves that no progress bar is written when the output goes to a file.
    EXPECT_EQ(pack.out, "Compressing sub/a.png...\n");
    Result unpack = RunPack(tmp.Path(), {(tmp / "p.kpk").string(), (tmp / "out").string()});
    EXPECT_EQ(unpack.exitCode, 0) << unpack.err;
    EXPECT_EQ(unpack.out, "Decompressing sub/a.png...\n");
    EXPECT_EQ(Read(tmp / "out" / "sub" / "a.png"), "x");
}

// Runs kapitel-pack with a pseudo-terminal as its standard output; returns what the terminal got,
// with the terminal's "\r\n" for each line end turned back into "\n".
Result RunPackOnATerminal(const std::vector<std::string>& args) {
    int master = -1;
    // The child gets the terminal as its standard input, output and error, so error messages
    // arrive in out as well and err stays empty.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv = {const_cast<char*>(KAPITEL_PACK)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit ends the child at once, so it cannot carry on as a
        // second copy of the test program or run its exit handlers.
        _exit(127);
    }
    Result r{-1, "", ""};
    // Without a child there is nothing to read or wait for; the exit code of -1 makes the caller's
    // check fail.
    if (pid < 0)
        return r;
    char buf[4096];
    // The output is drained before waiting: a child that fills the terminal's buffer would block,
    // and waitpid would then not return.
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)  // EIO once the program has ended
        r.out.append(buf, static_cast<size_t>(n));
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = std::regex_replace(r.out, std::regex("\r\n"), "\n");
    return r;
}

TEST(PackConsole, OnATerminalABigFolderGetsAProgressBarUnderItsLines) {
    TempFolder tmp;
    // Three files of 2 MiB are 6291456 bytes, shown as 6.3 MB in decimal units. The first letters
    // a, b and s serve as seeds and give each file different bytes, and random data keeps the
    // package about as large as its content.
    for (const char* name : {"a.bin", "b.bin", "sub/c.bin"})
        Write(tmp / "in" / name, RandomBytes(2 << 20, static_cast<unsigned>(name[0])));
    // The bar is drawn over with "\r", cleared with "\r ESC[K" before each line and at the end.
    const std::regex bar(R"(\r?\[[#-]{30}\] +[0-9]+%  [0-9.]+ of [0-9.]+ MB|\r\x1b\[K)");
    const std::regex full(R"(\[#{30}\] 100%  6\.3 of 6\.3 MB)");
    // The order matters: the second pair unpacks the package that the first one writes.
    for (auto [args, lines] :
         {std::pair{std::vector<std::string>{(tmp / "in").string(), (tmp / "p.kpk").string()},
                    "Compressing a.bin...\nCompressing b.bin...\nCompressing sub/c.bin...\n"},
          std::pair{std::vector<std::string>{(tmp / "p.kpk").string(), (tmp / "out").string()},
                    "Decompressing a.bin...\nDecompressing b.bin...\nDecompressing sub/c.bin...\n"}}) {
        SCOPED_TRACE(args[0]);
        Result r = RunPackOnATerminal(args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_TRUE(std::regex_search(r.out, full)) << r.out;
        // With each drawing and clearing of the bar removed, exactly the progress lines must
        // remain, so a bar cannot split a line or leave anything behind.
        EXPECT_EQ(std::regex_replace(r.out, bar, ""), lines) << r.out;
    }
    EXPECT_EQ(Tree(tmp / "out"), Tree(tmp / "in"));
}

TEST(PackConsole, AFailedPackKeepsTheOldPackage) {
    TempFolder tmp;
    Write(tmp / "in" / "good.txt", "good");
    Program::CompressDirectory(tmp / "in", tmp / "p.kpk");
    std::string old = Read(tmp / "p.kpk");
    // The byte FF cannot occur in UTF-8, so this name has no UTF-16 form to record and packing has
    // to fail.
    Write(tmp / "in" / std::string("bad\xff.txt"), "not UTF-8");

    Result r = RunPack(tmp.Path(), {(tmp / "in").string(), (tmp / "p.kpk").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not valid UTF-8"), std::string::npos) << r.err;
    // The failed run was told to write to the same path; the earlier package must survive byte for
    // byte.
    EXPECT_EQ(Read(tmp / "p.kpk"), old);
    // The complete listing shows that no half-written package stays beside the old one.
    EXPECT_EQ(Entries(tmp.Path()), (std::vector<std::string>{"in", "in/bad\xff.txt", "in/good.txt", "p.kpk"}));
}

TEST(PackConsole, LinksAreSkippedAndThePackageDoesNotPackItself) {
    TempFolder tmp;
    Write(tmp / "secret.txt", "outside");
    Write(tmp / "in" / "a.txt", "a");
    fs::create_symlink(tmp / "secret.txt", tmp / "in" / "link.txt");
    // Points back to the folder that contains "in"; a packer that followed it would go round
    // without end and also pick up secret.txt.
    fs::create_directory_symlink(tmp.Path(), tmp / "in" / "loop");

    // The first run puts the package inside the folder being packed. The second run then finds it
    // there and must leave it out, which the single line of output and the single record confirm.
    RunPack(tmp.Path(), {(tmp / "in").string(), (tmp / "in" / "p.kpk").string()});
    Result second = RunPack(tmp.Path(), {(tmp / "in").string(), (tmp / "in" / "p.kpk").string()});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("skipped the symbolic link link.txt"), std::string::npos) << second.err;
    EXPECT_EQ(second.out, "Compressing a.txt...\n");
    EXPECT_EQ(Gunzip(Read(tmp / "in" / "p.kpk")), Record(u"a.txt", "a"));
}

// ---- hostile packages

struct Hostile {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string package;       // the whole file
    const char* error;         // part of the message
    const char* limit = nullptr;  // KAPITEL_PACK_LIMIT for the run
};

// GoogleTest calls this to show a parameter; without it the struct would be printed as raw bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

// An intact package with one small file, the starting point for cases that damage or extend it.
std::string Valid() { return Gzip(Record(u"ok.txt", "fine")); }

std::vector<Hostile> HostilePackages() {
    std::string twoFiles = Gzip(Record(u"first.txt", "1") + Record(u"second.txt", std::string(5000, 's')));
    std::string badCrc = Valid();
    // The last eight bytes of a gzip member are the checksum and the length, four bytes each. The
    // sixth from the end lies in the checksum, and XOR with a non-zero value is sure to change it.
    badCrc[badCrc.size() - 6] ^= 0x55;
    // 20 MiB of zeros shrink to roughly a thousandth, so the package is small while its content
    // far exceeds the limit of 1048576 bytes.
    std::string twenty(20 << 20, '\0');
    // The groups are unusable names, impossible lengths, content beyond the limit, records that
    // end early inside a valid gzip stream, and damage to the stream itself. OversizedDataLength
    // keeps the first six bytes of a record, the name's length and "a", and then announces
    // 2147483647 bytes of data.
    return {
        {"AbsoluteName", Gzip(Record(u"/escaped.txt", "x")), "absolute file name"},
        {"ParentFolder", Gzip(Record(u"../escaped.txt", "x")), "contains \"..\""},
        {"ParentDeeper", Gzip(Record(u"a/../../escaped.txt", "x")), "contains \"..\""},
        {"CurrentFolder", Gzip(Record(u"./escaped.txt", "x")), "contains \".\""},
        {"Backslash", Gzip(Record(u"..\\escaped.txt", "x")), "backslash"},
        {"Nul", Gzip(Record(std::u16string(u"a\0b", 3), "x")), "NUL"},
        {"EmptyName", Gzip(Record(u"", "x")), "empty name"},
        {"EmptyComponent", Gzip(Record(u"a//b", "x")), "empty folder or file name"},
        {"TrailingSlash", Gzip(Record(u"a/", "x")), "empty folder or file name"},
        {"LoneSurrogate", Gzip(Record(std::u16string(1, char16_t(0xD800)) + u"x", "x")), "lone surrogate"},
        {"NegativeNameLength", Gzip(Le32(-1) + "xx"), "negative name length"},
        {"OversizedNameLength", Gzip(Le32(0x7fffffff) + "xx"), "more than the 4096 allowed"},
        {"NegativeDataLength", Gzip(Le32(1) + Utf16(u"a") + Le32(-5)), "negative data length"},
        {"OversizedDataLength", Gzip(Record(u"a", "") .substr(0, 6) + Le32(0x7fffffff) + "abc"),
         "more than 1048576 bytes", "1048576"},
        {"GzipBomb", Gzip(Record(u"zeros.bin", twenty)), "more than 1048576 bytes", "1048576"},
        {"BombOfManyFiles", Gzip([] {
             std::string s;
             // No single file is large, but 300 times 8000 bytes is 2.4 MB, so the limit has to
             // count across files. The names repeat after 26, so counting just what remains on
             // disk would find at most 208000 bytes.
             for (int i = 0; i < 300; ++i) s += Record(u"f" + std::u16string(1, char16_t(u'a' + i % 26)), std::string(8000, 'z'));
             return s;
         }()),
         "more than 1048576 bytes", "1048576"},
        {"CutInNameLength", Gzip(std::string("\x05\0", 2)), "cut short in the name length"},
        {"CutInName", Gzip(Le32(5) + Utf16(u"ab")), "cut short in the name"},
        {"CutInDataLength", Gzip(Le32(1) + Utf16(u"a") + "\x01"), "cut short in the data length"},
        {"CutInData", Gzip(Le32(5) + Utf16(u"a.txt") + Le32(100) + "only ten b"), "cut short in the middle of a.txt"},
        {"StreamWithoutTrailer", twoFiles.substr(0, twoFiles.size() - 8), "cut short"},
        {"StreamCutInTheMiddle", twoFiles.substr(0, twoFiles.size() / 2), "cut short"},
        {"WrongChecksum", badCrc, "damaged"},
        {"NotGzip", "just some text, no package\n", "not gzip-compressed"},
        {"EmptyFile", "", "empty"},
        {"GarbageAfterTheEnd", Valid() + "garbage", "unexpected data after its end"},
    };
}

// The instantiation below names this suite Packer/HostilePackage, which keeps it apart from the
// plain tests that use HostilePackage as their suite name.
class HostilePackage : public testing::TestWithParam<Hostile> {};

TEST_P(HostilePackage, IsRefusedWithoutWritingOutsideTheTarget) {
    const Hostile& c = GetParam();
    TempFolder tmp;
    fs::path target = tmp / "target";
    Write(tmp / "package.kpk", c.package);
    // Set before the run because the program is a child process and takes the limit from its
    // environment.
    ScopedEnv limit("KAPITEL_PACK_LIMIT", c.limit);

    Result r = RunPack(tmp.Path(), {(tmp / "package.kpk").string(), target.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // The first line break must be the last character, so the error is one complete line.
    EXPECT_EQ(r.err.find("\n"), r.err.size() - 1) << "one line: " << r.err;
    for (const std::string& entry : Entries(tmp.Path())) {
        // The target folder itself may or may not exist after a refusal. The rfind from position 0
        // tests whether the entry starts with "target/".
        EXPECT_TRUE(entry == "package.kpk" || entry == "target" || entry.rfind("target/", 0) == 0)
            << "written outside the target: " << entry;
        EXPECT_EQ(entry.find(".kpk-"), std::string::npos) << "temporary file left: " << entry;
    }
    // Nothing beyond the limit reached the disk.
    uint64_t written = 0;
    for (auto& [path, bytes] : Tree(target))
        written += bytes.size();
    // Applies to each case, including those that set no limit, since their content is small
    // anyway.
    EXPECT_LE(written, 1u << 20);
}

// The generator names each test after its case, so a failure shows the kind of package instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Packer, HostilePackage, testing::ValuesIn(HostilePackages()),
                         [](const testing::TestParamInfo<Hostile>& info) { return info.param.name; });

TEST(HostilePackage, ASymbolicLinkInTheTargetIsNotFollowed) {
    TempFolder tmp;
    fs::path target = tmp / "target";
    Write(tmp / "elsewhere" / "keep.txt", "keep");
    Write(tmp / "victim.txt", "victim");
    fs::create_directories(target);
    // Both links sit in the target before unpacking starts: one stands for a folder on the way to
    // a file, the other for the file itself.
    fs::create_directory_symlink(tmp / "elsewhere", target / "folder");
    fs::create_symlink(tmp / "victim.txt", target / "file.txt");

    // The three cases are a new file beyond the linked folder, an existing file beyond it, and a
    // link in the place of the file to be written.
    for (auto [name, error] : {std::pair{u"folder/new.txt", "folder is a symbolic link"},
                               std::pair{u"folder/keep.txt", "folder is a symbolic link"},
                               std::pair{u"file.txt", "a symbolic link stands at its place"}}) {
        Write(tmp / "package.kpk", Gzip(Record(name, "overwritten")));
        Result r = RunPack(tmp.Path(), {(tmp / "package.kpk").string(), target.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(error), std::string::npos) << r.err;
    }
    EXPECT_EQ(Tree(tmp / "elsewhere"), (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
    EXPECT_EQ(Read(tmp / "victim.txt"), "victim");
    // The link must still be a link: refusing means leaving it alone, not replacing it with a
    // regular file.
    EXPECT_TRUE(fs::is_symlink(target / "file.txt"));
}

TEST(HostilePackage, FilesBeforeTheFaultStayWholeAndTheBrokenOneIsNotLeft) {
    TempFolder tmp;
    fs::path target = tmp / "target";
    Write(target / "b.txt", "old b");
    // The gzip stream is intact; the fault is in the second record, which announces 1000 bytes and
    // brings 10. It shows up only after a.txt has been completed.
    Write(tmp / "package.kpk",
          Gzip(Record(u"a.txt", "complete") + Le32(5) + Utf16(u"b.txt") + Le32(1000) + std::string(10, 'b')));
    EXPECT_THROW(Program::DecompressToDirectory(tmp / "package.kpk", target), kap::pack::PackError);
    // b.txt keeps its old content, so new data may not reach the final name before it is complete.
    // Comparing the whole tree also rules out a leftover partial file.
    EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"a.txt", "complete"}, {"b.txt", "old b"}}));
}

} // namespace
