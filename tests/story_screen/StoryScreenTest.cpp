// Small scripts through the real story screen and its templates: what the reader sees, what a
// tap, an answer or a typed word does, and what is saved.
#include "story_screen/StoryScreenRun.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <sstream>

namespace kap::test {
namespace {

using StoryScreenTest = StoryScreenRun;

// Rows count from 1 in the order written, so Folgetext 2 leads to "Danach.". Einschub repeats the
// end of Text: that part of the sentence becomes the button's word.
TEST_F(StoryScreenTest, TheContinueButtonCoversItsWordAndTheStoryWaitsForTheTap) {
    WriteScript("Weiter", {
        {{"Typ", "weiter"}, {"Text", "Ein Satz, der mit einem Wort endet."}, {"Einschub", "endet."},
         {"Prefabname", "Normal"}, {"Folgetext", "2"}},
        {{"Typ", "standard"}, {"Text", "Danach."}},
    });
    Start("Weiter");
    // Ready asks for more than being active: the button must be interactable and not covered, so
    // the three seconds also have to outlast whatever lies over the screen at the start.
    ASSERT_TRUE(StepUntil([&] { return Ready("weiterbutton"); }, 3));
    Object* button = Active("weiterbutton");
    Text* buttonLabel = button->GetComponentInChildren<Text>();
    EXPECT_EQ(buttonLabel->GetText(), "endet.");
    // A second later the word is seen only on the button.
    StepFor(1.2);
    // A column element carries its whole text as its object name, so it can be looked up by the
    // sentence.
    Object* element = E().Find("Ein Satz, der mit einem Wort endet.");
    ASSERT_NE(element, nullptr);
    Text* label = element->GetComponentInChildren<Text>();
    // The colour has alpha 0 instead of the word being cut out, so the word keeps its room in the
    // line and the button has a place to lie on.
    EXPECT_NE(label->GetText().find("<color=#00000000>endet.</color>"), std::string::npos) << label->GetText();

    // The button's word lies where the hidden word is.
    const std::string visible = RichText::StripTags(label->GetText());
    // The offset of "endet." in the tag-free text is 29, and the width of those 29 characters
    // added to the label's left edge gives the x where the hidden word begins. Tags have to be
    // stripped first, or they would shift the offset.
    const float wordX = label->GetObject().WorldRect().x + label->CursorX(RichText::VisibleLength(visible.substr(0, visible.find("endet."))));
    EXPECT_NEAR(buttonLabel->GetObject().WorldRect().x, wordX, 1.5f);

    // Five seconds is longer than the three allowed after the tap below, so a story that goes on
    // by itself would show up here.
    StepFor(5);
    EXPECT_FALSE(Shows("Danach.")) << "the story went on without a tap";
    TapWhenReady("weiterbutton");
    EXPECT_TRUE(WaitFor("Danach.", 3));
    // The label fetched before the tap is read again, which relies on the element staying in the
    // column. The colour tag remains and only its value turns opaque.
    EXPECT_NE(label->GetText().find("<color=#ffffffff>endet.</color>"), std::string::npos) << "the word stays hidden";
}

// The word is hidden in the text a second after the button shows up over it; a reader who taps
// sooner must still see the word in the sentence afterwards.
TEST_F(StoryScreenTest, TheTappedWordStaysInTheSentenceWhenever) {
    for (double tapAfter : {0.2, 0.6, 0.9, 1.5}) {
        SCOPED_TRACE("tapped " + std::to_string(tapAfter) + " s after the button shows");
        WriteScript("Weiter", {
            // The screen's fade-in is over when the continue text comes.
            {{"Typ", "standard"}, {"Text", "Vorher."}, {"Verzoegerung", "2"}, {"Folgetext", "2"}},
            {{"Typ", "weiter"}, {"Text", "Du ziehst den Laptop heran und legst los."}, {"Einschub", "los."},
             {"Prefabname", "Normal"}, {"Folgetext", "3"}},
            {{"Typ", "standard"}, {"Text", "Danach."}},
        });
        Start("Weiter");
        // Waits for Active and not Ready, so the delay counts from the moment the button shows.
        // For the same reason the tap goes straight to the driver: TapWhenReady could wait longer
        // and move the moment under test.
        ASSERT_TRUE(StepUntil([&] { return Active("weiterbutton") != nullptr; }, 10));
        StepFor(tapAfter);
        std::string why;
        ASSERT_TRUE(driver->Tap("weiterbutton", &why)) << why;
        EXPECT_TRUE(WaitFor("Danach.", 5));
        // After a tap at 0.2 s the hiding would still be 0.8 s away. These two seconds let such a
        // late change happen before the text is judged.
        StepFor(2);
        Text* label = E().Find("Du ziehst den Laptop heran und legst los.")->GetComponentInChildren<Text>();
        EXPECT_EQ(RichText::StripTags(label->GetText()), "Du ziehst den Laptop heran und legst los.");
        // StripTags drops the colour, so the comparison above passes for a hidden word too. The
        // runs tell the difference: one without a colour of its own, or with alpha above 0, can be
        // seen.
        for (const TextRun& run : RichText::Parse(label->GetText())) {
            if (run.text.find("los") != std::string::npos) {
                EXPECT_TRUE(!run.style.color || run.style.color->a > 0) << "the word is hidden: " << label->GetText();
            }
        }
    }
}

// Answer 2 stores "rechts" and follows Folgetext2 to row 3, which leads to row 4. There the stored
// keyword is matched with Variable2, and Antwort2 takes the place of <wert>: "Du warst rechts.".
TEST_F(StoryScreenTest, TheChosenAnswerIsEchoedStoredAndFollowed) {
    WriteScript("Frage", {
        {{"Typ", "entscheidung"}, {"Text", "Welcher Weg?"}, {"Entscheidung1", "Links"}, {"Entscheidung2", "Rechts"},
         {"Variable1", "links"}, {"Variable2", "rechts"}, {"Antwort2", "Ich nehme den rechten."},
         {"Folgetext1", "2"}, {"Folgetext2", "3"}, {"Sound1", "tap"}, {"Sound2", "tap"}},
        {{"Typ", "standard"}, {"Text", "Links ist es dunkel."}},
        {{"Typ", "standard"}, {"Text", "Rechts scheint die Sonne."}, {"Folgetext", "4"}},
        {{"Typ", "auswahl"}, {"Text", "Du warst <wert>."}, {"Variable1", "links"}, {"Antwort1", "links"},
         {"Variable2", "rechts"}, {"Antwort2", "rechts"}},
    });
    Start("Frage");
    Answer(2);
    EXPECT_TRUE(WaitFor("Du warst rechts.", 10));
    // The whole column is compared, so the text of the other branch must be missing. The echo is
    // Antwort2, not the button's "Rechts".
    EXPECT_EQ(Column(), (std::vector<std::string>{"Welcher Weg?", "Ich nehme den rechten.", "Rechts scheint die Sonne.",
                                                   "Du warst rechts."}));
    EXPECT_EQ(Game().myChoices, "|rechts|");
    EXPECT_EQ(Store().GetString("myData1"), "|rechts|");
    // The bar has let the answers go: both buttons are reset and empty.
    EXPECT_EQ(E().FindIncludingInactive("Button1")->GetComponentInChildren<Text>(IncludeInactive::Yes)->GetText(), "");
}

TEST_F(StoryScreenTest, ATypedWordIsStoredEchoedAndWovenIntoLaterTexts) {
    // Text of the tippfeld row is the key the word is stored under. The later rows refer to that
    // key, one through Variable1 and <wert>, the other by having NAME in its text.
    WriteScript("Name", {
        {{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "2"}},
        {{"Typ", "einfuege"}, {"Text", "<wert> ist da."}, {"Variable1", "NAME"}, {"Folgetext", "3"}},
        {{"Typ", "lueckentext"}, {"Text", "Hallo NAME!"}},
    });
    Start("Name");
    // An empty field does not send.
    TapWhenReady("Senden");
    StepFor(1);
    EXPECT_NE(Active("Senden"), nullptr);
    // The empty send must leave no echo either, since an empty entry would also count as the
    // reader's answer.
    EXPECT_TRUE(Column().empty());

    // TypeWord waits for the focus, so this step also requires that the field has it after the tap
    // on the send button.
    TypeWord("Ada");
    EXPECT_TRUE(WaitFor("Hallo ADA!", 12));
    // The einfuege row inserts the word as typed, the lueckentext row in capitals. Column strips
    // the markup, which is why the italics appear only in the stored text below.
    EXPECT_EQ(Column(), (std::vector<std::string>{"Ada", "Ada ist da.", "Hallo ADA!"}));
    EXPECT_EQ(Store().GetString("NAME1"), "Ada");
    EXPECT_EQ(Store().GetString("story1"), "Hallo <i>ADA</i>!");
    EXPECT_EQ(Active("Eingabe"), nullptr) << "the typing field stays after sending";
}

// Return sends the word as the send button does; on an empty field it keeps the focus, so what
// the reader types next still goes in.
TEST_F(StoryScreenTest, ReturnSendsTheTypedWord) {
    WriteScript("Name", {
        {{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "2"}},
        {{"Typ", "einfuege"}, {"Text", "<wert> ist da."}, {"Variable1", "NAME"}},
    });
    Start("Name");
    std::string error;
    // The first Return meets an empty field. "Ada" is then typed without a tap on the field, so it
    // arrives only if the focus was kept, and the second Return sends it.
    ASSERT_EQ(driver->Play("until Eingabe\nwait 3\nkey Return\nwait 1\ntype Ada\nkey Return\n", "name.play", error),
              HeadlessDriver::PlayResult::Done) << error;
    EXPECT_TRUE(WaitFor("Ada ist da.", 10));
    EXPECT_EQ(Column(), (std::vector<std::string>{"Ada", "Ada ist da."}));
    EXPECT_EQ(Store().GetString("NAME1"), "Ada");
    EXPECT_EQ(Active("Eingabe"), nullptr);
}

// The story screen's sound switch looks the same (the round icons of every other screen) whether
// the screen was opened directly or reached from the prologue, whose game state comes along.
TEST_F(StoryScreenTest, TheSoundSwitchHasItsRoundIconHoweverTheScreenWasReached) {
    // How the screen is reached is a function, because one way is a plain Start and the other has
    // to play through the prologue first.
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"opened directly", [&] { Start("Kapitel00"); }},
        {"from the prologue", [&] {
             // ASSERT needs a function returning void and leaves only this lambda when it fails;
             // the loop below then goes on to its own wait for the sound switch.
             Start("", "de", "1_Prolog");
             std::string error;
             ASSERT_EQ(driver->Play("until Weiter 15\nwait 1\ntap Weiter\nuntil Content 10\n", "p.play", error),
                       HeadlessDriver::PlayResult::Done) << error;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The driver refers to the app, so it goes first. Both must be gone before the data folder
        // is removed, so that no running app still uses it and each case begins without saved
        // settings.
        driver.reset();
        app.reset();
        std::filesystem::remove_all(DataFolder());
        c.open();
        ASSERT_TRUE(StepUntil([&] { return Ready("Ton"); }, 10));
        Image* icon = Active("Ton")->GetComponent<Image>();
        EXPECT_EQ(icon->sprite.name, "menu/sound_on");
        TapWhenReady("Ton");
        // No frame is stepped after the tap, so icon and game state have to change within the tap
        // itself.
        EXPECT_EQ(icon->sprite.name, "menu/sound_off");
        EXPECT_EQ(Game().SoundAbspielen, 0);
    }
}

// A name longer than the field takes stops where the field is full, and the field says so; the
// text never runs under the send button, and what is sent is what the reader saw.
TEST_F(StoryScreenTest, ALongNameStopsAtTheEndOfTheFieldWhichSaysItIsFull) {
    // The first name is cut by the number of characters, the second by the width of its letters.
    // Where the second is cut depends on the font, so its exact length is left open.
    struct Case {
        const char* typed;
        const char* kept;  // empty: whatever fits the field's width
    };
    const Case cases[] = {
        {"Maximiliane Sophie Alexandra von Hohenberg", "Maximiliane Sophie Alexa"},  // 24 characters
        {"WWWWWWWWWWWWWWWWWWWWWWWW", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        driver.reset();
        app.reset();
        std::filesystem::remove_all(DataFolder());
        WriteScript("Name", {{{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "2"}},
                             {{"Typ", "standard"}, {"Text", "Danach."}}});
        Start("Name");
        ASSERT_TRUE(StepUntil([&] { return Active("Eingabe") && Active("Eingabe")->GetComponent<InputField>()->IsFocused(); }, 10));
        ASSERT_NE(Active("Voll"), nullptr) << "the field has no way to say that it is full";
        Text* hint = Active("Voll")->GetComponent<Text>();
        // The hint object is there from the start and only transparent, so its alpha, not its
        // presence, says whether the field is full.
        EXPECT_EQ(hint->color.a, 0) << "the field is not full yet";
        driver->Type(c.typed);
        StepFor(0.3);
        InputField* field = Active("Eingabe")->GetComponent<InputField>();
        Text* label = field->textComponent.Get();
        if (*c.kept) {
            EXPECT_EQ(field->GetText(), c.kept);
        }
        // Something must have been cut in both cases; for the wide letters this and the width
        // check below stand in for an exact text.
        EXPECT_LT(field->GetText().size(), std::string(c.typed).size());
        EXPECT_LE(label->PreferredWidth(), label->GetObject().RectSize().x) << "the text runs out of the field";
        EXPECT_GT(hint->color.a, 0.5f) << "the field does not say that it is full";
        EXPECT_NE(RichText::StripTags(hint->GetText()).find("voll"), std::string::npos) << hint->GetText();
        // Copied before Return, because sending takes the field away.
        const std::string shown = field->GetText();
        driver->Key("Return");
        EXPECT_TRUE(WaitFor("Danach.", 10));
        EXPECT_EQ(Store().GetString("NAME1"), shown);
    }
}

// A script that cannot be read (missing, or broken at its first line) leaves no empty screen:
// a notice names it and leads back to the menu, and the slot keeps what it had.
TEST_F(StoryScreenTest, AScriptThatCannotBeReadShowsANoticeWithTheWayToTheMenu) {
    // The script opened and the one the notice names differ in the first case: Probe00 plays
    // normally, and its chapter end leads to Kapitel09.
    struct Case {
        const char* name;
        const char* script;       // opened on the story screen
        const char* unreadable;   // the script the notice names
        std::function<void(StoryScreenTest&)> write;
        bool throughTheChapterEnd;
    };
    // The broken script is written raw because its quote is never closed, so its first row has no
    // end.
    const Case cases[] = {
        {"the next chapter after a chapter end is missing", "Probe00", "Kapitel09",
         [](StoryScreenTest& t) {
             t.WriteScript("Probe00", {{{"Typ", "standard"}, {"Text", "Vorher."}, {"Folgetext", "2"}},
                                       {{"Typ", "kapitelende"}, {"Text", "Kapitel09"}, {"Einschub", "Geschafft!"},
                                        {"Weiter", "Kapitel Probe"}}});
         },
         true},
        {"the script opened is missing", "Fehlt", "Fehlt", [](StoryScreenTest&) {}, false},
        {"the script opened is broken", "Kaputt", "Kaputt",
         [](StoryScreenTest& t) { t.WriteRaw("Kaputt", "Typ;Text;Folgetext\nstandard;\"Nur ein Stück\n"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.reset();
        app.reset();
        std::filesystem::remove_all(DataFolder());
        c.write(*this);
        Start(c.script);
        if (c.throughTheChapterEnd)
            TapWhenReady("Weiter");
        // Read before the notice is answered and compared again in the menu. The defaults -1 and
        // "none" make a key that was never stored differ from a stored 0 or empty text, so a newly
        // written key is noticed as well.
        const int resumeLine = Store().GetInt("myZeile1", -1);
        const std::string choices = Store().GetString("myData1", "none");

        ASSERT_TRUE(StepUntil([&] { return Active("SkriptFehlt") != nullptr; }, 5)) << "no notice";
        const std::string notice = RichText::StripTags(driver->TextOf("Hinweis").value_or(""));
        EXPECT_NE(notice.find(c.unreadable), std::string::npos) << notice;
        TapWhenReady("ZurueckZumMenue");
        EXPECT_TRUE(StepUntil([&] { return E().ActiveSceneName() == "0_Menu"; }, 5)) << E().ActiveSceneName();
        EXPECT_EQ(Store().GetInt("myZeile1", -1), resumeLine) << "the slot lost its place";
        EXPECT_EQ(Store().GetString("myData1", "none"), choices);
    }
}

// The bars divide the text into pieces, which are joined by spaces in one and the same element.
// Shows compares whole texts, so "Eins Zwei" holds only between the second piece and the third.
TEST_F(StoryScreenTest, ATimedTextArrivesInPiecesAndTheClockGoesOnByItself) {
    WriteScript("Zeit", {
        {{"Typ", "standardtimed"}, {"Text", "Eins|Zwei|Drei"}, {"Folgetext", "2"}},
        {{"Typ", "zeit"}, {"Text", "Mitternacht."}, {"Einschub", "15"}, {"Einschub_EN", "15"}, {"Folgetext", "3"}},
        {{"Typ", "standard"}, {"Text", "Ende."}},
    });
    Start("Zeit");
    ASSERT_TRUE(WaitFor("Eins", 2));
    StepFor(1.3);
    EXPECT_TRUE(Shows("Eins Zwei"));
    StepFor(1.3);
    EXPECT_TRUE(Shows("Eins Zwei Drei"));
    EXPECT_TRUE(WaitFor("Mitternacht.", 3));
    // The next text must not come together with the clock's; it follows within five seconds and
    // without a tap.
    EXPECT_FALSE(Shows("Ende."));
    EXPECT_TRUE(WaitFor("Ende.", 5)) << "the clock did not go on";
    EXPECT_EQ(Store().GetInt("myTime1"), 15);
}

TEST_F(StoryScreenTest, TheWaitArrowHoldsTheStoryAndItsTapTurnsThePage) {
    // "pause" in Weiter puts up the arrow, and the text in Folgetext waits for its tap.
    WriteScript("Pfeil", {
        {{"Typ", "standard"}, {"Text", "Seite eins."}, {"Weiter", "pause"}, {"Folgetext", "2"}},
        {{"Typ", "standard"}, {"Text", "Seite zwei."}},
    });
    Start("Pfeil");
    ASSERT_TRUE(StepUntil([&] { return Ready("Wartepfeil"); }, 5));
    StepFor(4);
    EXPECT_EQ(Column(), std::vector<std::string>{"Seite eins."});
    TapWhenReady("Wartepfeil");
    EXPECT_TRUE(WaitFor("Seite zwei.", 3));
    // Elsewhere the column grows with each text; after the arrow the earlier text must no longer
    // be active in it.
    EXPECT_EQ(Column(), std::vector<std::string>{"Seite zwei."}) << "the page did not turn";
    EXPECT_EQ(Active("Wartepfeil"), nullptr);
}

TEST_F(StoryScreenTest, TheThemeRouletteStoresAndEchoesTheWordShown) {
    WriteScript("Zufall", {
        {{"Typ", "zufall"}, {"Folgetext", "2"}},
        {{"Typ", "standard"}, {"Text", "Gute Wahl."}},
    });
    Start("Zufall");
    // The same button starts and stops the roulette, with half a second of spinning in between. OK
    // becomes tappable after the stop.
    TapWhenReady("Start");
    StepFor(0.5);
    TapWhenReady("Start");
    TapWhenReady("OK", 3);
    // The word is taken from the screen, so the test does not depend on which one is drawn. It can
    // still be read after OK because the roulette takes a moment to disappear.
    const std::string word = E().Find("Wort")->GetComponent<Text>()->GetText();
    ASSERT_EQ(word.rfind('#', 0), 0u) << word;
    EXPECT_TRUE(WaitFor("Gute Wahl.", 5));
    EXPECT_EQ(Column(), (std::vector<std::string>{word, "Gute Wahl."}));
    EXPECT_TRUE(Game().HasItem(word));
    EXPECT_TRUE(StepUntil([&] { return !Active("Zufall"); }, 2)) << "the roulette stays up";
}

TEST_F(StoryScreenTest, TheTextSpeedIsKeptForTheSlotAcrossARestart) {
    WriteScript("Tempo", {{{"Typ", "standard"}, {"Text", "Schnell."}}});
    Start("Tempo");
    auto* slider = E().Find("Tempo")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    slider->SetValue(0.8f);
    // Setting the slider reaches the store and the story column at once, with no frame in between;
    // 0.8 on the slider gives a fade-in time of 0.2.
    EXPECT_FLOAT_EQ(Store().GetFloat("TextSpeed1"), 0.8f);
    EXPECT_NEAR(Script().StandardEinblendZeit, 0.2f, 1e-5);

    // The app is shut down as on quitting, and the data folder stays, so the new app can find the
    // value only in the store.
    app->Shutdown();
    Start("Tempo");
    // The slider is looked up again, since the earlier pointer belongs to the app that is gone.
    EXPECT_FLOAT_EQ(E().Find("Tempo")->GetComponent<Slider>()->GetValue(), 0.8f);
    EXPECT_NEAR(Script().StandardEinblendZeit, 0.2f, 1e-5);
}

TEST_F(StoryScreenTest, TheTranscriptHasEachTextOnceWithoutMarkup) {
    // Both answers lead to row 5, so the choice changes only the echo. No Antwort1 is given, and
    // the echo is then the answer's own label, "Ja".
    WriteScript("Protokoll", {
        {{"Typ", "standard"}, {"Text", "Erst <i>das</i>,<br>dann das."}, {"Folgetext", "2"}},
        {{"Typ", "standardtimed"}, {"Text", "A|B"}, {"Folgetext", "3"}},
        {{"Typ", "einschub"}, {"Text", "Du schreibst:<einschub>"}, {"Einschub", "Es war einmal."}, {"Prefabname", "Notiz"},
         {"Folgetext", "4"}},
        {{"Typ", "entscheidung"}, {"Text", "Und?"}, {"Entscheidung1", "Ja"}, {"Entscheidung2", "Nein"},
         {"Folgetext1", "5"}, {"Folgetext2", "5"}},
        {{"Typ", "messenger"}, {"Text", "Mila tippt …"}, {"Folgetext", "6"}},
        {{"Typ", "standard"}, {"Text", "Fertig."}},
    });
    Start("Protokoll");
    Answer(1);
    ASSERT_TRUE(WaitFor("Fertig.", 10));
    // The file is read while the app is still running, so texts must be written out as they
    // appear. A line break within a text becomes a space, and the timed pieces make a single line,
    // "A B".
    EXPECT_EQ(Transcript(), "Erst das, dann das.\nA B\nDu schreibst: Es war einmal.\nUnd?\nJa\nMila tippt …\nFertig.\n");
}

// The first code block of the authoring guide that starts with `start`.
std::string GuideBlock(const std::string& start) {
    // If the guide cannot be opened the text stays empty, the search finds nothing, and the
    // caller's check for an empty block reports it.
    std::ifstream in(std::filesystem::path(KAPITEL_CONTENT_DIR).parent_path() / "docs" / "authoring.md");
    std::stringstream guide;
    guide << in.rdbuf();
    const std::string text = guide.str();
    // Only a fence with nothing after its three backticks matches; a block with a language name is
    // passed over.
    const std::size_t at = text.find("```\n" + start);
    if (at == std::string::npos)
        return "";
    // Skips the three backticks and the line break, 4 characters, so the block begins with `start`
    // itself. Without a closing fence, substr stops at the end of the text.
    const std::size_t from = at + 4;
    return text.substr(from, text.find("```", from) - from);
}

// The guide's script and play file are run as printed, so a change to the example there has to be
// matched by the texts expected here.
TEST_F(StoryScreenTest, TheAuthoringGuidesExampleChapterPlaysWithItsPlayFile) {
    const std::string script = GuideBlock("Typ;Text");
    const std::string play = GuideBlock("# probe.play");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(play.empty());
    WriteRaw("Probe00", script);
    // Set up before Start, so that errors logged while the script is being opened are caught too.
    LogCapture log;
    Start("Probe00");
    std::string error;
    EXPECT_EQ(driver->Play(play, "authoring.md", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_NE(Active("KapitelEnde"), nullptr);
    EXPECT_EQ(Column(), (std::vector<std::string>{"Es regnet.", "Du nimmst den Schirm und gehst los.", "Ada", "Hallo, Ada.",
                                                   "Links oder rechts?", "Links", "Links ist es trocken."}));
    EXPECT_NE(Transcript().find("Hallo, Ada.\nLinks oder rechts?\nLinks\nLinks ist es trocken.\n"), std::string::npos)
        << Transcript();
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
}

} // namespace
} // namespace kap::test
