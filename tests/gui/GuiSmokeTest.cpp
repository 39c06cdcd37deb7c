// Runs the real program in a window on a virtual X server (Xvfb), photographs the X screen with
// xwd and checks that the gallery is up: a picture that is not blank, with the light title
// "Gallery" in the top band over the dark background. Then the window is closed as a desktop
// would (SIGTERM becomes SDL's quit event) and the program must save and end cleanly. Skipped
// where Xvfb or xwd is missing. The screenshot is kept as gallery-xvfb.png in the build folder.
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "gui/XwdImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kap {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 450, kScreenHeight = 800;

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A child process that is ended (SIGKILL) and reaped if the test leaves early.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Output goes to `log`; `keepFd` stays open in the child; `env` entries replace or add.
    bool Start(const std::vector<std::string>& argv, const fs::path& log, int keepFd = -1, int closeFd = -1,
               const std::vector<std::string>& env = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (closeFd >= 0)
            posix_spawn_file_actions_addclose(&actions, closeFd);
        (void)keepFd;  // pipes are made without close-on-exec, so it is inherited as it is
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (auto& mine : env)
                if (entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1))
                    replaced = true;
            if (!replaced)
                envStrings.push_back(entry);
        }
        envStrings.insert(envStrings.end(), env.begin(), env.end());
        std::vector<char*> args, envp;
        for (auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : envStrings)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        int rc = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            pid_ = -1;
        return rc == 0;
    }

    // The exit status once the child ended within the time; nullopt while it runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        auto due = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= due)
                return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    void Signal(int sig) {
        if (pid_ > 0)
            kill(pid_, sig);
    }
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The title band (the canvas' top tenth, middle half): light letters on a dark ground, and
// nothing light at the left edge of the same band.
bool TitleStandsAtTheTop(const XwdImage& img, std::string& why) {
    int y0 = img.height * 3 / 100, y1 = img.height * 10 / 100;
    int light = 0, total = 0, lightAtEdge = 0;
    long luma = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = img.width / 4; x < img.width * 3 / 4; ++x) {
            int l = img.Luma(x, y);
            luma += l;
            ++total;
            light += l > 200;
        }
        for (int x = 0; x < img.width / 8; ++x)
            lightAtEdge += img.Luma(x, y) > 200;
    }
    double share = double(light) / total, mean = double(luma) / total;
    why = "light share " + std::to_string(share) + ", mean luma " + std::to_string(mean) + ", light at the edge " +
          std::to_string(lightAtEdge);
    return share > 0.05 && share < 0.6 && mean < 140 && lightAtEdge == 0;
}

size_t DistinctColours(const XwdImage& img) {
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2)
            colours.insert(uint32_t(img.R(x, y)) << 16 | uint32_t(img.G(x, y)) << 8 | img.B(x, y));
    return colours.size();
}

TEST(XwdImageTest, ReadsATrueColourDumpAndRefusesBrokenOnes) {
    // A 2 x 1 dump, most significant byte first, 0x00RRGGBB pixels.
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(v >> s));
    };
    uint32_t header[25] = {104, 7, 2, 24, 2, 1, 0, 1, 32, 1, 32, 32, 8, 4, 0xff0000, 0xff00, 0xff, 8, 0, 0, 2, 1, 0, 0, 0};
    for (uint32_t v : header)
        put(v);
    for (char c : std::string("win\0", 4))
        bytes.push_back(uint8_t(c));
    put(0x00ff8000);
    put(0x000000ff);
    XwdImage img;
    std::string error;
    ASSERT_TRUE(ParseXwd(bytes, img, error)) << error;
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(img.R(0, 0), 255);
    EXPECT_EQ(img.G(0, 0), 128);
    EXPECT_EQ(img.B(1, 0), 255);

    auto truncated = bytes;
    truncated.resize(truncated.size() - 3);
    EXPECT_FALSE(ParseXwd(truncated, img, error));
    EXPECT_EQ(error, "truncated");
    auto wrongVersion = bytes;
    wrongVersion[7] = 6;
    EXPECT_FALSE(ParseXwd(wrongVersion, img, error));
    EXPECT_FALSE(ParseXwd({1, 2, 3}, img, error));
}

TEST(GuiSmokeTest, TheGalleryOpensInAWindowShowsItsTitleAndClosesCleanly) {
    auto xvfb = FindProgram("Xvfb");
    auto xwd = FindProgram("xwd");
    if (!xvfb || !xwd)
        GTEST_SKIP() << "Xvfb or xwd is not installed (Debian packages xvfb, x11-apps)";

    fs::path out = KAPITEL_GUI_OUT;
    fs::path work = out / "gui-run";
    fs::remove_all(work);
    fs::create_directories(work);

    // The server picks a free display number and writes it to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    Child server;
    ASSERT_TRUE(server.Start({xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                              std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
                              "tcp", "-br"},
                             work / "xvfb.log", fds[1], fds[0]));
    close(fds[1]);
    std::string display;
    pollfd pfd{fds[0], POLLIN, 0};
    auto due = std::chrono::steady_clock::now() + 15s;
    while (display.find('\n') == std::string::npos && std::chrono::steady_clock::now() < due) {
        if (poll(&pfd, 1, 200) > 0) {
            char buf[32];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            display.append(buf, size_t(n));
        }
    }
    close(fds[0]);
    while (!display.empty() && (display.back() == '\n' || display.back() == '\r'))
        display.pop_back();
    if (display.empty())
        GTEST_SKIP() << "Xvfb did not start (see " << (work / "xvfb.log") << ")";
    display = ":" + display;

    fs::path dataDir = work / "data";
    Child app;
    // In the sanitizer build the window's run is not checked for leaks: SDL unloads the X11
    // libraries before the check, so what they keep cannot be told from a leak of ours (the
    // headless tests check the game's own code). Elsewhere the variable does nothing.
    ASSERT_TRUE(app.Start({KAPITEL_EXE, "--screen", "Gallery", "--data-dir", dataDir.string(), "--seconds", "60"},
                          work / "kapitel.log", -1, -1,
                          {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                           "ASAN_OPTIONS=detect_leaks=0"}));

    // Photograph the screen until the title shows (the window needs a moment to appear).
    XwdImage shot;
    std::string why = "no screenshot taken";
    bool up = false;
    due = std::chrono::steady_clock::now() + 30s;
    while (!up && std::chrono::steady_clock::now() < due) {
        std::this_thread::sleep_for(250ms);
        if (auto code = app.Wait(0ms))
            FAIL() << "kapitel ended early with status " << *code << " (see " << (work / "kapitel.log") << ")";
        fs::path dump = work / "screen.xwd";
        Child grab;
        ASSERT_TRUE(grab.Start({xwd->string(), "-root", "-silent", "-display", display, "-out", dump.string()},
                               work / "xwd.log"));
        auto code = grab.Wait(10s);
        if (!code || *code != 0)
            continue;
        std::string error;
        if (!ParseXwd(ReadAll(dump), shot, error)) {
            why = "unreadable dump: " + error;
            continue;
        }
        up = TitleStandsAtTheTop(shot, why) && DistinctColours(shot) > 64;
    }
    if (shot.width > 0) {
        Texture picture;
        picture.Assign(shot.width, shot.height, shot.rgba);
        SavePng(picture, out / "gallery-xvfb.png");
    }
    ASSERT_TRUE(up) << why << "; distinct colours " << (shot.width ? DistinctColours(shot) : 0)
                    << "; screenshot in " << (out / "gallery-xvfb.png");
    EXPECT_EQ(shot.width, kScreenWidth);
    EXPECT_EQ(shot.height, kScreenHeight);

    // Closing: SDL turns SIGTERM into its quit event; the program saves the settings and ends.
    app.Signal(SIGTERM);
    auto code = app.Wait(15s);
    ASSERT_TRUE(code.has_value()) << "kapitel did not end after SIGTERM";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(fs::exists(dataDir / "settings.sqlite3"));

    server.Signal(SIGTERM);
    server.Wait(5s);
}

// Without any display the program says so in one line and exits, instead of running invisibly on
// a driver that draws nowhere.
TEST(NoDisplay, TheProgramSaysSoInOneLineAndExits) {
    test::TempFolder dir;
    Child program;
    ASSERT_TRUE(program.Start({KAPITEL_EXE, "--data-dir", (dir / "data").string(), "--seconds", "30"}, dir / "out.txt",
                              -1, -1,
                              {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER=",
                               "SDL_AUDIODRIVER=dummy"}));
    std::optional<int> code = program.Wait(30s);
    ASSERT_TRUE(code) << "still running without a display";
    EXPECT_EQ(*code, 1);
    std::ifstream in(dir / "out.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

} // namespace
} // namespace kap
