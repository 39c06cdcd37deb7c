// Live reload (--watch) on the real story screen: an author edits files of the content folder
// while the story runs headless, and the story picks the edit up at its next placement, or waits
// with a notice while the edit is broken.
#include "authoring/LiveReload.h"
#include "story/SaveKeys.h"
#include "story_screen/StoryScreenRun.h"

#include <nlohmann/json.hpp>

namespace kap::test {
namespace {

// Each test writes a script, starts it through StartWatched, then rewrites files on disk and steps
// frames until the watcher has looked again. What the reader sees is checked through the column
// and the notice, what is saved through the store.
class LiveReloadTest : public StoryScreenRun {
protected:
    // The story screen on the script, watched as --watch watches it, a look every 0.1 s.
    authoring::LiveReload& StartWatched(const std::string& script) {
        // The watcher is fetched from the running engine, so the screen has to be started first.
        Start(script);
        auto& watch = E().Get<authoring::LiveReload>();
        // With a look every 0.1 s, the waits of 0.2 and 0.3 s in the tests span at least one look.
        watch.SetInterval(0.1);
        return watch;
    }

    // Null while no notice is up, which the tests take as the sign that the story is not held.
    Object* Notice() { return Active("SkriptFehlt"); }
    // Each step passes a missing object on as null, so without a notice the text is empty and the
    // expectation fails instead of crashing.
    std::string NoticeText() {
        Object* hint = Notice() ? Notice()->FindChild("Hinweis") : nullptr;
        Text* label = hint ? hint->GetComponentInChildren<Text>() : nullptr;
        return label ? label->GetText() : std::string();
    }
};

// Both languages get the same text. `next` is a story line, counted from 1 without the header.
Line Standard(const std::string& text, int next) {
    return {{"Typ", "standard"}, {"Text", text}, {"Text_EN", text}, {"Folgetext", std::to_string(next)}};
}

// Both answers lead to `next`, so the choice changes only the keyword kept, not the way. The
// keyword is also the button's label: choosing "unten" shows "unten" in the transcript and adds it
// to myData1. A decision whose `next` is its own line gives a script an end where the story rests.
Line Decision(const std::string& question, const std::string& a, const std::string& b, int next) {
    const std::string n = std::to_string(next);
    return {{"Typ", "entscheidung"}, {"Text", question}, {"Text_EN", question}, {"Folgetext", n}, {"Folgetext1", n},
            {"Folgetext2", n}, {"Variable1", a}, {"Variable2", b}, {"Entscheidung1", a}, {"Entscheidung1_EN", a},
            {"Entscheidung2", b}, {"Entscheidung2_EN", b}};
}

TEST_F(LiveReloadTest, AnEditedLineShowsItsNewTextAtItsPlacementAndWhatIsPlacedAndSavedStays) {
    auto script = [](const std::string& three, const std::string& five) {
        return std::vector<Line>{Standard("Eins.", 2),          Decision("Links oder rechts?", "links", "rechts", 3),
                                 Standard(three, 4),            Decision("Oben oder unten?", "oben", "unten", 5),
                                 Standard(five, 6),             Decision("Noch einmal?", "ja", "nein", 6)};
    };
    WriteScript("Probe", script("Drei.", "Fünf."));
    StartWatched("Probe");
    Answer(1);
    ASSERT_TRUE(WaitFor("Oben oder unten?"));
    // Taken before the edit, to show afterwards that the reload itself touches neither the resume
    // line nor the keywords.
    const int resume = Store().GetInt(SaveKeys::ResumeLine(1), -1);
    const std::string keywords = Store().GetString("myData1");

    // A text already placed and one still to come are rewritten.
    LogCapture log;
    WriteScript("Probe", script("Drei, umgeschrieben.", "Fünf, frisch geschrieben."));
    StepFor(0.3);
    EXPECT_TRUE(log.Contains("Probe.csv reloaded; the story goes on at line 5")) << log.Text();
    EXPECT_EQ(Store().GetInt(SaveKeys::ResumeLine(1), -1), resume);
    EXPECT_EQ(Store().GetString("myData1"), keywords);

    // The buttons were placed before the reload and must still work after it.
    Answer(2);
    ASSERT_TRUE(WaitFor("Fünf, frisch geschrieben.")) << ::testing::PrintToString(Column());
    EXPECT_TRUE(Shows("Drei.")) << "the placed column stays as it was read";
    EXPECT_FALSE(Shows("Drei, umgeschrieben."));
    EXPECT_NE(Transcript().find("Drei.\nOben oder unten?\nunten\nFünf, frisch geschrieben.\n"), std::string::npos)
        << Transcript();
    EXPECT_EQ(Store().GetString("myData1"), "|links|unten|");
    EXPECT_EQ(Notice(), nullptr);
}

// The standard bubble with one more child, so its copies show which template placed them.
std::string MarkedStandardTemplate() {
    // Read from the shipped content, not from the test's folder, where the copy is broken when
    // this is called.
    std::ifstream in(std::filesystem::path(KAPITEL_CONTENT_DIR) / "ui" / "standard.json");
    nlohmann::json templ = nlohmann::json::parse(in);
    templ["children"].push_back({{"name", "Frisch"}, {"rect", {{"size", {1, 1}}}}});
    return templ.dump(1);
}

TEST_F(LiveReloadTest, ABrokenEditHoldsTheStoryWithANoticeUntilItIsFixed) {
    const std::vector<Line> before = {Standard("Eins.", 2), Standard("Zwei.", 3), Decision("Fertig?", "ja", "nein", 3)};
    const std::vector<Line> fixed = {Standard("Eins.", 2), Standard("Zwei, berichtigt.", 3), Decision("Fertig?", "ja", "nein", 3)};
    // One way to break a file and mend it again. `error` has to appear in the log, while `shown`
    // is how the notice begins.
    struct Case {
        const char* edit;
        std::function<void(LiveReloadTest&)> breakIt;
        std::string error;
        // The notice's shorter text, then that the story waits.
        std::string shown;
        std::function<void(LiveReloadTest&)> fixIt;
        // Shown once it is fixed, and whether the element's template is the edited one.
        std::string next;
        bool markedTemplate;
    };
    // Holds `fixed` by reference, so `fixed` has to outlive the cases that call this.
    auto writeFixed = [&](LiveReloadTest& t) { t.WriteScript("Probe", fixed); };
    const std::vector<Case> cases = {
        {"an unmatched quote",
         [](LiveReloadTest& t) {
             t.WriteRaw("Probe", ScriptCsv({Standard("Eins.", 2)}) + "\"standard\";\"Zwei.;\"3\"\n");
         },
         "script error: Probe line 2: an unmatched double quote; the cells before it run together",
         "Probe line 2: an unmatched double quote; the cells before it run together\n", writeFixed,
         "Zwei, berichtigt.", false},
        {"the script cut short above the current line",
         [](LiveReloadTest& t) { t.WriteScript("Probe", {Standard("Eins.", 2)}); },
         "script error: Probe line 2: the story stands at this line, and the script ends at line 1",
         "Probe line 2: the story stands at this line, and the script ends at line 1\n", writeFixed,
         "Zwei, berichtigt.", false},
        {"a header without Typ",
         [](LiveReloadTest& t) { t.WriteRaw("Probe", "Art;Text\n\"standard\";\"Eins.\"\n"); },
         "script error: Probe: the header has no column \"Typ\"", "Probe: the header has no column \"Typ\"\n",
         writeFixed, "Zwei, berichtigt.", false},
        {"a template that is no JSON",
         [](LiveReloadTest& t) { t.WriteTemplate("standard", "{\"name\": \"standard\", "); },
         "content error: ", "standard.json: broken JSON: parse error at line 1, column 22",
         [](LiveReloadTest& t) { t.WriteTemplate("standard", MarkedStandardTemplate()); }, "Zwei.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // Driver and app of the case before are dropped before the folder is replaced, so no case
        // inherits broken files, a saved position or a running watcher.
        driver.reset();
        app.reset();
        NewFolder();
        WriteScript("Probe", before);
        authoring::LiveReload& watch = StartWatched("Probe");
        ASSERT_TRUE(WaitFor("Eins."));

        // Broken while the story waits to place line 2.
        LogCapture log;
        c.breakIt(*this);
        StepFor(0.2);
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        EXPECT_TRUE(log.Contains("the story waits until")) << log.Text();
        ASSERT_NE(Notice(), nullptr);
        EXPECT_TRUE(NoticeText().starts_with(c.shown)) << NoticeText();
        EXPECT_TRUE(NoticeText().ends_with("\nDie Geschichte wartet, bis die Datei berichtigt ist.")) << NoticeText();
        // size() counts bytes, so an umlaut in UTF-8 counts twice.
        EXPECT_LE(NoticeText().size(), 160u) << "room on the card";
        StepFor(3);
        EXPECT_EQ(Column(), std::vector<std::string>{"Eins."}) << "the story waits";
        // Some thirty looks have passed by now, and the same fault is still listed once.
        EXPECT_EQ(watch.Problems().size(), 1u);

        c.fixIt(*this);
        ASSERT_TRUE(WaitFor(c.next, 5)) << ::testing::PrintToString(Column());
        EXPECT_EQ(Notice(), nullptr);
        EXPECT_TRUE(watch.Problems().empty());
        EXPECT_EQ(Active("Frisch") != nullptr, c.markedTemplate);
        EXPECT_TRUE(WaitFor("Fertig?"));
    }
}

TEST_F(LiveReloadTest, ALineThatAScriptErrorStoppedIsTriedAgainOnceTheScriptIsSaved) {
    WriteScript("Probe", {Standard("Eins.", 2), {{"Typ", "gibtsnicht"}, {"Text", "Zwei."}, {"Folgetext", "3"}},
                          Decision("Fertig?", "ja", "nein", 3)});
    StartWatched("Probe");
    ASSERT_TRUE(StepUntil([&] { return Notice() != nullptr; }, 5)) << "the unknown Typ stops the story";
    WriteScript("Probe", {Standard("Eins.", 2), Standard("Zwei.", 3), Decision("Fertig?", "ja", "nein", 3)});
    ASSERT_TRUE(WaitFor("Zwei.", 3)) << ::testing::PrintToString(Column());
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_TRUE(WaitFor("Fertig?"));
}

} // namespace
} // namespace kap::test
