// The continue text on a small story screen: a "weiter" line placed by the interpreter, its
// continue button, the button-text fades, the button over its word, its sound and its end hooks.
#include "elements/weitertext.h"

#include "StoryScreen.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"

namespace kap::test {
namespace {

// Holds "weiter" twice: the colour tags go round both, while the button is placed over the first.
// Its letters are one byte each, so a byte offset is also a cursor position in this text.
constexpr const char* kStory = "Dann geht es weiter, immer weiter.";

class ContinueTextTest : public StoryScreen {
protected:
    // The word the button covers travels in "Einschub". An empty one and one that is not in the
    // text are both allowed and have tests of their own.
    void StartStory(const std::string& covered = "weiter", const std::string& text = kStory) {
        WriteScript("weiter_test", {
                                       {{"Typ", "weiter"}, {"Text", text}, {"Einschub", covered}, {"Prefabname", "Test"},
                                        {"Folgetext", "2"}},
                                       {{"Typ", "standard"}, {"Text", "Zweite Zeile"}, {"Folgetext", "3"}},
                                       {{"Typ", "tafelbild"}},
                                   });
        Start("weiter_test");
        element = Require(Element(text), "the continue line was not placed");
        weiter = Require(element->GetComponent<weitertext>(), "the continue element has no weitertext");
        label = element->GetComponent<Text>();
        button = Require(element->FindChild("weiterbutton"), "the continue element has no \"weiterbutton\"");
    }
    // The second line enters the column only when the story has gone on, so its presence stands
    // for a continuation.
    bool SecondLineShown() const { return Element("Zweite Zeile") != nullptr; }

    Object* element = nullptr;
    weitertext* weiter = nullptr;
    Text* label = nullptr;
    Object* button = nullptr;
};

TEST_F(ContinueTextTest, TheBuilderFillsItAndItFindsItsCollaborators) {
    StartStory();
    EXPECT_EQ(label->GetText(), kStory);
    EXPECT_EQ(weiter->myParameters, "weiter");
    EXPECT_EQ(weiter->myTextField.Get(), label);
    EXPECT_EQ(weiter->myContentScript.Get(), Script());
    EXPECT_EQ(weiter->myGameSystem.Get(), Game());
    EXPECT_EQ(weiter->hex, "0123456789abcdef");
    // The story waits for the reader.
    Run(3);
    EXPECT_FALSE(SecondLineShown());
}

TEST_F(ContinueTextTest, ATapContinuesOnceAfterTheStandardDelay) {
    StartStory();
    Tap(*button);
    // Switched off by the tap itself and not when the delay ends, so a quick second tap cannot ask
    // for another continuation.
    EXPECT_FALSE(button->GetComponent<Button>()->interactable);
    // Just short of the 0.5 s delay; the 0.1 s below carries it past.
    Run(0.45f);
    EXPECT_FALSE(SecondLineShown());
    Run(0.1f);
    EXPECT_TRUE(SecondLineShown());
    // The button is spent: a second tap asks for nothing.
    const int children = ChildCount();
    Tap(*button);
    Run(2);
    EXPECT_EQ(ChildCount(), children);
}

TEST_F(ContinueTextTest, TimedContinuationsByName) {
    StartStory();
    // Weitermachen_Nach(1.5): 1.5 s, then the standard delay of 0.5 s; the button stays usable.
    ASSERT_TRUE(CallByName(*element, "weitertext.Weitermachen_Nach", Arg{1.5f}));
    // The two waits add up to 2 s: at 1.9 s nothing may show, and at 2.05 s the line must be
    // there.
    Run(1.9f);
    EXPECT_FALSE(SecondLineShown());
    Run(0.15f);
    EXPECT_TRUE(SecondLineShown());
    EXPECT_TRUE(button->GetComponent<Button>()->interactable);

    // Weitermachen_Pfeil_Nach(1) shows the wait arrow after 1 + 0.5 s (an integer argument is
    // taken as seconds too).
    Object* arrow = Script()->WartePfeil.Get();
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(CallByName(*element, "Weitermachen_Pfeil_Nach", Arg{1}));
    // Just before and just after the 1.5 s; 1.4 + 0.15 gives 1.55.
    Run(1.4f);
    EXPECT_FALSE(arrow->ActiveSelf());
    Run(0.15f);
    EXPECT_TRUE(arrow->ActiveSelf());
}

// The fade runs the word's six colour digits together through the hex digits, from ffffff down to
// 000000, and keeps alpha at ff. Fading back ends with the tags taken out again.
TEST_F(ContinueTextTest, ButtonTextFadesOutAndBackToTheSameText) {
    StartStory();
    weiter->ButtonTextVerstecken();
    // The first shade is set by the call itself, before a frame has run.
    EXPECT_EQ(label->GetText(),
              "Dann geht es <color=#ffffffff>weiter</color>, immer <color=#ffffffff>weiter</color>.");
    // Each of the 16 steps waits 0.025 s, which at 60 frames a second is two frames.
    Run(0.2f);
    // Twelve frames in, the sixth shade is showing, counting f, e, d, c, b, a.
    EXPECT_NE(label->GetText().find("<color=#aaaaaaff>weiter"), std::string::npos) << label->GetText();
    // Makes 0.55 s in all, or 33 frames, which is enough for 16 steps of two frames each.
    Run(0.35f);
    EXPECT_EQ(label->GetText(),
              "Dann geht es <color=#000000ff>weiter</color>, immer <color=#000000ff>weiter</color>.");
    // Keeps the text of the step before the last one, so it is one shade behind the label.
    EXPECT_EQ(weiter->myoldText,
              "Dann geht es <color=#111111ff>weiter</color>, immer <color=#111111ff>weiter</color>.");
    weiter->ButtonTextZeigen();
    Run(0.55f);
    EXPECT_EQ(label->GetText(), kStory);
}

TEST_F(ContinueTextTest, TheEndTextIsEmptiedWithoutAFade) {
    StartStory();
    // Put into the label after the start, so the element must look at the text at the moment of
    // hiding.
    label->SetText("Das ENDE!");
    weiter->ButtonTextVerstecken();
    // Emptied within the call. The half second below shows that no fade step writes the old text
    // back.
    EXPECT_EQ(label->GetText(), "");
    Run(0.5f);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(weiter->myoldText, "");
}

TEST_F(ContinueTextTest, TheButtonCoversItsWordWhichIsThenHidden) {
    StartStory();
    const float height = button->RectTransform().sizeDelta.y;
    // FindePosition works in two stages: at 1 s it measures the word and moves the button over it,
    // and a second later it makes the word in the text transparent.
    ASSERT_TRUE(weiter->StartSequence("FindePosition"));
    Run(0.95f);
    EXPECT_EQ(button->RectTransform().sizeDelta.x, 100) << "nothing moves before 1 s";
    Run(0.1f);
    const std::size_t at = std::string(kStory).find("weiter");
    EXPECT_EQ(weiter->textPos, static_cast<int>(at));
    EXPECT_FLOAT_EQ(weiter->xPos, label->CursorX(static_cast<int>(at)));
    // The check above compares two results of the same measurement, so this bound makes sure that
    // it did not merely give zero.
    EXPECT_GT(weiter->xPos, 100);
    Text* buttonLabel = button->FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(buttonLabel->GetText(), "weiter");
    EXPECT_FLOAT_EQ(weiter->textWidth, buttonLabel->PreferredWidth());
    EXPECT_GT(weiter->textWidth, 0);
    // The button is 20 wider than its word and starts 15 to the left of it. A word 60 wide at 150
    // would give a button 80 wide, placed at the element's x plus 135.
    EXPECT_FLOAT_EQ(button->RectTransform().sizeDelta.x, weiter->textWidth + 20);
    EXPECT_FLOAT_EQ(button->RectTransform().sizeDelta.y, height);
    EXPECT_FLOAT_EQ(button->localPosition.x, element->localPosition.x + weiter->xPos - 15);
    // One second later the word is seen only on the button.
    EXPECT_EQ(label->GetText(), kStory);
    // Now about 2.05 s after the start, past the second stage.
    Run(1.0f);
    EXPECT_EQ(label->GetText(),
              "Dann geht es <color=#00000000>weiter</color>, immer <color=#00000000>weiter</color>.");
    // Wraps the word once more and leaves the transparent tags in place. The inner colour is the
    // one that counts, so the word is seen again.
    weiter->ZeigePosition();
    EXPECT_EQ(label->GetText(), "Dann geht es <color=#00000000><color=#ffffffff>weiter</color></color>, immer "
                                "<color=#00000000><color=#ffffffff>weiter</color></color>.");
}

TEST_F(ContinueTextTest, TheWordIsFoundByWhatTheReaderSees) {
    // The word follows markup: its cursor position counts visible characters only.
    StartStory("Tür", "<i>Die</i> Tür ist zu.");
    ASSERT_TRUE(CallByName(*element, "FindePosition"));
    Run(1.05f);
    // In the raw text "<i>Die</i> " is 11 characters long, but the reader sees only the 4 of "Die
    // ", so the cursor measure takes 4.
    EXPECT_EQ(weiter->textPos, 11);
    EXPECT_FLOAT_EQ(weiter->xPos, label->CursorX(4));
}

TEST_F(ContinueTextTest, AWordNotInTheTextLeavesButtonAndTextAlone) {
    StartStory("Ende");
    // Kept as a copy, to compare with after both stages have had their time.
    const Vec3 position = button->localPosition;
    ASSERT_TRUE(CallByName(*element, "FindePosition"));
    Run(2.5f);
    // A word that is not found gives -1, and both later stages then leave button, label and text
    // untouched.
    EXPECT_EQ(weiter->textPos, -1);
    EXPECT_EQ(button->localPosition.x, position.x);
    EXPECT_EQ(button->RectTransform().sizeDelta.x, 100);
    EXPECT_EQ(button->FindChild("Label")->GetComponent<Text>()->GetText(), "");
    EXPECT_EQ(label->GetText(), kStory);
}

TEST_F(ContinueTextTest, AnEmptyWordPutsAnEmptyButtonAtTheFirstLetter) {
    StartStory("");
    ASSERT_TRUE(CallByName(*element, "FindePosition"));
    Run(2.5f);
    // An empty word is found at the very start of a text. It has no width, which leaves just the
    // 20 that are added round it.
    EXPECT_EQ(weiter->textPos, 0);
    EXPECT_FLOAT_EQ(weiter->xPos, label->CursorX(0));
    EXPECT_FLOAT_EQ(button->RectTransform().sizeDelta.x, 20);
    EXPECT_FLOAT_EQ(button->localPosition.x, element->localPosition.x + label->CursorX(0) - 15);
    // No tags are put round an empty word, neither when hiding nor when showing it.
    EXPECT_EQ(label->GetText(), kStory);
    weiter->ZeigePosition();
    EXPECT_EQ(label->GetText(), kStory);
}

TEST_F(ContinueTextTest, ItsSoundPlaysOnlyWithSoundOnAndFadesPerFrame) {
    StartStory();
    auto* source = element->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Ten seconds of sound at 8000 samples a second, so that it is still playing whenever the test
    // asks.
    source->clip.clip = std::make_shared<AudioClip>("ton", 1, 8000, std::vector<float>(80000, 0.1f));
    Game()->SoundAbspielen = 0;
    weiter->PlayMyAudio();
    // With the switch off the source is not even enabled.
    EXPECT_FALSE(source->Enabled());
    EXPECT_TRUE(audio.plays.empty());
    Game()->SoundAbspielen = 1;
    ASSERT_TRUE(CallByName(*element, "PlayMyAudio"));
    EXPECT_TRUE(source->Enabled());
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_EQ(audio.plays[0].clip, "ton");
    EXPECT_TRUE(source->IsPlaying());

    // 0.02 per frame, not per second.
    source->SetVolume(0.1f);
    weiter->FadeOutSound();
    EXPECT_TRUE(weiter->Fading);
    Run(2 * kFrame);
    // Two frames take 0.04 off the 0.1.
    EXPECT_NEAR(source->GetVolume(), 0.06f, 1e-4);
    // 0.06, 0.04, 0.02, 0: the frame that reads 0 (or less) ends the fade.
    int frames = 0;
    // The limit of 20 frames turns a fade that never ends into a failed check and not into a
    // hanging test.
    while (weiter->Fading && frames < 20) {
        Run(kFrame);
        ++frames;
    }
    // Repeated subtraction of 0.02 is not exact, so the fourth frame may leave a tiny rest and a
    // fifth be needed.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    // Exactly zero, so an overshoot below zero is not kept.
    EXPECT_EQ(source->GetVolume(), 0);
}

TEST_F(ContinueTextTest, FadingASilentSoundStopsAfterOneFrame) {
    StartStory();
    element->GetComponent<AudioSource>()->SetVolume(0);
    weiter->FadeOutSound();
    Run(kFrame);
    EXPECT_FALSE(weiter->Fading);
    EXPECT_EQ(element->GetComponent<AudioSource>()->GetVolume(), 0);
}

TEST_F(ContinueTextTest, EndOfStoryHooks) {
    StartStory();
    Object* fireworks = Script()->Feuerwerk.Get();
    ASSERT_NE(fireworks, nullptr);
    ASSERT_TRUE(CallByName(*element, "StartFeuerwerk"));
    EXPECT_TRUE(fireworks->ActiveSelf());

    // Emptying the column stores the current line (already the follow-up line 2).
    store->SetInt("myZeile1", 7);
    ASSERT_TRUE(CallByName(*element, "EntferneInhalt"));
    EXPECT_EQ(store->GetInt("myZeile1", 0), 2);

    ASSERT_TRUE(CallByName(*element, "weitertext.RemoveMe"));
    // Still there right after the call, so code running in the same frame can go on using the
    // element; the next frame takes it away.
    EXPECT_NE(Element(kStory), nullptr);
    Run(kFrame);
    EXPECT_EQ(Element(kStory), nullptr);
}

TEST_F(ContinueTextTest, LoadSceneReplacesTheScreenAtOnce) {
    StartStory();
    ASSERT_TRUE(CallByName(*element, "LoadScene", Arg{std::string("Leer")}));
    // One frame is enough, as this change of scene waits for no fade.
    Run(kFrame);
    EXPECT_EQ(engine->ActiveSceneName(), "Leer");
    EXPECT_EQ(engine->Find("Content"), nullptr);
}

// A template without its optional parts logs and keeps running.
TEST_F(ContinueTextTest, MissingPartsAreLoggedNotFatal) {
    LoadScreen();
    Object& bare = Column()->CreateChild("Bare");
    auto& element = bare.AddComponent<weitertext>();
    // Both words are set by hand because no interpreter filled this element.
    element.myParameters = "x";
    element.ButtonText = "x";
    LogCapture log;
    element.ButtonTextVerstecken();
    element.ButtonTextZeigen();
    element.ZeigePosition();
    element.PlayMyAudio();
    element.FadeOutSound();
    element.StartSequence(element.FindePosition());
    // Covers the two one-second stages of FindePosition, so that neither may stumble over the
    // missing label.
    Run(2.5f);
    EXPECT_TRUE(log.Contains("has no text label")) << log.Text();
    EXPECT_TRUE(log.Contains("has no sound source")) << log.Text();
    // A fade without a source must not stay marked as running.
    EXPECT_FALSE(element.Fading);

    // With a label present the search gets one step further and now misses the button.
    bare.AddComponent<Text>().SetText("x y");
    log.Clear();
    element.StartSequence(element.FindePosition());
    // Past the first stage at 1 s, where the button is needed.
    Run(1.5f);
    EXPECT_TRUE(log.Contains("has no child \"weiterbutton\"")) << log.Text();
    EXPECT_EQ(bare.GetComponent<Text>()->GetText(), "x y") << "nothing covers the word, so it stays visible";

    element.ButtonText.clear();
    log.Clear();
    element.ButtonTextVerstecken();
    EXPECT_TRUE(log.Contains("has no ButtonText")) << log.Text();
}

} // namespace
} // namespace kap::test
