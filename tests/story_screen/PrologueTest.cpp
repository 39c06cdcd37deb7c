// The prologue "Kapitel00" played by a reader from its chapter title to its chapter end, in both
// languages, taking the other answer of every decision the second time.
#include "story_screen/StoryScreenRun.h"

#include <deque>
#include <regex>
#include <set>
#include <sstream>

namespace kap::test {
namespace {

struct Reading {
    std::deque<int> answers;           // 1 or 2, one per decision in the order they come
    std::deque<std::string> words;     // one per typing field
    int decisions = 0;
    int rouletteSpins = 0;
};

class PrologueTest : public StoryScreenRun {
protected:
    // Acts as a reader until the chapter end panel is up: taps every word button, arrow, pen and
    // card button, types the next word, answers the next decision and spins the roulette.
    void Read(Reading& r, double seconds = 400) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (Active("KapitelEnde"))
                return;
            if (Ready("Button1") && Ready("Button2")) {
                if (r.answers.empty())
                    throw ReaderStuck("more decisions than planned");
                const int answer = r.answers.front();
                r.answers.pop_front();
                TapAnswer(answer);
                ++r.decisions;
                continue;
            }
            if (Active("Eingabe")) {
                TypeNext(r.words, 2);
                continue;
            }
            if (Ready("Start") && !Active("OK")) {
                SpinRoulette();
                ++r.rouletteSpins;
                continue;
            }
            if (!TapToGoOn(0.5))
                driver->Step();
        }
        FAIL() << "the chapter end was not reached; the column shows: " << (Column().empty() ? "" : Column().back());
    }

    // Every Typ the interpreter dispatched, from its "nächste Zeile" log lines.
    static std::set<std::string> Dispatched(const std::string& log) {
        std::set<std::string> typs;
        std::regex line("nächste Zeile \\+ [0-9]+ ([A-Za-z_]+)");
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
            typs.insert((*it)[1]);
        return typs;
    }

    std::string PanelText(const char* label) {
        return E().Find("KapitelEnde")->FindChild(label)->GetComponent<Text>()->GetText();
    }
};

TEST_F(PrologueTest, AGermanReaderPlaysFromTheTitleToTheChapterEnd) {
    LogCapture log;
    Start("Kapitel00", "de");
    Reading r{{1, 2, 1, 1, 1, 1}, {"Lena", "gemütlich"}};
    Read(r);
    EXPECT_EQ(r.decisions, 6);
    EXPECT_EQ(r.rouletteSpins, 1);
    EXPECT_TRUE(r.words.empty());

    // Every kind of line of the story screen was met (the creative tools and the screen changes
    // aside), and nothing failed on the way.
    const std::set<std::string> expected = {
        "kapitel", "kapitelohnepling", "ueberschrift", "standard", "zitat", "weiter", "tippfeld", "einfuege",
        "entscheidung", "entscheidunginvertiert", "auswahl", "auswahlinvertiert", "messenger", "standardtimed",
        "standardtimedrechts", "zufall", "artikel", "verzweigung", "antwort", "einschub", "lueckentext", "beenden",
        "blackout", "blackoutende", "atmostart", "atmoende", "farbwechsel", "zeit", "timing", "feuerwerk",
        "kapitelende"};
    const std::set<std::string> met = Dispatched(log.Text());
    for (const std::string& typ : expected)
        EXPECT_TRUE(met.count(typ)) << typ << " was never interpreted";
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
    EXPECT_FALSE(log.Contains("content error")) << log.Text();

    EXPECT_EQ(PanelText("Titel"), "Kapitel 0");
    EXPECT_EQ(PanelText("Untertitel"), "Der Prolog ist geschafft. Dein Abenteuer als Spieledesigner*in beginnt.");
    EXPECT_EQ(Script().FolgeKapitel, "Kapitel01");

    // What the slot has kept.
    const std::string choices = Store().GetString("myData1");
    for (const char* keyword : {"|kaffee|", "|story|", "|durchmachen|", "|odyssee|", "|vollmond|", "|cafe|"})
        EXPECT_NE(choices.find(keyword), std::string::npos) << keyword << " in " << choices;
    EXPECT_EQ(Store().GetString("NAME1"), "Lena");
    EXPECT_EQ(Store().GetString("ADJEKTIV1"), "gemütlich");
    EXPECT_EQ(Store().GetInt("bereitsgespielt-1-0"), 1);
    EXPECT_EQ(Store().GetInt("myTime1"), 90) << "the night through is 90 of story time";
    EXPECT_EQ(Store().GetString("myTimes1"), "0:90|");

    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.rfind("Küche. Kurz vor Mitternacht.\n", 0), 0u) << transcript;
    EXPECT_NE(transcript.find("\nLena\n"), std::string::npos);
    EXPECT_NE(transcript.find("Notiz von LENA: Mein Spiel wird GEMÜTLICH."), std::string::npos);
    EXPECT_NE(transcript.find("05:47 Uhr."), std::string::npos);
    EXPECT_EQ(transcript.find('<'), std::string::npos) << "markup in the transcript";

    // The reader goes on: the panel starts the next chapter (not part of this build).
    TapWhenReady("Weiter");
    EXPECT_TRUE(StepUntil([&] { return !Active("KapitelEnde"); }, 3));
    EXPECT_EQ(Store().GetInt("myZeile1"), 1);
}

TEST_F(PrologueTest, AnEnglishReaderTakesTheOtherAnswers) {
    LogCapture log;
    Start("Kapitel00", "en");
    Reading r{{2, 1, 2, 2, 2, 2}, {"Sam", "explosive"}};
    Read(r);
    EXPECT_EQ(r.decisions, 6);
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
    EXPECT_EQ(RichText::StripTags(E().Find("Kapitel-Titel")->GetComponent<Text>()->GetText()), "Prologue")
        << "the story header names the prologue as the prologue screen and the chapter list do";
    EXPECT_EQ(PanelText("Titel"), "Chapter 0");
    EXPECT_EQ(PanelText("Untertitel"), "The prologue is done. Your adventure as a game designer begins.");

    const std::string choices = Store().GetString("myData1");
    for (const char* keyword : {"|tee|", "|geld|", "|schlafen|", "|philosoph|", "|geblieben|", "|wald|"})
        EXPECT_NE(choices.find(keyword), std::string::npos) << keyword << " in " << choices;
    EXPECT_EQ(Store().GetInt("myTime1"), 30);

    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.rfind("Kitchen. Just before midnight.\n", 0), 0u) << transcript;
    EXPECT_NE(transcript.find("Note from SAM: My game will be EXPLOSIVE."), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Great. I just knocked over my tea."), std::string::npos);
    EXPECT_NE(transcript.find("7:12 a.m."), std::string::npos);
    EXPECT_EQ(transcript.find("Kühlschrank"), std::string::npos) << "German text in the English story";
}

// A reader who taps the exit again and again cannot reach it once the fade-out covers it, so
// the fade runs its course and the screen is left; a direct press would restart the fade forever.
TEST_F(PrologueTest, TheExitTappedEveryHalfSecondLeavesThePrologue) {
    Start("", "de", "1_Prolog");
    std::string play = "until Weiter 15\n";
    for (int i = 0; i < 16; ++i)
        play += "tap? Weiter\nwait 0.5\n";
    std::string error;
    ASSERT_EQ(driver->Play(play, "exit.play", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_EQ(E().ActiveSceneName(), "Interpreter");
}

} // namespace
} // namespace kap::test
