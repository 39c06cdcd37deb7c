#include "authoring/LiveReload.h"

#include "engine/content/SceneLoader.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Utf8.h"
#include "story/CSVReader.h"
#include "story/Content_Script.h"
#include "story/StoryScript.h"

#include <regex>

namespace kap::authoring {

namespace fs = std::filesystem;

namespace {

Content_Script* StoryColumn(Engine& engine) {
    Object* column = engine.Find("Content");
    return column ? column->GetComponent<Content_Script>() : nullptr;
}

// The notice's card holds four lines: what is wrong in two, cut short where it is longer (the
// log has all of it), then that the story waits.
std::string NoticeText(const std::string& what, bool english) {
    constexpr std::size_t kLongest = 76;
    return Utf8::Shortened(what, kLongest) + "\n" +
           (english ? "The story waits until the file is fixed." : "Die Geschichte wartet, bis die Datei berichtigt ist.");
}

std::string WithoutPrefix(const std::string& line, const std::string& prefix) {
    return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

} // namespace

std::optional<ScriptProblem> EditedScriptProblem(const std::string& text, int line) {
    if (std::vector<int> unmatched = UnmatchedQuoteLines(text); !unmatched.empty())
        return ScriptProblem{unmatched.front(), "an unmatched double quote; the cells before it run together"};
    const std::vector<StoryRow> rows = CSVReader::Parse(text);
    const int last = static_cast<int>(rows.size()) - 1;
    if (last < 1)
        return ScriptProblem{0, "the script has no lines below its header"};
    if (!rows[1].count("Typ"))
        return ScriptProblem{0, "the header has no column \"Typ\""};
    if (line > last)
        return ScriptProblem{line, "the story stands at this line, and the script ends at line " + std::to_string(last)};
    return std::nullopt;
}

// The first look at once: what the screen has read so far is what later edits compare with.
LiveReload::LiveReload(Engine& engine) : engine_(engine) {
    engine.AddSystem(Phase::Input, this);
    Poll();
}

LiveReload::~LiveReload() { engine_.RemoveSystem(this); }

void LiveReload::Step(Engine& engine, Phase) {
    if (engine.Frame().time < nextPoll_)
        return;
    nextPoll_ = engine.Frame().time + interval_;
    Poll();
}

std::optional<LiveReload::Stamp> LiveReload::StampOf(const std::optional<fs::path>& path) {
    if (!path)
        return std::nullopt;
    std::error_code ec;
    Stamp stamp{*path, fs::last_write_time(*path, ec), 0};
    if (ec)
        return std::nullopt;
    stamp.size = fs::file_size(*path, ec);
    if (ec)
        return std::nullopt;
    return stamp;
}

void LiveReload::Poll() {
    Content_Script* story = StoryColumn(engine_);
    PollTemplates();
    PollScript(story);
    UpdateHold(story);
}

void LiveReload::PollScript(Content_Script* story) {
    if (!story || story->meinCSV.empty())
        return;
    const std::string key = "csv/" + story->meinCSV + ".csv";
    const std::optional<fs::path> path = engine_.resources.FindFile(key);
    // A new screen or chapter has just read its script: that is what later edits compare with.
    if (engine_.ScreenSerial() != screen_ || story->meinCSV != script_) {
        problems_.erase("csv/" + script_ + ".csv");
        screen_ = engine_.ScreenSerial();
        script_ = story->meinCSV;
        scriptStamp_ = StampOf(path);
        return;
    }
    const std::optional<Stamp> stamp = StampOf(path);
    if (stamp == scriptStamp_)
        return;
    scriptStamp_ = stamp;

    const std::optional<std::string> text = path ? ReadFile(*path) : std::nullopt;
    std::optional<ScriptProblem> problem;
    if (!path)
        problem = ScriptProblem{0, "the script is gone"};
    else if (!text)
        problem = ScriptProblem{0, "the script cannot be read"};
    else
        problem = EditedScriptProblem(*text, story->AktuelleZeile);
    if (problem) {
        const std::string where =
            script_ + (problem->line > 0 ? " line " + std::to_string(problem->line) : std::string()) + ": " + problem->what;
        const Problem found{"script error: " + where, where};
        if (problems_[key] != found)
            LogError(found.logged + " (" + (path ? path->string() : key) + "); the story waits until it is fixed");
        problems_[key] = found;
        return;
    }
    std::optional<std::vector<StoryRow>> rows = ReadStoryScript(engine_.resources, "CSV/" + script_);
    if (!rows)
        return;
    problems_.erase(key);
    LogInfo("watch: " + path->string() + " reloaded; the story goes on at line " + std::to_string(story->AktuelleZeile));
    // A story that an error stopped at this line tries it again, and shows the notice again if
    // it still fails.
    if (story->StoppedByError() && problems_.empty())
        story->HideNotice();
    story->ReloadScript(std::move(*rows));
}

void LiveReload::PollTemplates() {
    ResourceLoader& resources = engine_.resources;
    // A template seen for the first time was just loaded from its file as it is now.
    for (const std::string& name : resources.LoadedTemplateNames())
        if (!templateStamps_.count(name))
            templateStamps_[name] = StampOf(resources.TemplatePath(name));
    bool changed = false;
    for (auto& [name, known] : templateStamps_) {
        const std::optional<fs::path> path = resources.TemplatePath(name);
        const std::optional<Stamp> stamp = StampOf(path);
        if (stamp == known)
            continue;
        known = stamp;
        std::string error;
        bool logged = false;
        if (!path) {
            error = "content error: the template \"" + name + "\" is gone";
        } else {
            // The loader logs what is wrong; the first error is the one the notice shows.
            int sink = AddLogSink([&error](LogLevel level, std::string_view line) {
                if (level == LogLevel::Error && error.empty())
                    error = line;
            });
            int errors = 0;
            std::unique_ptr<Object> loaded = SceneLoader::LoadTemplateFile(*path, resources, &errors);
            RemoveLogSink(sink);
            logged = !error.empty();
            if (loaded && errors == 0)
                error.clear();
            else if (error.empty())
                error = "content error: " + path->string() + " does not load";
        }
        if (!error.empty()) {
            // The notice names the file without its folders.
            std::string shown = WithoutPrefix(error, "content error: ");
            if (path)
                shown = WithoutPrefix(shown, path->string() + ": ");
            // The JSON reader's own tag ("[json.exception.parse_error.101] ") tells an author nothing.
            shown = std::regex_replace(shown, std::regex(R"(\[json\.exception\.[a-z_]+\.[0-9]+\] )"), "");
            const Problem found{error, (path ? path->filename().string() + ": " : std::string()) + shown};
            if (problems_[name] != found) {
                if (logged)
                    LogInfo("watch: the story waits until " + path->string() + " is fixed");
                else
                    LogError(error + "; the story waits until it is fixed");
            }
            problems_[name] = found;
            continue;
        }
        problems_.erase(name);
        changed = true;
        LogInfo("watch: " + path->string() + " changed; the next element of \"" + name + "\" uses it");
    }
    // Templates hold copies of others, so all of them are loaded afresh.
    if (changed)
        resources.ForgetTemplates();
}

void LiveReload::UpdateHold(Content_Script* story) {
    if (!story)
        return;
    if (problems_.empty()) {
        if (held_ == story) {
            story->HideNotice();
            story->SetHeld(false);
        }
        held_ = nullptr;
        shown_.clear();
        return;
    }
    const std::string notice = NoticeText(problems_.begin()->second.shown, story->myTextField == "_EN");
    if (held_ == story && shown_ == notice)
        return;
    story->SetHeld(true);
    story->ShowNotice(notice);
    held_ = story;
    shown_ = notice;
}

void WatchContent(Engine& engine) {
    engine.Get<LiveReload>();
    LogInfo("watch: scripts and templates of the content folders are reloaded when they change");
}

} // namespace kap::authoring
