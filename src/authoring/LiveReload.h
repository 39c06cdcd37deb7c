#pragma once
// kapitel --watch: live reload for authors. Every half second of play it looks at the files the
// story screen uses: the running story script and the object templates loaded so far, as the
// content folders resolve them (a file that starts to shadow another in an earlier --content
// folder counts as a change too). Their time stamps and sizes are compared; looking costs a few
// dozen stat calls, so polling is simpler than an event API and works the same in headless runs.
//
// - An edited script replaces the running one's lines; the story goes on at its current line,
//   so the next placement uses the new text. What is placed stays, and the slot is not touched.
// - An edited template is loaded afresh by the next placement that uses it.
// - An edit that does not check out (a script that does not read as one, or that no longer has
//   the line the story stands at; a template that does not load) is logged ("script error: ..."
//   or "content error: ...") and shown on the story screen's notice, and the story waits. Once
//   every broken file is fixed the notice goes and the story goes on.

#include "engine/scene/Engine.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kap {
class Content_Script;
}

namespace kap::authoring {

// Why an edited script cannot go on at `line`, at its line (0 for the file as a whole); nothing
// when it can.
struct ScriptProblem {
    int line = 0;
    std::string what;
};
std::optional<ScriptProblem> EditedScriptProblem(const std::string& text, int line);

class LiveReload : public EngineExtension, public FrameSystem {
public:
    explicit LiveReload(Engine& engine);
    ~LiveReload() override;

    // Seconds of play between two looks (0.5 unless a test wants it sooner).
    void SetInterval(double seconds) { interval_ = seconds; }
    void Step(Engine& engine, Phase phase) override;
    // One look at the files now.
    void Poll();

    // What holds the story: the broken files ("csv/NAME.csv", a template's name) with the log
    // line and the shorter text of the notice (the card has room for a few lines).
    struct Problem {
        std::string logged;
        std::string shown;
        bool operator==(const Problem&) const = default;
    };
    const std::map<std::string, Problem>& Problems() const { return problems_; }

private:
    struct Stamp {
        std::filesystem::path path;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> StampOf(const std::optional<std::filesystem::path>& path);

    void PollScript(Content_Script* story);
    void PollTemplates();
    // Holds the story with the notice while there are problems, and lets it go on once there
    // are none.
    void UpdateHold(Content_Script* story);

    Engine& engine_;
    double interval_ = 0.5;
    double nextPoll_ = 0;
    // The story screen and script the script stamp belongs to; a new screen or chapter starts afresh.
    std::uint64_t screen_ = 0;
    std::string script_;
    std::optional<Stamp> scriptStamp_;
    std::map<std::string, std::optional<Stamp>> templateStamps_;
    std::map<std::string, Problem> problems_;
    // The story screen this holds, and the notice text it shows.
    Ref<Content_Script> held_;
    std::string shown_;
};

// Installs live reload on the app's engine (--watch).
void WatchContent(Engine& engine);

} // namespace kap::authoring
