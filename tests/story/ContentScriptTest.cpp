// The interpreter's creation, restart, dispatch, continuation rules, branching and script errors.
#include "story/StoryScreen.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace kap {
namespace {

using ContentScriptTest = StoryScreenTest;

// Each case starts the story once and reads the start line off the first placed element, whose
// name is "L" plus its line number. The cases fix the order of precedence: a --line override beats
// the 249 of the prototype flag, which beats the stored resume line.
TEST_F(ContentScriptTest, StartLineRules) {
    struct Case {
        const char* name;
        const char* script;
        int storedLine;  // 0: no resume line stored
        bool prototypeFlag;
        std::string startScript;  // command-line override
        int startLine;
        const char* firstElement;
    };
    // Kapitel01 has a threshold between its two cases: a stored 195 starts again at L1, a stored
    // 196 resumes at L196. A --script override changes the script but keeps the stored line, so
    // Kapitel04 opens at L7 although the case names Kapitel02.
    const Case cases[] = {
        {"resume line", "Kapitel02", 7, false, "", 0, "L7"},
        {"no resume line starts at 1", "Kapitel02", 0, false, "", 0, "L1"},
        {"result script always at 1", "ErgebnisDieb", 7, false, "", 0, "L1"},
        {"back from the prototype at 249", "Kapitel05", 7, true, "", 0, "L249"},
        {"Kapitel01 at 195 starts again", "Kapitel01", 195, false, "", 0, "L1"},
        {"Kapitel01 at 196 resumes", "Kapitel01", 196, false, "", 0, "L196"},
        {"--script replaces the script", "Kapitel02", 7, false, "Kapitel04", 0, "L7"},
        {"--line replaces the start line", "Kapitel02", 7, false, "", 12, "L12"},
        {"--line beats the prototype line", "Kapitel05", 7, true, "", 3, "L3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // All five scripts get 260 lines, more than the highest expected start of 249. A wrong
        // start rule then shows as a wrong label and not as a missing line.
        for (const char* s : {"Kapitel01", "Kapitel02", "Kapitel04", "Kapitel05", "ErgebnisDieb"})
            WriteScript(s, NumberedLines(260));
        Open(c.script, [&] {
            if (c.storedLine)
                store->SetInt("myZeile1", c.storedLine);
            if (c.prototypeFlag)
                store->SetInt("prototype-1", 1);
            // The lambda sets up the store and the launch overrides for the start that Open makes,
            // so everything the start rules read has to be written inside it.
            engine->Get<StoryLaunch>().startScript = c.startScript;
            engine->Get<StoryLaunch>().startLine = c.startLine;
        });
        ASSERT_FALSE(Elements().empty());
        EXPECT_EQ(Elements().front(), c.firstElement);
        EXPECT_EQ(cs->meinCSV, c.startScript.empty() ? c.script : c.startScript);
        if (c.prototypeFlag) {
            EXPECT_FALSE(store->HasKey("prototype-1"));
            EXPECT_EQ(store->GetInt("myZeile1"), 249);
        }
        // The overrides are used once.
        EXPECT_TRUE(engine->Get<StoryLaunch>().startScript.empty());
        EXPECT_EQ(engine->Get<StoryLaunch>().startLine, 0);
    }
}

TEST_F(ContentScriptTest, GameSystemsNextScriptReplacesTheAuthoredOne) {
    WriteScript("Kapitel03", NumberedLines(3));
    // The test writes no Kapitel00, so the story can place L1 only if the game system's choice is
    // taken before a script is read.
    Open("Kapitel00", [&] { gs->myNextCSV = "Kapitel03"; });
    EXPECT_EQ(cs->meinCSV, "Kapitel03");
    EXPECT_EQ(Elements(), std::vector<std::string>{"L1"});
}

// Three resume points separate the two conditions: Kapitel05 at 300 is dark, 417 lies in the same
// script but is not, and Kapitel04 shows that another script does not blink either.
TEST_F(ContentScriptTest, Kapitel05BlinksOnlyOnItsBlackoutResumeLines) {
    struct Case {
        const char* script;
        int line;
        bool blinks;
    };
    // Which lines are dark is tested in StoryDesignTest; here, that the screen blinks on them.
    const Case cases[] = {{"Kapitel05", 300, true}, {"Kapitel05", 417, false}, {"Kapitel04", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " line " + std::to_string(c.line));
        Restart();
        WriteScript(c.script, NumberedLines(420));
        Open(c.script, [&] { store->SetInt("myZeile1", c.line); });
        ASSERT_EQ(Elements().front(), "L" + std::to_string(c.line));
        Image& background = On<Image>("Hintergrund");
        // With 0.15 s on and 0.3 s off, the first hidden phase lasts from 0.15 to 0.45 s, so 0.25
        // s falls inside it. The next run ends at 1.45 s, after the 1.35 s that three flickers
        // take.
        Run(0.25f);  // a blinking has hidden the background by now (on 0.15 s, off 0.3 s)
        EXPECT_EQ(!background.Enabled(), c.blinks);
        Run(1.2f);  // three flickers in 1.35 s, then it stays on
        EXPECT_TRUE(background.Enabled());
    }
}

TEST_F(ContentScriptTest, EveryLineWritesItsDebugLines) {
    WriteScript("Kapitel02", NumberedLines(2));
    // The capture has to exist before Open, because the first line is interpreted, and logs,
    // during the opening.
    LogCapture log;
    Open("Kapitel02", [&] { gs->myChoices = "|tee|"; });
    EXPECT_TRUE(log.Contains("nächste Zeile + 1 standard")) << log.Text();
    EXPECT_TRUE(log.Contains("alle Auswahlen: |tee|"));
}

TEST_F(ContentScriptTest, TextLinesContinueByThemselvesAfterTheirDelay) {
    auto lines = NumberedLines(3);
    lines[1]["Verzoegerung"] = "1.5";
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    // AktuelleZeile names the line that comes next, not the one on the screen: L1 has just been
    // placed and the value is already 2.
    EXPECT_EQ(cs->AktuelleZeile, 2);
    // Delay: 0.5 before the next line plus the fade-in time of construction, 0.75.
    Run(1.2f);
    EXPECT_EQ(Elements().size(), 1u);
    Run(0.1f);
    EXPECT_EQ(Elements().size(), 2u);
    // Line 2 adds its own 1.5 s; the stored text speed (0.25) now gives a fade-in of 0.75 too.
    Run(2.6f);
    EXPECT_EQ(Elements().size(), 2u);
    Run(0.2f);
    EXPECT_EQ(Elements(), (std::vector<std::string>{"L1", "L2", "L3"}));
    // The last line leads to line 4, which does not exist: an error, and the story stops.
    LogCapture log;
    Run(2);
    EXPECT_TRUE(log.Contains("script error: Kapitel02 line 4: no such line")) << log.Text();
}

// Two things make up a pause: the flag WartePfeilSichtbar, set as soon as the line is placed, and
// the arrow object, which appears after the line's delay. The flag is what holds the story, so it
// can be up while no arrow is to be seen.
TEST_F(ContentScriptTest, PauseShowsTheWaitArrowAndHoldsTheStory) {
    auto lines = NumberedLines(3);
    lines[0]["Weiter"] = "Pause";
    lines[1]["Weiter"] = "ohnePause";
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    Object* arrow = Scene("Wartepfeil");
    EXPECT_TRUE(cs->WartePfeilSichtbar);
    Run(1.2f);
    EXPECT_FALSE(arrow->ActiveSelf());
    Run(0.1f);  // the line's delay, 1.25 s
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_EQ(arrow->GetComponent<FakeWaitArrow>()->Typ, 1);
    // The builder's own continuation found the arrow up and did nothing.
    Run(3);
    EXPECT_EQ(Elements().size(), 1u);
    // A further request while the arrow holds does nothing either.
    cs->NaechsteZeile(0);
    Run(0.5f);
    EXPECT_EQ(Elements().size(), 1u);

    // The reader taps the arrow: the line already made current follows, not the same again.
    cs->WartePfeilSichtbar = false;
    arrow->SetActive(false);
    cs->NaechsteZeile(0);
    // A requested line is not placed inside the call itself, so the test gives it two frames.
    Step();
    Step();
    EXPECT_EQ(Elements(), (std::vector<std::string>{"L1", "L2"}));
    // "ohnepause" holds the story too but shows no arrow.
    EXPECT_TRUE(cs->WartePfeilSichtbar);
    Run(3);
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_EQ(Elements().size(), 2u);
}

TEST_F(ContentScriptTest, BranchByKeywords) {
    struct Case {
        const char* name;
        const char* choices;
        Line line;
        int expected;
    };
    // An empty variable counts as held as soon as the choices contain any keyword: with "|x|" the
    // absent Variable2 wins and leads to 20, with no choices the branch falls back to 10. In the
    // last case "a" is held and would lead to 10, but the held "beenden" overrides it with 651.
    const Case cases[] = {
        {"first held variable", "|b|c|",
         {{"Variable1", "a"}, {"Variable2", "b"}, {"Variable3", "c"}, {"Folgetext1", "10"}, {"Folgetext2", "20"},
          {"Folgetext3", "30"}},
         20},
        {"nothing held", "|x|",
         {{"Variable1", "a"}, {"Variable2", "b"}, {"Variable3", "c"}, {"Folgetext1", "10"}, {"Folgetext2", "20"}},
         10},
        {"held with an empty Folgetext-k", "|b|",
         {{"Variable1", "a"}, {"Variable2", "b"}, {"Variable3", "c"}, {"Folgetext1", "10"}, {"Folgetext3", "30"}},
         10},
        {"an empty variable is held when any keyword is", "|x|",
         {{"Variable1", "a"}, {"Variable3", "c"}, {"Folgetext1", "10"}, {"Folgetext2", "20"}},
         20},
        {"an empty variable with no keyword held", "",
         {{"Variable1", "a"}, {"Folgetext1", "10"}, {"Folgetext2", "20"}},
         10},
        {"plain substring: mond held in halbmond", "|halbmond|",
         {{"Variable1", "mond"}, {"Variable2", "z"}, {"Variable3", "z"}, {"Folgetext1", "15"}},
         15},
        // The exits' overrides are tested in StoryDesignTest; one of them on the screen.
        {"beenden held leads to 651", "|a|beenden|",
         {{"Variable1", "a"}, {"Variable2", "b"}, {"Variable3", "einreichen"}, {"Folgetext1", "10"}},
         651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // 700 lines, so that the highest target, 651, exists.
        auto lines = NumberedLines(700);
        lines[0] = c.line;
        // Typ is set after the whole line has been replaced by the case's own, which carries no
        // Typ.
        lines[0]["Typ"] = "verzweigung";
        WriteScript("Kapitel02", lines);
        Open("Kapitel02", [&] { gs->myChoices = c.choices; });
        // The branch line itself places nothing, so the one element on the screen is its target.
        ASSERT_EQ(Elements().size(), 1u);
        EXPECT_EQ(Elements().front(), "L" + std::to_string(c.expected));
    }
}

TEST_F(ContentScriptTest, TimeBranchAtTheLimit) {
    for (int time : {0, 240, 241}) {
        SCOPED_TRACE(time);
        Restart();
        auto lines = NumberedLines(10);
        lines[0] = {{"Typ", "timing"}, {"Folgetext1", "4"}, {"Folgetext2", "7"}};
        WriteScript("Kapitel02", lines);
        Open("Kapitel02", [&] { gs->MeineZeit = time; });
        EXPECT_EQ(Elements(), std::vector<std::string>{time <= 240 ? "L4" : "L7"});
    }
}

TEST_F(ContentScriptTest, ControlLinesChangeStateAndGoOnAtOnce) {
    auto lines = NumberedLines(20);
    lines[0] = {{"Typ", "atmostart"}, {"Folgetext", "2"}};
    lines[1] = {{"Typ", "farbwechsel"}, {"Text", "invertiert"}, {"Folgetext", "3"}};
    lines[2] = {{"Typ", "atmoende"}, {"Folgetext", "4"}};
    lines[3] = {{"Typ", "ende"}, {"Text", "3"}, {"Folgetext", "5"}};
    lines[4] = {{"Typ", "blackoutende"}, {"Folgetext", "6"}};
    lines[5] = {{"Typ", "ergebnis"}};
    lines[9] = {{"Typ", "farbwechsel"}, {"Text", "normal"}, {"Folgetext", "11"}};
    lines[10] = {{"Typ", "tafelbild"}};
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    auto& backdrop = On<FakeBackdrop>("Spielfeld");
    EXPECT_EQ(backdrop.spaceStarted, 1);
    EXPECT_EQ(backdrop.stopped, 1);
    EXPECT_TRUE(cs->invertiert);
    // The "ende" line stores its Text as the ending of slot 1. The default of -1 tells a missing
    // key from a stored number.
    EXPECT_EQ(store->GetInt("spielstand1ende", -1), 3);
    // "ergebnis" stops: nothing is placed and nothing follows.
    EXPECT_EQ(cs->AktuelleZeile, 6);
    Run(3);
    EXPECT_TRUE(Elements().empty());
    cs->ZeigeNaechsteZeile(10);
    Run(0.6f);
    EXPECT_FALSE(cs->invertiert);
    EXPECT_EQ(cs->AktuelleZeile, 11);
    EXPECT_TRUE(Elements().empty());
}

// A blackout line places no element and does not hold the story: L2 is there right after opening
// while the background is still blinking.
TEST_F(ContentScriptTest, BlackoutLinesBlinkAndEndOnTheirSprite) {
    auto lines = NumberedLines(5);
    lines[0] = {{"Typ", "blackout"}, {"Folgetext", "2"}};
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    EXPECT_EQ(Elements(), std::vector<std::string>{"L2"});
    Image& background = On<Image>("Hintergrund");
    Run(0.2f);
    EXPECT_FALSE(background.Enabled());
    // The end of a blackout right after its start: both blinkings end on the normal background.
    auto& blackout = *column->GetComponent<Blackout>();
    // The two sprites get names so that the test can tell which one the background carries.
    blackout.BlackoutBackground.name = "dark";
    blackout.NormalerBackground.name = "normal";
    // Start and end are called in the same frame, so their blinkings overlap. The normal sprite is
    // in place at once, and the 1.5 s that follow outlast the 1.35 s of a blinking. A late change
    // from the first one would therefore be seen.
    blackout.MacheBlackout();
    blackout.BeendeBlackout();
    EXPECT_EQ(background.sprite.name, "normal");
    Run(1.5f);
    EXPECT_TRUE(background.Enabled());
    EXPECT_EQ(background.sprite.name, "normal");
}

// A panel line activates its panel, hands it the line's cells and then waits: nothing follows
// until someone asks for the next line. The test plays that someone, with NaechsteZeile for the
// current line and ZeigeNaechsteZeile for a given one.
TEST_F(ContentScriptTest, PanelLinesHandOverAndStop) {
    auto lines = NumberedLines(40);
    lines[0] = {{"Typ", "zeichenbrett"}, {"Text", "ufo.png"}, {"Text_EN", "ufo.png"}, {"Einschub", "5"},
                {"Weiter", "Zeichne!"}, {"Ton", "Draw!"}, {"Folgetext", "2"}};
    lines[1] = {{"Typ", "aufnahme"}, {"Text", "space.wav"}, {"Folgetext", "3"}};
    lines[2] = {{"Typ", "zufall"}, {"Folgetext", "30"}};
    lines[3] = {{"Typ", "zumintro"}};
    lines[4] = {{"Typ", "feuerwerk"}};
    WriteScript("Kapitel02", lines);
    Open("Kapitel02", [&] { cs->HauptKameraAspect = true; });
    // The drawing panel ran its creation at the story's creation, and is up now.
    auto& board = On<FakeDrawingBoard>("Zeichenbrett");
    EXPECT_EQ(board.awakened, 1);
    EXPECT_TRUE(Scene("Zeichenbrett")->ActiveSelf());
    EXPECT_EQ(board.zielPNG, "ufo.png");
    EXPECT_EQ(store->GetInt("myZeile1"), 5);
    EXPECT_EQ(TitleText(), "Zeichne!");
    // The drawing panel hides the white line, and ZeigeSlider below brings it back.
    EXPECT_FALSE(Scene("WeisseLinie")->ActiveSelf());
    EXPECT_EQ(cs->AktuelleZeile, 2);
    Run(3);
    EXPECT_TRUE(Elements().empty());
    cs->ZeigeSlider();
    EXPECT_TRUE(Scene("WeisseLinie")->ActiveSelf());

    cs->NaechsteZeile(0);
    Step();
    Step();
    EXPECT_TRUE(Scene("Aufnahme")->ActiveSelf());
    EXPECT_EQ(On<FakeRecorder>("Aufnahme").TargetFilename, "space.wav");
    EXPECT_EQ(cs->AktuelleZeile, 3);

    cs->NaechsteZeile(0);
    Step();
    Step();
    EXPECT_TRUE(Scene("Zufall")->ActiveSelf());
    EXPECT_EQ(On<FakeRandomWords>("Zufall").NaechsteZeile, 30);
    EXPECT_EQ(cs->AktuelleZeile, 3);  // the generator continues at its own line

    cs->ZeigeNaechsteZeile(4);
    Run(0.6f);
    EXPECT_TRUE(Scene("ZumIntro")->ActiveSelf());
    cs->ZeigeNaechsteZeile(5);
    Run(0.6f);
    EXPECT_TRUE(Scene("Feuerwerk")->ActiveSelf());
    EXPECT_TRUE(Elements().empty());
}

// In English the drawing line swaps two cells: the heading comes from Ton instead of Weiter, and
// the target picture from Text_EN instead of Text. The two picture names differ here so that the
// swap can be seen.
TEST_F(ContentScriptTest, DrawingHeadingIsTheTonCellInEnglish) {
    auto lines = NumberedLines(3);
    lines[0] = {{"Typ", "zeichenbrett"}, {"Text", "ufo.png"}, {"Text_EN", "ufo-en.png"}, {"Einschub", ""},
                {"Weiter", "Zeichne!"}, {"Ton", "Draw!"}, {"Folgetext", "2"}};
    WriteScript("Kapitel02", lines);
    // The language is stored before Open, so the story finds it when it starts.
    store->SetString("Language", "EN");
    Open("Kapitel02");
    EXPECT_EQ(TitleText(), "Draw!");
    EXPECT_EQ(On<FakeDrawingBoard>("Zeichenbrett").zielPNG, "ufo-en.png");
    // An empty resume line reads as 0, which is not stored.
    EXPECT_FALSE(store->HasKey("myZeile1"));
}

TEST_F(ContentScriptTest, LeavingTheScreen) {
    struct Case {
        const char* typ;
        const char* text;
        const char* screen;
        bool leaving;
        bool prototype;
    };
    const Case cases[] = {{"level", "GrowTree", "GrowTree", true, false},
                          {"prototype", "UmgekehrtSpaceShooter", "UmgekehrtSpaceShooter", true, true},
                          {"hauptmenu", "", "0_Menu", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        Restart();
        auto lines = NumberedLines(3);
        lines[0] = {{"Typ", c.typ}, {"Text", c.text}, {"Folgetext", "2"}};
        WriteScript("Kapitel04", lines);
        Open("Kapitel04");
        EXPECT_EQ(On<FakeFader>("FadeScreen").loads, std::vector<std::string>{c.screen});
        EXPECT_EQ(cs->LevelVerlassen, c.leaving);
        EXPECT_EQ(store->GetInt("prototype-1", 0), c.prototype ? 1 : 0);
        Run(2);
        EXPECT_TRUE(Elements().empty());
    }
}

TEST_F(ContentScriptTest, MessengerStaysAsItsTemplateMadeIt) {
    for (bool templateActive : {false, true}) {
        SCOPED_TRACE(templateActive);
        Restart();
        auto lines = NumberedLines(3);
        lines[0] = {{"Typ", "messenger"}, {"Text", "Hallo?"}, {"Folgetext", "2"}};
        WriteScript("Kapitel02", lines);
        // The active state is changed on the loaded template before the story opens, because the
        // element takes it over from there. Other placed elements, such as the heading in the next
        // test, are switched on whatever their template says.
        engine->resources.LoadTemplate("UI/messenger")->SetActive(templateActive);
        Open("Kapitel02");
        ASSERT_NE(Element("Hallo?"), nullptr);
        EXPECT_EQ(Element("Hallo?")->ActiveSelf(), templateActive);
        EXPECT_EQ(cs->AktuelleZeile, 2);
        // It does not continue the story.
        Run(3);
        EXPECT_EQ(Elements().size(), 1u);
    }
}

// Follows three kinds of element with three ways to continue: the heading waits its 1.25 s, the
// picture goes on in the next frame, and the article holds the story. Each element is named after
// its Text cell.
TEST_F(ContentScriptTest, PlacedElementsAreNamedStyledAndActivated) {
    auto lines = NumberedLines(8);
    lines[0] = {{"Typ", "ueberschrift"}, {"Text", "Titel"}, {"Folgetext", "2"}};
    lines[1] = {{"Typ", "grafik_space_a"}, {"Text", "Bild"}, {"Folgetext", "3"}};
    lines[2] = {{"Typ", "artikel"}, {"Text", "Zeitung"}, {"Prefabname", "Zeitung"}, {"Folgetext", "4"}};
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    Object* heading = Element("Titel");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->ActiveSelf());
    EXPECT_EQ(heading->Parent(), column);
    Text* label = heading->GetComponent<Text>();
    EXPECT_EQ(label->text, "Titel\n");
    // The reader's side, with the heading size.
    EXPECT_EQ(label->font.name, "DejaVuSans-Bold");
    EXPECT_EQ(label->fontSize, 50);
    EXPECT_FLOAT_EQ(label->lineSpacing, 1.3f);
    EXPECT_FLOAT_EQ(label->color.r, 0.9f);
    // The heading continues after its delay; a picture line the next frame.
    Run(1.2f);
    EXPECT_EQ(Elements(), std::vector<std::string>{"Titel"});
    // Stepping frame by frame catches the very frame in which "Bild" appears, so that "Zeitung"
    // can be shown to be absent in it and present one frame later. The limit of 3 s ends the loop
    // if the picture never comes.
    while (!Element("Bild") && engine->Frame().time < 3)
        Step();
    EXPECT_EQ(Element("Zeitung"), nullptr);
    Step();
    ASSERT_EQ(Elements(), (std::vector<std::string>{"Titel", "Bild", "Zeitung"}));
    Text* story = Element("Bild")->GetComponent<Text>();
    EXPECT_EQ(story->text, "template text");  // no builder: the template's own text
    EXPECT_EQ(story->font.name, "DejaVuSerif");
    EXPECT_EQ(story->fontSize, 30);
    // An article waits for its own element.
    Run(3);
    EXPECT_EQ(Elements().size(), 3u);
}

// With sound on, the Ton cell "klick" becomes the clip "fx/klick". With sound off the element
// still has its AudioSource, but no clip is assigned or loaded.
TEST_F(ContentScriptTest, TonCellGivesTheElementItsSoundWhileSoundIsOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        Restart();
        auto lines = NumberedLines(3);
        lines[0]["Ton"] = "klick";
        WriteScript("Kapitel02", lines);
        store->SetInt("SoundAbspielen", sound);
        Open("Kapitel02");
        auto* source = Element("L1")->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip.name, sound ? "fx/klick" : "");
        EXPECT_EQ(source->clip.clip != nullptr, sound == 1);
    }
}

// Each script is raw text, because a cell list could not express a short row or a missing column.
// The failing line is the first one or is reached from it within the opening step, so the error is
// already in the log when Open returns.
TEST_F(ContentScriptTest, ScriptErrorsAreLoggedAndStopTheStory) {
    struct Case {
        const char* name;
        std::string script;  // raw text, header included
        const char* log;
    };
    // The column order matters for counting semicolons in the cases. In "timing;;;;5" the 5 stands
    // in Folgetext2 and leaves Folgetext1 empty, which is the cell the error names.
    const std::string header = "Typ;Text;Folgetext;Folgetext1;Folgetext2;Variable1;Variable2;Variable3;Weiter;Ton;"
                               "Verzoegerung;Einschub\n";
    const Case cases[] = {
        {"missing column", "Typ;Text;Folgetext;Verzoegerung\nstandard;A;1;\n",
         "script error: Kapitel02 line 1: missing column \"Weiter\""},
        {"short row", header + "farbwechsel;x\n", "script error: Kapitel02 line 1: missing column \"Folgetext\""},
        {"line out of range", header + "farbwechsel;x;99;;;;;;;;;\n",
         "script error: Kapitel02 line 99: no such line (the script has 1 lines)"},
        {"text where an integer is read", header + "farbwechsel;x;zwei;;;;;;;;;\n",
         "script error: Kapitel02 line 1: \"zwei\" in column \"Folgetext\" is not an integer"},
        {"a float where an integer is read", header + "standard;A;2.5;;;;;;;;;\n",
         "script error: Kapitel02 line 1: \"2.5\" in column \"Folgetext\" is not an integer"},
        {"text where a number is read", header + "standard;A;1;;;;;;;;bald;\n",
         "script error: Kapitel02 line 1: \"bald\" in column \"Verzoegerung\" is not a number"},
        {"timing reads no empty cell as 0", header + "timing;;;;5;;;;;;;\n",
         "script error: Kapitel02 line 1: \"\" in column \"Folgetext1\" is not an integer"},
        {"ende needs a whole number", header + "ende;drei;1;;;;;;;;;\n",
         "script error: Kapitel02 line 1: \"drei\" in column \"Text\" is not an integer"},
        {"Typ without a template", header + "standart;A;1;;;;;;;;;\n",
         "script error: Kapitel02 line 1: no template \"UI/standart\" for Typ \"standart\""},
        {"a template name may not leave the content", header + "../standard;A;1;;;;;;;;;\n",
         "script error: Kapitel02 line 1: no template \"UI/../standard\""},
        {"a cycle of control lines", header + "farbwechsel;x;2;;;;;;;;;\nverzweigung;;;1;;;;;;;;\n",
         "script error: Kapitel02 line 2: more than 10000 control lines in one step (a cycle?)"},
        {"a text of one line", "Typ;Text;Folgetext",
         "script error: Kapitel02 line 1: no such line (the script has 0 lines)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteRaw("Kapitel02", c.script);
        LogCapture log;
        Open("Kapitel02");
        EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        // Nothing more happens by itself, and the error is not repeated.
        log.Clear();
        Run(3);
        EXPECT_TRUE(Elements().empty());
        EXPECT_FALSE(log.Contains("script error")) << log.Text();
    }
}

TEST_F(ContentScriptTest, MissingScriptIsAnErrorAndNothingIsInterpreted) {
    LogCapture log;
    Open("Kapitel09", [&] { store->SetInt("myZeile1", 4); });
    EXPECT_TRUE(log.Contains("script error: Kapitel09 line 4: no script \"CSV/Kapitel09\"")) << log.Text();
    EXPECT_TRUE(cs->meineCSVDaten.empty());
    Run(2);
    EXPECT_TRUE(Elements().empty());
}

// The second target "zwei" fails while the decision is being built, after its element has been
// created. The failure has to undo three things: the element goes, both held keywords stay, and
// the "pause" of the line raises neither arrow nor flag.
TEST_F(ContentScriptTest, BuilderErrorTakesItsHalfBuiltElementAndKeepsTheChoices) {
    auto lines = NumberedLines(3);
    lines[0] = {{"Typ", "entscheidung"}, {"Text", "Frage"}, {"Variable1", "tee"}, {"Variable2", "kaffee"},
                {"Folgetext1", "2"}, {"Folgetext2", "zwei"}, {"Weiter", "pause"}};
    WriteScript("Kapitel02", lines);
    LogCapture log;
    Open("Kapitel02", [&] { gs->myChoices = "|tee|kaffee|"; });
    EXPECT_TRUE(log.Contains("script error: Kapitel02 line 1: \"zwei\" in column \"Folgetext2\" is not an integer"))
        << log.Text();
    EXPECT_EQ(gs->myChoices, "|tee|kaffee|");
    // The half-built element is checked after one more frame, once its removal has taken effect.
    Step();
    EXPECT_TRUE(Elements().empty());
    // No arrow appears for the failed line.
    Run(2);
    EXPECT_FALSE(Scene("Wartepfeil")->ActiveSelf());
    EXPECT_FALSE(cs->WartePfeilSichtbar);
}

TEST_F(ContentScriptTest, ElementWithoutItsBehaviourIsAScriptError) {
    // This template replaces the usual one and has just a Text, so the element can be created but
    // its typing behaviour is not found.
    WriteTemplate("tippfeld", R"({"name": "tippfeld", "active": false, "components": [{"type": "Text"}]})");
    auto lines = NumberedLines(3);
    lines[0] = {{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "2"}};
    WriteScript("Kapitel02", lines);
    LogCapture log;
    Open("Kapitel02");
    EXPECT_TRUE(log.Contains("script error: Kapitel02 line 1: the template of Typ \"tippfeld\" has no typing field"))
        << log.Text();
    Step();
    EXPECT_TRUE(Elements().empty());
}

// The screen is built by hand from its JSON. The first component of the first object is the one
// that gets the script name, so the test depends on that order in ScreenJson.
TEST_F(ContentScriptTest, NoGameSystemMeansNoStoryAndNoCrash) {
    WriteScript("Kapitel02", NumberedLines(3));
    Json doc = Json::parse(ScreenJson());
    doc["objects"][0]["components"][0]["meinCSV"] = "Kapitel02";
    auto result = SceneLoader::ParseScene(doc, "story-test.json", engine->resources);
    for (auto& root : result.roots)
        engine->AddRoot(std::move(root));
    column = engine->Find("Content");
    cs = column->GetComponent<Content_Script>();
    LogCapture log;
    Step();
    EXPECT_TRUE(log.Contains("the story screen has no \"GameSystem\"")) << log.Text();
    // Calls from outside may still arrive on a screen without a game system. Both have to return
    // without effect, and no element may appear later.
    cs->NaechsteZeile(0);
    cs->EmptyContent();
    Run(2);
    EXPECT_TRUE(Elements().empty());
}

} // namespace
} // namespace kap
