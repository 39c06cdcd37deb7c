// Chapter title lines, result titles, chapter ends and changes, story time, the story variant and
// the ending selection.
#include "story/StoryScreen.h"

#include "engine/audio/AudioSource.h"

namespace kap {
namespace {

using StoryChaptersTest = StoryScreenTest;

std::vector<Line> With(const Line& first, int count = 12) {
    auto lines = NumberedLines(count);
    lines[0] = first;
    return lines;
}

// A title marks the chapters up to its own as reached and clears the later ones. The follow-up
// line decides two borders: up to 9 the resume line is stored as 1, from 10 on it is left alone;
// in Kapitel05 a follow-up of 616 is still chapter 5, while 617 counts as chapter 6, for which
// there is no further flag.
TEST_F(StoryChaptersTest, ChapterTitleRecordsTheChaptersReached) {
    struct Case {
        const char* script;
        int follow;
        int chapter;
        std::vector<int> flags;  // chapters 0 to 5
        bool resumeLineStored;
    };
    const Case cases[] = {
        {"Kapitel02", 5, 2, {1, 1, 1, 0, 0, 0}, true},
        {"Kapitel02", 9, 2, {1, 1, 1, 0, 0, 0}, true},
        {"Kapitel02", 10, 2, {1, 1, 1, 0, 0, 0}, false},
        {"Kapitel05", 616, 5, {1, 1, 1, 1, 1, 1}, false},
        {"Kapitel05", 617, 6, {1, 1, 1, 1, 1, 1}, false},
        {"Kapitel00", 2, 0, {1, 0, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " -> " + std::to_string(c.follow));
        Restart();
        // Each flag starts as the opposite of what is expected, so a flag that the title fails to
        // write shows up, whether it should become 1 or 0.
        for (int ch = 0; ch <= 5; ++ch)
            store->SetInt("bereitsgespielt-1-" + std::to_string(ch), 1 - c.flags[static_cast<std::size_t>(ch)]);
        // The line stands at 500 and is resumed there; nothing else writes the resume line.
        auto lines = With({{"Typ", "kapitel"}, {"Text", "Kapitel 2"}, {"Folgetext", std::to_string(c.follow)}}, 700);
        lines[499] = lines[0];
        WriteScript(c.script, lines);
        Open(c.script, [&] { store->SetInt("myZeile1", 500); });
        EXPECT_EQ(cs->AktuellesKapitel, c.chapter);
        EXPECT_EQ(cs->AktuelleZeile, c.follow);
        for (int ch = 0; ch <= 5; ++ch)
            EXPECT_EQ(store->GetInt("bereitsgespielt-1-" + std::to_string(ch), -1),
                      c.flags[static_cast<std::size_t>(ch)])
                << "chapter " << ch;
        EXPECT_EQ(store->GetInt("myZeile1"), c.resumeLineStored ? 1 : 500);
        // The follow-up line comes 1.5 s later.
        EXPECT_TRUE(Elements().empty());
        // The checks at 1.45 s and 1.55 s enclose the pause.
        Run(1.45f);
        EXPECT_TRUE(Elements().empty());
        Run(0.1f);
        EXPECT_EQ(Elements(), std::vector<std::string>{"L" + std::to_string(c.follow)});
    }
}

TEST_F(StoryChaptersTest, ChapterTitleShowsItsTextAnimationSoundAndProgress) {
    struct Case {
        const char* typ;
        const char* language;
        const char* shown;
        bool sound;
    };
    // Both text columns hold the German title, so "Chapter 3: Result" can only come from the code
    // translating it. The type "kapitelohnepling" differs in playing no sound.
    const Case cases[] = {{"kapitel", "", "Kapitel 3: Ergebnis", true},
                          {"kapitelohnepling", "", "Kapitel 3: Ergebnis", false},
                          {"kapitel", "EN", "Chapter 3: Result", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typ) + " " + c.language);
        Restart();
        WriteScript("Kapitel03", With({{"Typ", c.typ}, {"Text", "Kapitel 3: Ergebnis"},
                                      {"Text_EN", "Kapitel 3: Ergebnis"}, {"Folgetext", "2"}}));
        store->SetString("Language", c.language);
        Open("Kapitel03");
        EXPECT_EQ(TitleText(), c.shown);
        EXPECT_EQ(TitleState(), "kapitel_einblenden_neu");
        EXPECT_EQ(On<AudioSource>("Kapitel-Titel").IsPlaying(), c.sound);
        // The progress slider runs from the chapter before to this one over 1 second.
        auto& progress = On<Slider>("Fortschritt");
        // Halfway through, the slider should be near 2.5 on its way from 2 to 3; the wide bounds
        // leave room for the size of the time steps. After 1.1 s it has to stand exactly at 3.
        Run(0.5f);
        EXPECT_GT(progress.GetValue(), 2.3f);
        EXPECT_LT(progress.GetValue(), 2.8f);
        Run(0.6f);
        EXPECT_FLOAT_EQ(progress.GetValue(), 3);
    }
}

TEST_F(StoryChaptersTest, PlayingAChaptersClockLinesAgainCountsThemOnce) {
    // Line 1 the title, 2 and 4 clocks, 6 a clock the removal never looks at (the last row).
    std::vector<Line> lines = {
        {{"Typ", "kapitel"}, {"Text", "Kapitel 2"}, {"Folgetext", "2"}},
        {{"Typ", "zeit"}, {"Text", "Uhr"}, {"Einschub", "30"}, {"Folgetext", "3"}},
        {{"Typ", "tafelbild"}},
        {{"Typ", "zeit"}, {"Text", "Uhr2"}, {"Einschub", "20"}, {"Folgetext", "5"}},
        {{"Typ", "tafelbild"}},
        {{"Typ", "zeit"}, {"Text", "Uhr3"}, {"Einschub", "5"}, {"Folgetext", "7"}},
    };
    WriteScript("Kapitel02", lines);
    Open("Kapitel02", [&] {
        gs->MeineZeit = 100;
        gs->myTimes = "1:100|";
    });
    // The title's pause, then the first clock; the other lines as their elements would ask.
    auto playChapter = [&](int afterFirstClock) {
        Run(1.6f);
        EXPECT_EQ(gs->MeineZeit, afterFirstClock);
        for (int line : {3, 4, 5, 6}) {
            cs->ZeigeNaechsteZeile(line);
            Run(0.6f);
        }
    };
    playChapter(130);
    EXPECT_EQ(gs->MeineZeit, 155);
    EXPECT_EQ(gs->myTimes, "1:100|2:30|2:20|2:5|");
    // Again from the start: the title takes back 30 and 20, but not the 5 of the last row.
    cs->ResetCSV(1);
    // 155 - 30 - 20 = 105. The entry of chapter 1 stays, and so does "2:5|".
    EXPECT_EQ(gs->MeineZeit, 105);
    EXPECT_EQ(gs->myTimes, "1:100|2:5|");
    // 105 + 30 = 135 after the first clock, then 20 and 5 more make 160. That is 5 above the first
    // pass, the amount that was not taken back.
    playChapter(135);
    EXPECT_EQ(gs->MeineZeit, 160);
    EXPECT_EQ(store->GetInt("myTime1"), 160);
    EXPECT_EQ(gs->myTimes, "1:100|2:5|2:30|2:20|2:5|");
}

TEST_F(StoryChaptersTest, ResultTitleMarksTheThief) {
    struct Case {
        const char* language;
        const char* text;
        const char* textEn;
        int thief;
    };
    const Case cases[] = {{"", "Der Dieb", "The Thief", 1},
                          {"EN", "Der Dieb", "The Thief", 1},
                          {"", "Die Muse", "The Muse", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + c.language);
        Restart();
        WriteScript("ErgebnisEins", With({{"Typ", "kapitelergebnis"}, {"Text", c.text}, {"Text_EN", c.textEn},
                                         {"Folgetext", "3"}}));
        store->SetString("Language", c.language);
        Open("ErgebnisEins", [&] { store->SetInt("myZeile1", 8); });
        EXPECT_EQ(TitleText(), *c.language ? c.textEn : c.text);
        EXPECT_EQ(TitleState(), "kapitel_einblenden_neu");
        // The default -1 tells a flag that was never written from a stored 0, so the Muse has to
        // write its 0 too.
        EXPECT_EQ(store->GetInt("mentorklaut-1", -1), c.thief);
        EXPECT_EQ(cs->AktuellesKapitel, 7);
        // It goes on at once.
        EXPECT_EQ(Elements(), std::vector<std::string>{*c.language ? "E3" : "L3"});
    }
}

TEST_F(StoryChaptersTest, ChapterEndShowsThePanelAndTheNextChapterFollows) {
    for (const char* language : {"", "EN"}) {
        SCOPED_TRACE(language);
        Restart();
        WriteScript("Kapitel01", With({{"Typ", "kapitelende"}, {"Text", "Kapitel02"}, {"Text_EN", "Kapitel02"},
                                      {"Weiter", "Ende von Kapitel 1"}, {"Einschub", "Gut gemacht"},
                                      {"Einschub_EN", "Well done"}}));
        WriteScript("Kapitel02", NumberedLines(3));
        store->SetString("Language", language);
        Open("Kapitel01");
        const bool en = *language;
        auto& panel = On<FakeChapterEnd>("KapitelEnde");
        EXPECT_TRUE(Scene("KapitelEnde")->ActiveSelf());
        // The panel's title comes from Weiter, which has no English column here. In English the
        // code replaces just the word "Kapitel", which gives the mixed "Ende von Chapter 1"; the
        // subtitle has its own Einschub_EN.
        EXPECT_EQ(panel.Titel, en ? "Ende von Chapter 1" : "Ende von Kapitel 1");
        EXPECT_EQ(panel.Untertitel, en ? "Well done" : "Gut gemacht");
        EXPECT_EQ(cs->FolgeKapitel, "Kapitel02");
        EXPECT_EQ(TitleState(), "kapitel_ausblenden_neu");
        Run(2);
        EXPECT_TRUE(Elements().empty());

        // The panel's arrow asks for the next chapter.
        cs->KapitelPfeilSichtbar = true;
        // The next script is loaded into the same screen: its first line appears at once, and the
        // arrow's flag is cleared by the call.
        cs->NaechstesKapitel();
        EXPECT_EQ(cs->meinCSV, "Kapitel02");
        EXPECT_FALSE(cs->KapitelPfeilSichtbar);
        EXPECT_EQ(Elements().back(), en ? "E1" : "L1");
        EXPECT_EQ(cs->AktuellesKapitel, 2);
    }
}

TEST_F(StoryChaptersTest, ResumedScriptShowsItsNameAsTitle) {
    struct Case {
        const char* script;
        const char* language;
        int line;
        const char* title;
    };
    const Case cases[] = {{"Kapitel03", "", 5, "Kapitel 3"},  {"Kapitel03", "EN", 5, "Chapter 3"},
                          {"Kapitel00", "", 5, "Prolog"},     {"Kapitel00", "EN", 5, "Prologue"},
                          {"Kapitel03", "", 1, "unberührt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + c.language + " " + std::to_string(c.line));
        Restart();
        WriteScript(c.script, NumberedLines(8));
        store->SetString("Language", c.language);
        Open(c.script, [&] {
            store->SetInt("myZeile1", c.line);
            On<Text>("Kapitel-Titel").text = "unberührt";
        });
        EXPECT_EQ(TitleText(), c.title);
    }
}

TEST_F(StoryChaptersTest, FutureLineFinishesTheSlot) {
    WriteScript("Kapitel05", With({{"Typ", "zukunft"}, {"Text", "ErgebnisDieb"}}));
    Open("Kapitel05", [&] { gs->CurrentSavegame = 3; });
    // The slot number stands inside this key, so slot 3 gives "spielstand3fertig". The default
    // "nein" makes a missing entry fail.
    EXPECT_EQ(store->GetString("spielstand3fertig", "nein"), "ErgebnisDieb");
    EXPECT_EQ(cs->FolgeKapitel, "ErgebnisDieb");
    EXPECT_TRUE(Scene("Zukunft")->ActiveSelf());
    Run(2);
    EXPECT_TRUE(Elements().empty());
}

TEST_F(StoryChaptersTest, NewChapterOnAFreshScreen) {
    WriteScript("Kapitel02", NumberedLines(3));
    Open("Kapitel02", [&] { store->SetInt("myZeile1", 2); });
    // Unlike NaechstesKapitel, this loads the Interpreter scene anew. The script name is handed
    // over in myNextCSV, and the resume line goes back from 2 to 1, or the new chapter would start
    // at the old chapter's position.
    cs->LadeNeuesKapitel("Kapitel04");
    EXPECT_EQ(gs->myNextCSV, "Kapitel04");
    EXPECT_EQ(store->GetInt("myZeile1"), 1);
    EXPECT_EQ(On<FakeFader>("FadeScreen").loads, std::vector<std::string>{"Interpreter"});
}

// The variant and ending tables themselves are tested in StoryDesignTest; here, that their lines
// go on at the line the tables choose.
TEST_F(StoryChaptersTest, VariantAndEndingLinesGoOnWhereTheTablesSay) {
    WriteScript("Kapitel04", With({{"Typ", "ZeigeDieStory"}}, 280));
    Open("Kapitel04", [&] { gs->myChoices = "|angriff|pizza|"; });
    EXPECT_EQ(Elements(), std::vector<std::string>{"L258"});

    // The border lies between these two values: 240 still counts as "drunter" and goes on at 662,
    // 241 as "drüber" at 639, with the same choices held.
    for (int time : {240, 241}) {
        SCOPED_TRACE(time);
        Restart();
        WriteScript("Kapitel05", With({{"Typ", "BeendeDasSpiel"}}, 690));
        // The ending line is handled while the chapter opens, so the log has to be captured before
        // that.
        LogCapture log;
        Open("Kapitel05", [&] {
            gs->MeineZeit = time;
            gs->myChoices = "|einreichen|prototyp|space|geld|";
        });
        EXPECT_EQ(Elements(), std::vector<std::string>{time > 240 ? "L639" : "L662"});
        EXPECT_TRUE(log.Contains(time > 240 ? "drüber" : "drunter"));
    }
}

} // namespace
} // namespace kap
