// What the builders put into placed elements, the echoed answers, emptying the column and the
// text speed.
#include "story/StoryScreen.h"

#include "engine/ui/Button.h"

#include <limits>

namespace kap {
namespace {

using StoryBuildersTest = StoryScreenTest;

// A script whose line 1 is `first` and whose lines 2.. are numbered texts.
std::vector<Line> With(const Line& first, int count = 12) {
    auto lines = NumberedLines(count);
    lines[0] = first;
    return lines;
}

// The words are filled in marker by marker, on the text as it stands so far. With NAME typed as
// "adjektiv", the text "NAME" first becomes ADJEKTIV in italics; the later ADJEKTIV pass finds its
// marker there and puts in KÜHN, hence the nested italics. Another replacement order would break
// that row. A word with no stored value still leaves its empty pair of tags, and the capitals have
// to work beyond ASCII, as from "grün" to "GRÜN".
TEST_F(StoryBuildersTest, GapTextPutsTheReadersWordsInCapitalsAndItalics) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> words;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"words in capitals, double spaces collapsed", {{"NAME", "jana"}, {"ADJEKTIV", "grün"}},
         "NAME  ist  ADJEKTIV.", "<i>JANA</i> ist <i>GRÜN</i>."},
        {"a word never typed", {}, "Held: LIEBLINGSHELD!", "Held: <i></i>!"},
        {"NAME first, so a typed word can be a later marker", {{"NAME", "adjektiv"}, {"ADJEKTIV", "kühn"}},
         "NAME", "<i><i>KÜHN</i></i>"},
        {"every marker", {{"AUSRUF", "oha"}, {"SAMMLERSTUECK", "münze"}, {"LIEBLINGSHELD", "zorro"}},
         "AUSRUF SAMMLERSTUECK LIEBLINGSHELD", "<i>OHA</i> <i>MÜNZE</i> <i>ZORRO</i>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteScript("Kapitel04", With({{"Typ", "lueckentext"}, {"Text", c.text}, {"Folgetext", "2"}}));
        // Typed words are stored under the marker plus the slot number, so NAME for slot 2 is
        // "NAME2". They have to be there before Open, because the first line is already built when
        // Open returns.
        for (auto& [key, word] : c.words)
            store->SetString(key + "2", word);
        // The callback sets the game state before the first line is built. The slot chosen here
        // decides which typed words are read and that the finished text is saved as "story2".
        Open("Kapitel04", [&] { gs->CurrentSavegame = 2; });
        // Elements are looked up by the raw script text, with its markers and double spaces, while
        // the label holds the filled-in result.
        Object* gap = Element(c.text);
        ASSERT_NE(gap, nullptr);
        Text* own = gap->GetComponent<Text>();
        Text* shown = gap->FindPath("Text")->GetComponent<Text>();
        EXPECT_EQ(shown->text, c.expected);
        EXPECT_EQ(own->text, c.expected);
        EXPECT_FLOAT_EQ(own->color.a, 0);  // only the child's label is seen
        EXPECT_EQ(store->GetString("story2"), c.expected);
        // The story goes on 2 seconds later than after a plain text.
        Run(3.2f);
        // At 3.2 s the follow-up is still missing, at 3.4 s it is there. A plain line has its
        // follow-up within 1.3 s, so the two checks enclose the extra 2 seconds.
        EXPECT_EQ(Elements().size(), 1u);
        Run(0.2f);
        EXPECT_EQ(Elements().size(), 2u);
    }
}

// The insert starts on a new line with six spaces and the colour tag. A break inside the insert
// starts another line with the same indent, so x and y stand one below the other within a single
// pair of colour tags. The closing tag gets a line break after it when more text follows, as
// before "B"; with the marker at the very end, the text stops at the closing tag.
TEST_F(StoryBuildersTest, InsertTextMarkers) {
    struct Case {
        const char* name;
        const char* text;
        const char* einschub;
        const char* expected;
    };
    const Case cases[] = {
        {"insert at the end: no break after it", "Ich <einschub>", "meine",
         "Ich \n      <color=#ffffalphazzalphazz>meine</color>"},
        {"insert inside: the end marker breaks the line", "A<einschub>B", "x<br>y",
         "A\n      <color=#ffffalphazzalphazz>x\n      y</color>\nB"},
        {"no insert marker", "Nur Text", "ungenutzt", "Nur Text"},
        {"a text ending with its own end marker", "Schluss<ende>", "", "Schluss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        WriteScript("Kapitel01", With({{"Typ", "einschub"}, {"Text", c.text}, {"Einschub", c.einschub},
                                      {"Prefabname", "Normal"}, {"Folgetext", "2"}}));
        Open("Kapitel01");
        auto* insert = LastElement()->GetComponent<FakeInsertText>();
        ASSERT_NE(insert, nullptr);
        // The finished text arrives as a list; comparing the whole vector also catches an
        // additional entry.
        EXPECT_EQ(insert->EinschubTexte, std::vector<std::string>{c.expected});
        EXPECT_EQ(LabelOf(LastElement()), "template text");  // the element writes it itself
        Run(1.3f);
        EXPECT_EQ(Elements().size(), 2u);
    }
}

TEST_F(StoryBuildersTest, EnglishUsesTheSuffixedColumnsAndTemplates) {
    WriteScript("Kapitel01", With({{"Typ", "einschub"}, {"Text", "de<einschub>"}, {"Text_EN", "en<einschub>"},
                                  {"Einschub", "eins"}, {"Einschub_EN", "one"}, {"Prefabname", "Normal"},
                                  {"Folgetext", "2"}}));
    // Language is a global key without a slot number and is read while the screen opens, so it is
    // stored first. The suffix "_EN" is then added to the column names: Text becomes Text_EN and
    // Einschub becomes Einschub_EN. The element's name comes from the English column too, and the
    // follow-up shows as "E2" instead of "L2".
    store->SetString("Language", "EN");
    Open("Kapitel01");
    EXPECT_EQ(cs->myTextField, "_EN");
    Object* insert = Element("en<einschub>");
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetComponent<FakeInsertText>()->EinschubTexte.at(0),
              "en\n      <color=#ffffalphazzalphazz>one</color>");
    Run(1.3f);
    EXPECT_EQ(Elements(), (std::vector<std::string>{"en<einschub>", "E2"}));
}

// The end entries are recognised by their text. Both spellings of "Game Over" turn the label into
// seven line breaks; "Das Ende?" and "The End?" turn it into nine and also switch on the Feuerwerk
// object. An ordinary text such as "Weiter so" reaches the label unchanged. The element is still
// named after the script text, which is why it can be found although its label is blank.
TEST_F(StoryBuildersTest, ContinueTextEndEntries) {
    struct Case {
        const char* text;
        std::string shown;
        bool fireworks;
    };
    const Case cases[] = {{"Weiter so", "Weiter so", false},
                          {"Game Over", std::string(7, '\n'), false},
                          {"Game over", std::string(7, '\n'), false},
                          {"Das Ende?", std::string(9, '\n'), true},
                          {"The End?", std::string(9, '\n'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Restart();
        WriteScript("Kapitel05", With({{"Typ", "weiter"}, {"Text", c.text}, {"Einschub", "so"},
                                      {"Prefabname", "Normal"}, {"Folgetext", "2"}}));
        Open("Kapitel05", [&] { store->SetInt("myZeile1", 1); });
        Object* element = Element(c.text);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(LabelOf(element), c.shown);
        EXPECT_EQ(element->GetComponent<FakeContinueText>()->myParameters, "so");
        EXPECT_EQ(Scene("Feuerwerk")->ActiveSelf(), c.fireworks);
        // The reader continues: the story waits for the element.
        Run(3);
        EXPECT_EQ(Elements().size(), 1u);
        // AktuelleZeile moves to the follow-up when the line is built, not when the reader
        // continues, so the line to go on with is already known while the story waits.
        EXPECT_EQ(cs->AktuelleZeile, 2);
    }
}

TEST_F(StoryBuildersTest, ContinueTextWithoutItsBehaviourStillShowsItsText) {
    WriteScript("Kapitel02",
                With({{"Typ", "weiter"}, {"Text", "Hallo"}, {"Prefabname", "Schlicht"}, {"Folgetext", "2"}}));
    Open("Kapitel02");
    EXPECT_EQ(LabelOf(Element("Hallo")), "Hallo");
}

// One script line feeds both halves of the element: columns ending in 1 fill index 0, those ending
// in 2 fill index 1. Folgetext1 "5" arrives as myTargetIDs[0] and Folgetext2 "8" as
// myTargetIDs[1]. The line's type sets invertiert, and "loeschen" in Weiter sets myLeeren.
TEST_F(StoryBuildersTest, DecisionFillsBothAnswers) {
    WriteScript("Kapitel02",
                With({{"Typ", "entscheidunginvertiert"}, {"Text", "Tee oder Kaffee?"},
                      {"Entscheidung1", "Tee<br>bitte"}, {"Entscheidung2", "Kaffee"}, {"Variable1", "tee"},
                      {"Variable2", "kaffee"}, {"Folgetext1", "5"}, {"Folgetext2", "8"}, {"Sound1", "klick"},
                      {"Antwort1", "Ich nehme Tee."}, {"Weiter", "loeschen"}}));
    // Both keywords of this decision are held beforehand, with "wald", which does not belong to
    // it, between them. Building the line takes out the two and has to leave "|wald|" with its
    // bars intact, since they separate the entries.
    Open("Kapitel02", [&] { gs->myChoices = "|tee|wald|kaffee|"; });
    Object* element = Element("Tee oder Kaffee?");
    ASSERT_NE(element, nullptr);
    auto& d = *element->GetComponent<FakeDecision>();
    EXPECT_EQ(LabelOf(element), "Tee oder Kaffee?");
    EXPECT_EQ(d.prepared, 1);
    EXPECT_TRUE(d.invertiert);
    EXPECT_TRUE(d.myLeeren);
    EXPECT_EQ(d.myButtonTexts[0], "Tee\nbitte");
    EXPECT_EQ(d.myButtonTexts[1], "Kaffee");
    EXPECT_EQ(d.myParameters[0], "tee");
    EXPECT_EQ(d.myParameters[1], "kaffee");
    EXPECT_EQ(d.myTargetIDs[0], 5);
    EXPECT_EQ(d.myTargetIDs[1], 8);
    // The cell holds the bare sound name; the builder puts "fx/" before it and loads the clip.
    // With no Sound2 cell, the second name stays empty.
    EXPECT_EQ(d.myAudios[0].name, "fx/klick");
    EXPECT_NE(d.myAudios[0].clip, nullptr);
    EXPECT_EQ(d.myAudios[1].name, "");
    EXPECT_EQ(d.myAntworten[0], "Ich nehme Tee.");
    EXPECT_EQ(d.myAntworten[1], "Kaffee");  // no answer text: the button label
    EXPECT_EQ(d.myFonts[0].name, "DejaVuSerif");
    EXPECT_EQ(d.myFonts[1].name, "DejaVuSerif");
    // Meeting the decision again replaces its earlier choice.
    EXPECT_EQ(gs->myChoices, "|wald|");
    // The echo is on unless the Einschub cell says "keineantwort"; this line has no such cell.
    EXPECT_TRUE(cs->ZeigeDieAntwort);
    // Inverted decisions take the reader's style.
    EXPECT_EQ(element->GetComponent<Text>()->font.name, "DejaVuSans-Bold");
    // The story waits for the answer.
    Run(3);
    EXPECT_EQ(Elements().size(), 1u);
}

// Choosing an answer sets the next line at once but shows the results in steps. The echo is placed
// inactive and appears within 0.2 s, and the chosen line follows after the same pause with or
// without an echo, so switching the echo off must not change the timing.
TEST_F(StoryBuildersTest, AnswerEchoAndKeineAntwort) {
    for (bool echo : {true, false}) {
        SCOPED_TRACE(echo);
        Restart();
        WriteScript("Kapitel02", With({{"Typ", "entscheidung"}, {"Text", "Frage"}, {"Entscheidung1", "Ja"},
                                      {"Entscheidung2", "Nein"}, {"Folgetext1", "4"}, {"Folgetext2", "6"},
                                      {"Einschub", echo ? "" : "keineantwort"}, {"Weiter", "pause"}}));
        Open("Kapitel02");
        EXPECT_EQ(cs->ZeigeDieAntwort, echo);
        // "pause" in Weiter shows the waiting arrow while the decision is open; answering takes it
        // away again.
        EXPECT_TRUE(cs->WartePfeilSichtbar);
        // The decision hands over the chosen answer.
        cs->ZeigeAntwort("Nein", 6, false);
        EXPECT_EQ(cs->AktuelleZeile, 6);
        EXPECT_FALSE(cs->WartePfeilSichtbar);
        if (echo) {
            Object* answer = Element("Nein");
            ASSERT_NE(answer, nullptr);
            EXPECT_FALSE(answer->ActiveSelf());
            EXPECT_EQ(LabelOf(answer), "Nein");
            EXPECT_EQ(answer->GetComponent<Text>()->fontSize, 34);  // the reader's side
            Run(0.2f);
            EXPECT_TRUE(answer->ActiveSelf());
        } else {
            Run(0.2f);
            EXPECT_EQ(Element("Nein"), nullptr);
        }
        // The answer's line follows 1 second after the choice.
        Run(0.75f);
        // This is 0.2 + 0.75 = 0.95 s after the choice, just short of the pause; the next step
        // reaches 1.05 s.
        EXPECT_EQ(Element("L6"), nullptr);
        Run(0.1f);
        EXPECT_NE(Element("L6"), nullptr);
    }
}

TEST_F(StoryBuildersTest, InvertedEchoUsesTheStandardTemplateAndFont) {
    // Numbered lines are enough here, since ZeigeAntwort gets the text, the target line and the
    // inversion flag as arguments and needs no decision element on the screen. The flag changes
    // the font but not the colour.
    WriteScript("Kapitel02", NumberedLines(3));
    Open("Kapitel02");
    cs->ZeigeAntwort("Umgekehrt", 3, true);
    Object* answer = Element("Umgekehrt");
    ASSERT_NE(answer, nullptr);
    Text* label = answer->GetComponent<Text>();
    EXPECT_EQ(label->font.name, "DejaVuSerif");
    EXPECT_FLOAT_EQ(label->color.r, 0.9f);  // still the reader's colour
}

TEST_F(StoryBuildersTest, AnswersAreIgnoredOnceTheScreenIsLeft) {
    // A level line leaves the screen as soon as it is reached, so LevelVerlassen is set before
    // Open returns. After that ZeigeAntwort must change nothing: no echo is placed and
    // AktuelleZeile stays at 1 instead of going to 5. The run of 2 seconds is longer than the
    // pause after which an accepted answer would bring its line.
    auto lines = With({{"Typ", "level"}, {"Text", "GrowTree"}});
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    ASSERT_TRUE(cs->LevelVerlassen);
    cs->ZeigeAntwort("Zu spät", 5, false);
    Run(2);
    EXPECT_TRUE(Elements().empty());
    EXPECT_EQ(cs->AktuelleZeile, 1);
}

TEST_F(StoryBuildersTest, DrawnWordIsEchoedAndTheStoryGoesOn) {
    WriteScript("Kapitel02", With({{"Typ", "zufall"}, {"Folgetext", "7"}}));
    Open("Kapitel02");
    // Unlike ZeigeAntwort, CreateAntwort places its word active at once, and the next line waits
    // for the fade-in time instead of a full second. That is 0.75 s here, between the checks at
    // 0.7 s and 0.8 s.
    cs->CreateAntwort("Drache", 7);
    Object* word = Element("Drache");
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(word->ActiveSelf());
    EXPECT_EQ(LabelOf(word), "Drache");
    EXPECT_EQ(cs->AktuelleZeile, 7);
    // After the fade-in time (1 - text speed 0.25).
    Run(0.7f);
    EXPECT_EQ(Element("L7"), nullptr);
    Run(0.1f);
    EXPECT_NE(Element("L7"), nullptr);
}

// Variable1 to Variable4 are compared in order with the held choices, and the first one held picks
// the Antwort cell of the same number. With "|c|d|" that is c, so "drei" is used and d plays no
// part. If none is held, or the answer picked is empty, Antwort1 is used. An empty keyword counts
// as held once the list has an entry, so an empty Variable2 with "|x|" gives "zwei".
TEST_F(StoryBuildersTest, ChoiceDependentTextFallsBackToTheFirstAnswer) {
    struct Case {
        const char* name;
        const char* choices;
        Line cells;
        const char* expected;
    };
    const Line four = {{"Variable1", "a"}, {"Variable2", "b"}, {"Variable3", "c"}, {"Variable4", "d"},
                       {"Antwort1", "eins"}, {"Antwort2", "zwei"}, {"Antwort3", "drei"}, {"Antwort4", "vier"}};
    // Copies the full row and overwrites the given cells, so a case names just what differs and
    // the shared row stays unchanged for the others.
    auto with = [&](Line extra) {
        Line l = four;
        for (auto& [k, v] : extra)
            l[k] = v;
        return l;
    };
    const Case cases[] = {
        {"first held keyword", "|c|d|", four, "Du nimmst drei."},
        {"nothing held", "|x|", four, "Du nimmst eins."},
        {"held but its answer empty", "|b|", with({{"Antwort2", ""}}), "Du nimmst eins."},
        {"an empty keyword is held when any is", "|x|", with({{"Variable2", ""}}), "Du nimmst zwei."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Line line = c.cells;
        line["Typ"] = "auswahl";
        // The doubled space before the marker has to come out as a single one in the expected
        // texts.
        line["Text"] = "Du nimmst  <wert>.";
        line["Folgetext"] = "2";
        WriteScript("Kapitel02", With(line));
        Open("Kapitel02", [&] { gs->myChoices = c.choices; });
        EXPECT_EQ(LabelOf(LastElement()), c.expected);
        Run(1.3f);
        EXPECT_EQ(Elements().size(), 2u);
    }
}

TEST_F(StoryBuildersTest, SubstitutionTextUsesTheTypedWords) {
    WriteScript("Kapitel04", With({{"Typ", "einfuege"}, {"Text", "Studio <wert>  von <wert2>."},
                                  {"Variable1", "STUDIONAME"}, {"Variable2", "NAME"}, {"Folgetext", "2"}}));
    // The variable cells name typed words, which are read with the slot number added: STUDIONAME
    // becomes "STUDIONAME1". NAME has no stored word, so its marker vanishes and the full stop
    // follows the space. The word keeps its case here, while a gap text turns it into capitals and
    // italics.
    store->SetString("STUDIONAME1", "Pixel");
    Open("Kapitel04");
    EXPECT_EQ(LabelOf(LastElement()), "Studio Pixel von .");
    Run(1.3f);
    EXPECT_EQ(Elements().size(), 2u);
}

// The fake field keeps in targetWortAtAwake the word it had on waking, so the builder has to set
// TargetWort before the placed copy becomes active. A template that is itself active could wake
// its copy too early, which is why both states are run.
TEST_F(StoryBuildersTest, TypingFieldGetsItsWordBeforeItWakes) {
    for (bool templateActive : {false, true}) {
        SCOPED_TRACE(templateActive);
        Restart();
        WriteScript("Kapitel04", With({{"Typ", "tippfeld"}, {"Text", "NAME"}, {"Folgetext", "9"}}));
        auto templ = engine->resources.LoadTemplate("UI/tippfeld");
        templ->SetActive(templateActive);
        Open("Kapitel04");
        // The template is shared with later copies, so its own active flag has to be the same
        // after building as before, whatever the builder does to hold back the waking.
        EXPECT_EQ(templ->ActiveSelf(), templateActive);
        Object* field = Element("NAME");
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->ActiveSelf());
        auto& t = *field->GetComponent<FakeTypingField>();
        EXPECT_EQ(t.TargetWort, "NAME");
        EXPECT_EQ(t.NaechsteZeile, 9);
        EXPECT_EQ(t.targetWortAtAwake, "NAME");
        EXPECT_EQ(cs->AktuelleZeile, 9);
        // The target line is set, but no timer leads to it: after 3 seconds the field is still
        // alone.
        Run(3);
        EXPECT_EQ(Elements().size(), 1u);
    }
}

// The branch is worked out when the line is built and handed to the element as NaechsteZeile. A
// held "b" matches Variable2 and gives Folgetext2, 20; with nothing held it is Folgetext1, 10. The
// keyword "einreichen" leads to 642, which stands in no cell of the line. A script of 12 lines is
// enough, because the number is read and not followed.
TEST_F(StoryBuildersTest, GameSavingElementGetsTheBranchResult) {
    struct Case {
        const char* choices;
        int expected;
    };
    for (const Case& c : {Case{"|b|", 20}, Case{"", 10}, Case{"|einreichen|", 642}}) {
        SCOPED_TRACE(c.choices);
        Restart();
        WriteScript("Kapitel05", With({{"Typ", "gamespeichern"}, {"Text", "Speichern"}, {"Variable1", "a"},
                                      {"Variable2", "b"}, {"Variable3", "c"}, {"Folgetext1", "10"},
                                      {"Folgetext2", "20"}, {"Folgetext", "3"}}));
        Open("Kapitel05", [&] { gs->myChoices = c.choices; });
        EXPECT_EQ(Element("Speichern")->GetComponent<FakeGameSaving>()->NaechsteZeile, c.expected);
    }
}

TEST_F(StoryBuildersTest, Kapitel03RemovesTheThemeKeywords) {
    // At its line 1 and at its text line 56 (and checks the game's kind each time it starts).
    auto lines = NumberedLines(60);
    WriteScript("Kapitel03", lines);
    Open("Kapitel03", [&] {
        gs->myChoices = "|ananas|mond|";
        store->SetInt("myZeile1", 56);
    });
    EXPECT_FALSE(gs->HasItem("ananas"));
    EXPECT_TRUE(gs->HasItem("space"));  // mond counts for the shooter

    Restart();
    WriteScript("Kapitel03", lines);
    Open("Kapitel03", [&] {
        gs->myChoices = "|pizza|";
        store->SetInt("myZeile1", 55);
    });
    EXPECT_TRUE(gs->HasItem("pizza"));  // resumed at 55: not yet
    Run(1.3f);
    EXPECT_NE(Element("L56"), nullptr);
    EXPECT_FALSE(gs->HasItem("pizza"));
}

TEST_F(StoryBuildersTest, EmptyContentFadesTheNewestFirstAndStoresTheResumeLine) {
    WriteScript("Kapitel02", NumberedLines(10));
    Open("Kapitel02");
    Run(2.6f);
    ASSERT_EQ(Elements(), (std::vector<std::string>{"L1", "L2", "L3"}));
    Object* button = &Element("L1")->CreateChild("Knopf");
    auto& knopf = button->AddComponent<Button>();
    cs->EmptyContent();
    // Checked before any time has passed: the button is switched off within the call, while the
    // fades start later, so an element that is about to fade no longer reacts through it.
    EXPECT_FALSE(knopf.Enabled());
    // Three lines are shown, so the stored line is the next one, 4, and resuming does not repeat
    // L3.
    EXPECT_EQ(store->GetInt("myZeile1"), 4);
    // The fade is played on the child Text_Abstand; an empty state means that no animation has
    // been started there.
    auto state = [&](const char* name) {
        return Element(name)->FindPath("Text_Abstand")->GetComponent<Animation>()->CurrentState();
    };
    // The fades start 0.04 s apart, so the checks at 0.1, 0.15 and 0.2 s each find one more
    // element fading. A different spacing moves the starts out of these gaps.
    Run(0.1f);  // 0.075 s: the newest
    EXPECT_EQ(state("L3"), "ausblenden");
    EXPECT_EQ(state("L2"), "");
    Run(0.05f);  // 0.115 s
    EXPECT_EQ(state("L2"), "ausblenden");
    EXPECT_EQ(state("L1"), "");
    Run(0.05f);  // 0.155 s
    EXPECT_EQ(state("L1"), "ausblenden");
}

TEST_F(StoryBuildersTest, EmptyContentWithoutTextAbstandStillStoresTheResumeLine) {
    // This replaces the standard template before the chapter opens. It has a Text but no
    // Text_Abstand child, so EmptyContent finds nothing to animate; it has to pass over that
    // without an error and still store the resume line, 2 after a single shown line.
    WriteTemplate("standard", R"({"name": "standard", "active": false, "components": [{"type": "Text"}]})");
    WriteScript("Kapitel02", NumberedLines(10));
    Open("Kapitel02");
    LogCapture log;
    cs->EmptyContent();
    Run(0.5f);
    EXPECT_EQ(store->GetInt("myZeile1"), 2);
    EXPECT_FALSE(log.Contains("error"));
}

TEST_F(StoryBuildersTest, TextSpeed) {
    WriteScript("Kapitel02", NumberedLines(3));
    // The speed is saved per slot, here slot 1, and given to the slider on opening. The fade-in
    // time is 1 - speed, so 0.6 gives 0.4 s.
    store->SetFloat("TextSpeed1", 0.6f);
    Open("Kapitel02");
    auto& slider = On<Slider>("Speed");
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.6f);
    EXPECT_FLOAT_EQ(cs->StandardEinblendZeit, 0.4f);
    // The reader moves the slider; its change event passes the value.
    slider.SetValue(0.9f);
    // 1 - 0.9f is not exactly 0.1f in float arithmetic, hence the tolerance.
    EXPECT_NEAR(cs->StandardEinblendZeit, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(store->GetFloat("TextSpeed1"), 0.9f);
    // Without the value, the slider is read.
    slider.SetValueWithoutNotify(0.3f);
    cs->SetTextSpeed();
    EXPECT_NEAR(cs->StandardEinblendZeit, 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(store->GetFloat("TextSpeed1"), 0.3f);
}

TEST_F(StoryBuildersTest, StoryClockAddsItsTime) {
    WriteScript("Kapitel02", With({{"Typ", "zeit"}, {"Text", "Später"}, {"Einschub", "45"}, {"Folgetext", "2"}}));
    Open("Kapitel02", [&] {
        // The clock adds its Einschub to the total, 100 + 45 = 145, and appends chapter and amount
        // as "2:45|" to the list. The list allows a replayed chapter to take its own times back,
        // so total and list have to be saved together.
        gs->MeineZeit = 100;
        gs->myTimes = "1:100|";
    });
    EXPECT_EQ(LabelOf(Element("Später")), "Später");
    EXPECT_EQ(gs->MeineZeit, 145);
    EXPECT_EQ(gs->myTimes, "1:100|2:45|");
    EXPECT_EQ(store->GetInt("myTime1"), 145);
    EXPECT_EQ(store->GetString("myTimes1"), "1:100|2:45|");
    // The clock continues the story itself.
    Run(3);
    EXPECT_EQ(Elements().size(), 1u);
}

// Two clock lines of the largest integer: the story time stops at the top of the range instead of
// turning negative, and is saved so.
TEST_F(StoryBuildersTest, StoryTimeStopsAtTheEndOfTheRange) {
    auto lines = With({{"Typ", "zeit"}, {"Text", "Viel"}, {"Einschub", "2147483647"}, {"Folgetext", "2"}});
    lines[1] = {{"Typ", "zeit"}, {"Text", "Noch mehr"}, {"Einschub", "2147483647"}, {"Folgetext", "3"}};
    WriteScript("Kapitel02", lines);
    Open("Kapitel02");
    Run(3);
    EXPECT_EQ(gs->MeineZeit, std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("myTime1"), std::numeric_limits<int>::max());
    // Two calls are needed to reach the lower end: 2147483647 + (-2147483648) is -1 and still
    // fits; adding the minimum to -1 would fall below the range, so the time stops at the minimum.
    gs->AddStoryTime(std::numeric_limits<int>::min());
    gs->AddStoryTime(std::numeric_limits<int>::min());
    EXPECT_EQ(gs->MeineZeit, std::numeric_limits<int>::min());
}

// Faults of a script that stop the story: each is named with its line, and the screen stays.
TEST_F(StoryBuildersTest, ScriptFaultsAreNamedAndTheStoryStays) {
    struct Case {
        const char* name;
        std::string script;  // raw text after the header, or empty for `line`
        Line line;
        const char* logged;
    };
    const std::string header = test::ScriptCsv({});
    // 99999999999 consists of digits but exceeds the 32-bit maximum of 2147483647, so it has to be
    // refused and not cut down to some other line number.
    const Case cases[] = {
        {"a screen with a number too large for a double", "", {{"Typ", "level"}, {"Text", "Kaputt"}},
         "line 1: the screen \"Kaputt\" cannot be loaded"},
        {"a screen nested too deep", "", {{"Typ", "level"}, {"Text", "Tief"}}, "line 1: the screen \"Tief\" cannot be loaded"},
        {"a long number where a line number belongs", "", {{"Typ", "standard"}, {"Text", "A"}, {"Folgetext", "99999999999"}},
         "line 1: \"99999999999\" in column \"Folgetext\" is not an integer"},
        {"an unmatched quote", "standard;\"offen;;2\nstandard;B;;3\n", {}, "Kapitel02 line 1: an unmatched double quote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // 1e999 lies beyond the largest double, about 1.8e308. The brackets of the second scene
        // are balanced, so its depth of 600 is what has to be refused.
        WriteScene("Kaputt", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})");
        WriteScene("Tief", std::string(600, '[') + std::string(600, ']'));
        if (!c.script.empty())
            WriteRaw("Kapitel02", header + c.script);
        else
            WriteScript("Kapitel02", With(c.line));
        LogCapture log;
        Open("Kapitel02");
        Run(2);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // A failed level line must not count as leaving: once LevelVerlassen is set, answers are
        // ignored. The fader must not have been given a scene either.
        EXPECT_FALSE(cs->LevelVerlassen);
        EXPECT_TRUE(On<FakeFader>("FadeScreen").loads.empty());
    }
}

} // namespace
} // namespace kap
