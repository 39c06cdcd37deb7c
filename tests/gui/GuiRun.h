#pragma once
// Runs of the real program in a window on a virtual X server (Xvfb), each on a copy of one screen
// of content/ with a stage direction (the object "Regie" with one animation) that calls what a
// reader would tap at set times, photographs the screen through its fader and ends the run.

#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "gui/GuiProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kap::test {

// A virtual X server for one test, ended with the test.
class XScreen {
public:
    XScreen() = default;
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    ~XScreen() {
        server_.Signal(SIGTERM);
        server_.Wait(std::chrono::seconds(5));
    }

    // Empty once the screen is up; otherwise why it is not, for the test's skip.
    std::string Start(int width, int height) {
        auto xvfb = FindProgram("Xvfb");
        if (!xvfb)
            return "Xvfb is not installed (Debian package xvfb)";
        auto display = StartXvfb(server_, *xvfb, log_ / "xvfb.log", width, height);
        if (!display)
            return "Xvfb did not start";
        display_ = *display;
        return {};
    }
    const std::string& Display() const { return display_; }

private:
    TempFolder log_;
    Child server_;
    std::string display_;
};

// The environment of the program in the window. Not leak-checked in the sanitizer build
// (docs/testing.md).
inline std::vector<std::string> WindowEnvironment(const std::string& display) {
    return {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
}

// One run of the program in its own folder: content/, data/ and kapitel.log.
struct GuiRun {
    std::string name;  // the screenshot is NAME.png in the data folder
    TempFolder folder;
    Child app;

    std::filesystem::path Data() const { return folder / "data"; }
    std::filesystem::path Content() const { return folder / "content"; }

    // Starts the program on `screen`, with the run's content and data and the options `more`.
    bool Start(const std::string& display, const std::string& screen, const std::vector<std::string>& more = {}) {
        std::vector<std::string> argv = {KAPITEL_EXE, "--content", Content().string(), "--screen", screen, "--lang",
                                         "de",        "--data-dir", Data().string(),  "--seconds", "60"};
        argv.insert(argv.end(), more.begin(), more.end());
        return app.Start(argv, folder / "kapitel.log", -1, -1, WindowEnvironment(display));
    }

    // The last lines of a file, for failure messages.
    static std::string Tail(const std::filesystem::path& file, std::size_t lines = 30) {
        std::ifstream in(file);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line);
        std::string text;
        for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
            text += all[i] + "\n";
        return text;
    }

    // Waits for the run to end and reads its screenshot, kept as PREFIX-NAME-xvfb.png in the
    // build folder, which must be `width` pixels wide.
    void WaitForShot(const std::string& prefix, int width, std::shared_ptr<Texture>& image) {
        using namespace std::chrono_literals;
        auto code = app.Wait(90s);
        ASSERT_TRUE(code.has_value()) << "did not end; see " << (folder / "kapitel.log");
        // The run's folder goes with the test, so a failure shows what the program printed.
        EXPECT_EQ(*code, 0) << Tail(folder / "kapitel.log");
        std::filesystem::path picture = Data() / (name + ".png");
        ASSERT_TRUE(std::filesystem::exists(picture)) << "no screenshot; the program's log:\n" << Tail(Data() / "log.txt");
        std::filesystem::copy_file(picture, std::filesystem::path(KAPITEL_GUI_OUT) / (prefix + "-" + name + "-xvfb.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(picture, std::ios::binary);
        image = DecodePngTexture(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), picture.string());
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->Width(), width);
    }
};

// ---- the copy of the screen

using Json = nlohmann::json;

inline Json& Named(Json& list, const std::string& name) {
    for (auto& o : list)
        if (o.value("name", "") == name)
            return o;
    throw std::runtime_error("no object " + name);
}

inline Json& ComponentOf(Json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type)
            return c;
    throw std::runtime_error("no component " + type);
}

// At `time`, `op` on `target`, a path below the root object `root`.
struct Cue {
    float time;
    std::string target;
    std::string op;
    Json arg;
    std::string root = "Canvas";
};

// The screenshot NAME.png and the end of the run a moment later, by the fader below `root`.
inline std::vector<Cue> ShotCues(float at, const std::string& name, const std::string& root = "Canvas") {
    return {{at, "FadeScreen", "FaderScript.MakeScreenshot", name + ".png", root},
            {at + 0.5f, "FadeScreen", "FaderScript.QuitGame", nullptr, root}};
}

// One stage direction per root object that has cues, each as long as its last cue or at least
// `minLength`.
inline void AddStageDirections(Json& roots, const std::vector<Cue>& cues, float minLength = 0) {
    std::map<std::string, std::pair<Json, float>> directions;
    for (const Cue& cue : cues) {
        Json e = {{"time", cue.time}, {"target", "../" + cue.target}, {"op", cue.op}};
        if (!cue.arg.is_null())
            e["arg"] = cue.arg;
        auto& [events, length] = directions[cue.root];
        if (events.is_null())
            events = Json::array();
        events.push_back(e);
        length = std::max({length, minLength, cue.time});
    }
    for (auto& [root, direction] : directions)
        Named(roots, root)["children"].push_back(
            {{"name", "Regie"},
             {"components",
              {{{"type", "Animation"},
                {"defaultState", "Ablauf"},
                {"states", {{{"name", "Ablauf"}, {"length", direction.second}, {"events", direction.first}}}}}}}});
}

// The screen of content/ as JSON, and its copy written into a run's content folder.
inline Json ReadScreen(const std::string& screen) {
    std::ifstream in(std::filesystem::path(KAPITEL_CONTENT_DIR) / "scenes" / (screen + ".json"));
    return Json::parse(in);
}
inline void SaveScreen(const Json& json, const std::string& screen, const std::filesystem::path& contentDir) {
    std::filesystem::create_directories(contentDir / "scenes");
    std::ofstream(contentDir / "scenes" / (screen + ".json")) << json.dump(1);
}

// ---- the reader's drawings

// A reader's drawing on the 2000 x 2000 board: strokes of chalk made of discs, one every
// `spacing` pixels along a line.
class Board {
public:
    explicit Board(float spacing = 6) : texture_(2000, 2000), spacing_(spacing) {}
    void Disc(float cx, float cy, float radius, Color32 chalk) {
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                if (std::hypot(float(x) - cx, float(y) - cy) <= radius)
                    texture_.SetPixel(x, y, chalk);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Color32 chalk) {
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
                float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                if (dx * dx + dy * dy <= 1)
                    texture_.SetPixel(x, y, chalk);
            }
    }
    void Line(float x0, float y0, float x1, float y1, Color32 chalk, float radius = 28) {
        int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / spacing_));
        for (int s = 0; s <= steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, chalk);
        }
    }
    void Path(const std::vector<std::pair<float, float>>& points, Color32 chalk, float radius = 28) {
        for (std::size_t k = 1; k < points.size(); ++k)
            Line(points[k - 1].first, points[k - 1].second, points[k].first, points[k].second, chalk, radius);
    }
    bool Save(const std::filesystem::path& file) const {
        std::filesystem::create_directories(file.parent_path());
        return SavePng(texture_, file);
    }

private:
    Texture texture_;
    float spacing_;
};

// ---- looking at the screenshot

// Pixels of the picture in a box (fractions of the width and height, from the top left) that
// satisfy `match`.
inline int Count(const Texture& t, float x0, float y0, float x1, float y1, const std::function<bool(Color32)>& match) {
    int n = 0;
    for (int y = static_cast<int>(y0 * t.Height()); y < static_cast<int>(y1 * t.Height()); ++y)
        for (int x = static_cast<int>(x0 * t.Width()); x < static_cast<int>(x1 * t.Width()); ++x)
            n += match(t.GetPixel(x, y));
    return n;
}

} // namespace kap::test
