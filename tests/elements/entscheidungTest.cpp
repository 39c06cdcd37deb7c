// Decisions on a small story screen: the template shows the two answer buttons of "Knoepfe",
// a tap stores the keyword, reports the choice and lets the interpreter echo the answer and jump.
// Also the answer buttons' backgrounds and game-over handling, and the answer element.
#include "elements/entscheidung.h"

#include "StoryScreen.h"
#include "elements/BottomButton.h"
#include "elements/antwort.h"
#include "elements/auswahl.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "story/StoryElements.h"

namespace kap::test {
namespace {

// Placed elements can be looked up by their text, so this constant also finds the decision in the
// column.
constexpr const char* kQuestion = "Was nun?";

// A screen fader that only counts.
class FakeFader : public Behaviour, public ScreenFader {
public:
    std::vector<std::string> loads;
    // Notes the scene name and loads nothing, so the story screen stays up and the test can go on
    // tapping its buttons afterwards.
    void FadeAndLoad(const std::string& sceneName) override { loads.push_back(sceneName); }
};

// Each test calls StartDecision first, since it fills the four pointers below. The one exception
// builds a bare decision by hand and leaves them null.
class DecisionTest : public StoryScreen {
protected:
    // A decision at line 1; line 2 follows the first answer, line 3 the second.
    void StartDecision(const std::string& typ = "entscheidung", const std::string& weiter = "",
                       const std::string& einschub = "", const std::string& afterFirst = "4") {
        // Written before the story starts, because the second answer names this sound and the
        // button's clip is expected to be loaded once the buttons show.
        WriteSound("klick");
        // The two answers differ on purpose. The first has neither a sound nor an answer text, so
        // its echo is the button label; the second has both, so its echo is "Lieber nicht" and not
        // "Nein".
        WriteScript("entscheidung_test",
                    {
                        {{"Typ", typ}, {"Text", kQuestion}, {"Entscheidung1", "Ja<br>gern"}, {"Entscheidung2", "Nein"},
                         {"Variable1", "ja"}, {"Variable2", "nein"}, {"Folgetext1", "2"}, {"Folgetext2", "3"},
                         {"Antwort2", "Lieber nicht"}, {"Sound2", "klick"}, {"Weiter", weiter}, {"Einschub", einschub}},
                        {{"Typ", "standard"}, {"Text", "Ja gewählt"}, {"Folgetext", afterFirst}},
                        {{"Typ", "standard"}, {"Text", "Nein gewählt"}, {"Folgetext", "4"}},
                        {{"Typ", "tafelbild"}},
                    });
        Start("entscheidung_test");
        Object* knoepfe = engine->Find("Knoepfe");
        // The ASSERT macros return from the function they stand in, which is why this helper has
        // to be void.
        ASSERT_NE(knoepfe, nullptr);
        button1 = knoepfe->FindPath("Button1");
        button2 = knoepfe->FindPath("Button2");
        // Set while the buttons are still hidden, so that the random draw made on showing them
        // picks from exactly these two backgrounds.
        GiveBackgrounds(2);
        element = Element(kQuestion);
        ASSERT_NE(element, nullptr);
        decision = element->GetComponent<entscheidung>();
        ASSERT_NE(decision, nullptr);
    }
    // Replaces the backgrounds of both buttons with count sprites that have a name but no picture.
    // The names "etikett0", "etikett1" and so on are enough to tell which one was drawn.
    void GiveBackgrounds(int count) {
        for (Object* b : {button1, button2}) {
            auto* bottom = b->GetComponent<BottomButton>();
            bottom->mySprites.clear();
            for (int i = 0; i < count; ++i)
                bottom->mySprites.push_back(SpriteRef{"etikett" + std::to_string(i), nullptr});
            bottom->Leerimage = SpriteRef{"leer", nullptr};
        }
    }
    // Looks at inactive objects too, because a button is hidden after ResetMe and its emptied
    // label still has to be read.
    static std::string LabelOf(Object* o) { return o->GetComponentInChildren<Text>(IncludeInactive::Yes)->GetText(); }
    // The events of that name.
    std::vector<RecordingAnalytics::Event> EventsNamed(const std::string& eventName) const {
        std::vector<RecordingAnalytics::Event> out;
        for (auto& e : analytics.Events())
            if (e.name == eventName)
                out.push_back(e);
        return out;
    }

    Object* button1 = nullptr;
    Object* button2 = nullptr;
    Object* element = nullptr;
    entscheidung* decision = nullptr;
};

TEST_F(DecisionTest, TheTemplateShowsTheTwoAnswerButtons) {
    StartDecision();
    EXPECT_EQ(element->GetComponent<Text>()->GetText(), kQuestion);
    // Starting the story does not show the buttons yet; they are up after the quarter second that
    // follows.
    EXPECT_FALSE(button1->ActiveSelf());
    Run(0.25f);
    ASSERT_TRUE(button1->ActiveSelf());
    ASSERT_TRUE(button2->ActiveSelf());
    EXPECT_EQ(LabelOf(button1), "Ja\ngern");
    EXPECT_EQ(LabelOf(button2), "Nein");
    // The reader's side font of the text styles; best-fit sizes left alone.
    EXPECT_EQ(button1->GetComponentInChildren<Text>()->font.name, "DejaVuSerif");
    EXPECT_EQ(button1->GetComponentInChildren<Text>()->maxSize, 40);
    EXPECT_EQ(decision->myFontSize, (std::vector<int>{0, 0}));
    auto* bottom1 = button1->GetComponent<BottomButton>();
    auto* bottom2 = button2->GetComponent<BottomButton>();
    EXPECT_EQ(bottom1->myTarget.Get(), element);
    EXPECT_EQ(bottom2->myTarget.Get(), element);
    // Answers count from 0 in the code but from 1 in the content: "Entscheidung1" belongs to
    // target ID 0 and "Entscheidung2" to 1.
    EXPECT_EQ(bottom1->myTargetID, 0);
    EXPECT_EQ(bottom2->myTargetID, 1);
    // The background is drawn at random, so the sprite is compared with the number the button
    // noted for itself and not with a fixed name.
    EXPECT_EQ(button1->GetComponent<Image>()->sprite.name, "etikett" + std::to_string(bottom1->EtikettNo));
    // Only the second answer has a sound.
    EXPECT_FALSE(button1->GetComponent<AudioSource>()->clip);
    EXPECT_EQ(button2->GetComponent<AudioSource>()->clip.name, "fx/klick");
    EXPECT_TRUE(button2->GetComponent<AudioSource>()->clip.clip != nullptr);
    // "Folgetext1" and "Folgetext2" come in as text and are held as line numbers, in answer order.
    EXPECT_EQ(decision->myTargetIDs, (std::vector<int>{2, 3}));
    EXPECT_EQ(decision->myParameters, (std::vector<std::string>{"ja", "nein"}));
    // The story waits for the answer.
    Run(3);
    EXPECT_EQ(Element("Ja gewählt"), nullptr);
    EXPECT_EQ(Element("Nein gewählt"), nullptr);
}

TEST_F(DecisionTest, ChoosingAnAnswerStoresReportsEchoesAndJumps) {
    StartDecision();
    Run(0.25f);
    // Drops what was reported while the story started, so that index 0 and 1 below are the events
    // of the tap.
    analytics.Clear();
    Tap(*button1);
    // Reported under the keyword, with the button label as the echoed answer.
    ASSERT_GE(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[0].name, "ja");
    // A missing entry or one of another type throws here, which the test framework reports as a
    // failure.
    EXPECT_EQ(std::get<std::string>(analytics.Events()[0].entries.at("antwort")), "Ja\ngern");
    EXPECT_EQ(analytics.Events()[1].name, "auswahl");
    EXPECT_EQ(std::get<std::string>(analytics.Events()[1].entries.at("keywort")), "ja");
    // Keywords are held between bars, so one choice reads "|ja|". It is stored by the tap itself,
    // before another frame runs.
    EXPECT_EQ(Game()->myChoices, "|ja|");
    EXPECT_EQ(store->GetString("myData1"), "|ja|");
    // The echo appears after 0.15 s, the chosen line after 1 s.
    Object* echo = Element("Ja\ngern");
    // The echo is already in the column right after the tap but inactive; only its showing is
    // delayed.
    ASSERT_NE(echo, nullptr);
    EXPECT_NE(echo->GetComponent<antwort>(), nullptr);
    EXPECT_FALSE(echo->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(echo->ActiveSelf());
    EXPECT_EQ(Element("Ja gewählt"), nullptr);
    // Together with the 0.2 s above this makes 1.05 s, just past the second after which the chosen
    // line comes.
    Run(0.85f);
    EXPECT_NE(Element("Ja gewählt"), nullptr);
    EXPECT_EQ(Element("Nein gewählt"), nullptr);
    // The other button, still showing, gives no second answer.
    LogCapture log;
    Tap(*button2);
    // Long enough for a second jump to have placed its line, had the tap been accepted.
    Run(1.05f);
    EXPECT_EQ(Element("Nein gewählt"), nullptr);
    EXPECT_EQ(Game()->myChoices, "|ja|");
    EXPECT_TRUE(log.Contains("was answered already")) << log.Text();
}

TEST_F(DecisionTest, TheSecondAnswerEchoesItsOwnAnswerText) {
    StartDecision();
    Run(0.25f);
    Tap(*button2);
    Run(1.05f);
    // The echo takes the text of "Antwort2", although the button itself says "Nein".
    EXPECT_NE(Element("Lieber nicht"), nullptr);
    EXPECT_NE(Element("Nein gewählt"), nullptr);
    EXPECT_EQ(Game()->myChoices, "|nein|");
    EXPECT_EQ(EventsNamed("nein").size(), 1u);
}

// The wiring docs/content-format.md recommends: each button answers, then both are reset, so
// that only one answer can be given.
TEST_F(DecisionTest, TheRecommendedButtonWiringAnswersOnce) {
    StartDecision();
    // Both buttons get the same three calls, run in this order. The answer has to come first,
    // because ResetMe empties the label and hides the button.
    for (Object* b : {button1, button2})
        b->GetComponent<Button>()->onClick = {Call{Ref<Object>(b), "BottomButton.CallButton", {}, {}},
                                              Call{Ref<Object>(button1), "BottomButton.ResetMe", {}, {}},
                                              Call{Ref<Object>(button2), "BottomButton.ResetMe", {}, {}}};
    Run(0.25f);
    Tap(*button2);
    EXPECT_FALSE(button1->ActiveSelf());
    EXPECT_FALSE(button2->ActiveSelf());
    // Both buttons are hidden by now; neither tap may add a keyword to the one already stored.
    Tap(*button1);
    Tap(*button2);
    EXPECT_EQ(Game()->myChoices, "|nein|");
    Run(1.05f);
    EXPECT_NE(Element("Nein gewählt"), nullptr);
    EXPECT_EQ(Element("Ja gewählt"), nullptr);
}

TEST_F(DecisionTest, KeineAntwortJumpsWithoutAnEcho) {
    StartDecision("entscheidung", "", "keineantwort");
    Run(0.25f);
    // Counting the children catches an echo under whatever text it might have, and an inactive one
    // as well.
    const int before = ChildCount();
    Tap(*button1);
    // Still short of the 1 s jump, so a new child at this point could only be an echo. The next
    // 0.15 s brings the total to 1.05 s.
    Run(0.9f);
    EXPECT_EQ(ChildCount(), before);
    Run(0.15f);
    EXPECT_NE(Element("Ja gewählt"), nullptr);
    EXPECT_EQ(Element("Ja\ngern"), nullptr);
}

// The page fade removes the decision itself; the answer still comes after StandardEinblendZeit.
TEST_F(DecisionTest, LoeschenEmptiesTheColumnFirst) {
    StartDecision("entscheidung", "loeschen");
    Run(0.25f);
    Tap(*button1);
    // At 0.5 s the fade has removed the decision, while the echo still waits for its 0.75 s.
    Run(0.5f);
    EXPECT_EQ(Element(kQuestion), nullptr) << "its fade-out state removed the decision";
    EXPECT_EQ(Element("Ja\ngern"), nullptr);
    // StandardEinblendZeit is 1 - 0.25 (the default text speed).
    ASSERT_FLOAT_EQ(Script()->StandardEinblendZeit, 0.75f);
    // Now 0.8 s after the tap, just past the 0.75 s. The chosen line follows about a second after
    // the echo, hence the 1.1 s below.
    Run(0.3f);
    ASSERT_NE(Element("Ja\ngern"), nullptr);
    Run(1.1f);
    EXPECT_NE(Element("Ja gewählt"), nullptr);
    EXPECT_EQ(Game()->myChoices, "|ja|");
}

TEST_F(DecisionTest, AKeywordChosenTwiceIsHeldOnce) {
    // The first answer's line leads back to the decision.
    StartDecision("entscheidung", "", "", "1");
    Run(0.25f);
    Tap(*button1);
    Run(1.05f);
    // Line 2, then after its delay the decision again, which shows its buttons again.
    Run(0.5f + 0.75f + 0.3f);
    int decisions = 0;
    Object* again = nullptr;
    // Walks the column itself because both decisions bear the same name and a lookup gives just
    // one object. The loop ends with the later one in "again".
    for (auto& child : Column()->Children())
        if (child->name == kQuestion) {
            ++decisions;
            again = child.get();
        }
    ASSERT_EQ(decisions, 2);
    // Both decisions share the two buttons, so placing the second must point them at it. With the
    // old target the tap would reach a decision that was answered already.
    EXPECT_EQ(button1->GetComponent<BottomButton>()->myTarget.Get(), again);
    // Placing the decision again removed its keywords; the new choice replaces the old one.
    EXPECT_EQ(Game()->myChoices, "|");
    Tap(*button1);
    EXPECT_EQ(Game()->myChoices, "|ja|");
}

TEST_F(DecisionTest, InvertedDecisionsUseTheStoryFontAndTheStandardEcho) {
    StartDecision("entscheidunginvertiert");
    // Set from the line's type alone; the rest of the content is the same as for the plain
    // decision.
    EXPECT_TRUE(decision->invertiert);
    Run(0.25f);
    EXPECT_EQ(button1->GetComponentInChildren<Text>()->font.name, "DejaVuSans");
    EXPECT_EQ(button2->GetComponentInChildren<Text>()->font.name, "DejaVuSans");
    Tap(*button1);
    // No frame has to run before this lookup, since the echo is placed by the tap and only shown
    // later.
    Object* echo = Element("Ja\ngern");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->GetComponent<antwort>(), nullptr) << "made from UI/standard";
    EXPECT_EQ(echo->GetComponent<Text>()->font.name, "DejaVuSans");
}

TEST_F(DecisionTest, AnAnswerWithoutKeywordStoresAndReportsNothing) {
    StartDecision();
    Run(0.25f);
    // Emptied after the buttons are set up, which shows that the keyword is read at the tap and
    // not copied into the button beforehand.
    decision->SetParameter(0, "");
    analytics.Clear();
    Tap(*button1);
    // The list stays empty, without even a bar.
    EXPECT_EQ(Game()->myChoices, "");
    EXPECT_TRUE(analytics.Events().empty());
    Run(1.05f);
    // The jump does not depend on the keyword, so the chosen line still comes.
    EXPECT_NE(Element("Ja gewählt"), nullptr);
}

// With two backgrounds the second draw matches the first in half of the cases. One more draw after
// a match halves that again: 1/2 + 1/2 * 1/2 = 3/4.
TEST_F(DecisionTest, TheSecondBackgroundDiffersInThreeOfFourCases) {
    StartDecision();
    auto* first = button1->GetComponent<BottomButton>();
    auto* second = button2->GetComponent<BottomButton>();
    // A fixed seed gives the same draws on every run, so the test cannot fail by chance now and
    // then.
    engine->random.Seed(7);
    // With 4000 trials at 0.75 the standard deviation of the share is about 0.007, so the
    // tolerance of 0.03 is more than four times that.
    constexpr int kTrials = 4000;
    int differ = 0;
    for (int i = 0; i < kTrials; ++i) {
        // No background has the number -1, so nothing is avoided and the first draw is free.
        const int a = first->SetRandomBack(-1);
        const int b = second->SetRandomBack(a);
        ASSERT_TRUE(a == 0 || a == 1);
        differ += a != b;
    }
    EXPECT_NEAR(static_cast<double>(differ) / kTrials, 0.75, 0.03);
    EXPECT_EQ(button2->GetComponent<Image>()->sprite.name, "etikett" + std::to_string(second->EtikettNo));
}

TEST_F(DecisionTest, MeinEtikettAvoidsTheGivenBackground) {
    StartDecision();
    // Three backgrounds leave two to choose from once one is excluded.
    GiveBackgrounds(3);
    auto* bottom = button1->GetComponent<BottomButton>();
    // The excluded number runs through 0, 1, 2 in turn. A draw that ignored it would hit it about
    // once in three rounds, so 200 rounds would show that.
    for (int i = 0; i < 200; ++i) {
        bottom->EtikettNo = i % 3;
        // Goes by name with an integer argument, the way content calls the operation.
        ASSERT_TRUE(CallByName(*button1, "MeinEtikett", Arg{i % 3}));
        EXPECT_NE(bottom->EtikettNo, i % 3);
    }
    // With one background there is nothing else to draw: it stays, with a warning.
    GiveBackgrounds(1);
    bottom->EtikettNo = 0;
    LogCapture log;
    bottom->MeinEtikett(0);
    EXPECT_EQ(bottom->EtikettNo, 0);
    EXPECT_TRUE(log.Contains("only one label background")) << log.Text();
}

TEST_F(DecisionTest, ResetMeEmptiesAndHidesTheButton) {
    StartDecision();
    // The buttons must be showing with their labels filled, or the checks after the reset would
    // prove nothing.
    Run(0.25f);
    ASSERT_TRUE(CallByName(*button1, "BottomButton.ResetMe"));
    EXPECT_FALSE(button1->ActiveSelf());
    EXPECT_EQ(LabelOf(button1), "");
    EXPECT_EQ(button1->GetComponent<Image>()->sprite.name, "leer");
}

TEST_F(DecisionTest, OnTheGameOverPanelTheAnswersLeaveOrGoOn) {
    StartDecision();
    // Supplies just what the buttons look for: an object "Game Over" whose animation has the
    // fade-out state, and "FadeScreen", which gets the counting fader below.
    auto parsed = SceneLoader::ParseScene(nlohmann::json::parse(R"({"objects": [
      {"name": "Game Over", "components": [{"type": "Animation", "states": [
        {"name": "GameOver_Weiter_Ausblenden", "length": 1}]}]},
      {"name": "FadeScreen"}]})"),
                                          "game-over.json", engine->resources);
    // Checked before the roots are moved into the engine, which owns them from then on.
    ASSERT_EQ(parsed.errors, 0);
    for (auto& root : parsed.roots)
        engine->AddRoot(std::move(root));
    auto& fader = engine->Find("FadeScreen")->AddComponent<FakeFader>();
    Run(0.25f);
    Tap(*button1);
    // On this panel the first button plays the fade-out and loads no scene, while the second asks
    // the fader for the menu.
    EXPECT_EQ(engine->Find("Game Over")->GetComponent<Animation>()->CurrentState(), "GameOver_Weiter_Ausblenden");
    EXPECT_TRUE(fader.loads.empty());
    Tap(*button2);
    EXPECT_EQ(fader.loads, (std::vector<std::string>{"0_Menu"}));
    // The first answer was passed on; the decision takes no second one.
    EXPECT_EQ(Game()->myChoices, "|ja|");

    auto* bottom = button1->GetComponent<BottomButton>();
    // LadeScene takes its scene name from this field.
    bottom->Ziel = "GrowTree";
    ASSERT_TRUE(CallByName(*button1, "LadeScene"));
    EXPECT_EQ(fader.loads.back(), "GrowTree");
}

TEST_F(DecisionTest, WithoutTheGameOverPanelAnAnswerIsOnlyPassedOn) {
    StartDecision();
    Run(0.25f);
    Tap(*button2);
    // The same tap that asks for the menu beside a game-over panel leaves the scene alone here.
    EXPECT_EQ(engine->ActiveSceneName(), "Interpreter");
    Run(1.05f);
    EXPECT_NE(Element("Nein gewählt"), nullptr);
}

TEST_F(DecisionTest, WithoutTheBottomBarItLogsAndStillStoresTheChoice) {
    // Only the screen is loaded and no story, so the decision is made by hand and nothing has
    // filled its fields.
    LoadScreen();
    // Switching the bar off is enough: it then counts as missing, as the log message below shows.
    engine->Find("Knoepfe")->SetActive(false);
    Object& element = Column()->CreateChild("Frage");
    auto& bare = element.AddComponent<entscheidung>();
    LogCapture log;
    bare.RichteMichEin();
    EXPECT_TRUE(log.Contains("no bottom bar \"Knoepfe\"")) << log.Text();
    bare.SetParameter(1, "nein");
    // Index 2 would be a third answer. It is logged and does not disturb the keyword just set for
    // index 1.
    bare.SetParameter(2, "zuviel");
    EXPECT_TRUE(log.Contains("answer 2")) << log.Text();
    bare.Knopfeinrichten();
    EXPECT_TRUE(log.Contains("answer button 1 is missing")) << log.Text();
    // The choice is stored although there are no buttons. The call with -1 names no answer and
    // leaves the list as it is.
    bare.ZeigeAntwort(1);
    bare.ZeigeAntwort(-1);
    EXPECT_EQ(Game()->myChoices, "|nein|");
}

TEST_F(DecisionTest, AnswerAndChoiceElementsPlayTheirSoundAndRemoveThemselves) {
    LoadScreen();
    // The sound switch is off for the whole test, so a play recorded below shows that these two
    // elements do not look at it.
    Game()->SoundAbspielen = 0;
    for (const char* cls : {"antwort", "auswahl"}) {
        Object& o = Column()->CreateChild(cls);
        auto& source = o.AddComponent<AudioSource>();
        // The source begins switched off, and PlayMyAudio must still lead to a play.
        source.SetEnabled(false);
        // One channel of 8000 samples at 8000 samples a second, so one second of sound, named
        // after the class to make it recognisable in the record.
        source.clip.clip = std::make_shared<AudioClip>(cls, 1, 8000, std::vector<float>(8000, 0.1f));
        if (std::string(cls) == "antwort")
            o.AddComponent<antwort>();
        else
            o.AddComponent<auswahl>();
        // Leaves only this round's play in the list, so index 0 belongs to the class at hand.
        audio.plays.clear();
        // The sound switch is not asked.
        ASSERT_TRUE(CallByName(o, std::string(cls) + ".PlayMyAudio"));
        ASSERT_EQ(audio.plays.size(), 1u) << cls;
        EXPECT_EQ(audio.plays[0].clip, cls);
        ASSERT_TRUE(CallByName(o, std::string(cls) + ".RemoveMe"));
        // The removal is complete once a frame has run.
        Run(kFrame);
        EXPECT_EQ(Element(cls), nullptr) << cls;
    }
}

} // namespace
} // namespace kap::test
