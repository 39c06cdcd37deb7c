// The random word generator panel "Knoepfe/Zufall" driven by a "zufall" line, with the wall
// clock fixed so that its seed (and so every draw) is known; and the random heart sound.
#include "elements/ZUfallHerz.h"
#include "elements/zufallsgenerator.h"

#include "ElementStage.h"
#include "engine/tasks/Random.h"
#include "engine/ui/Button.h"

namespace kap::test {
namespace {

// These two lists must repeat "randomWorte" and "randomWorteEN" of StoryScreenJson in the same
// order. They are parallel: index 2 is "kirsche" here and "cherry" in the other, and the tests use
// one drawn index for both.
const std::vector<std::string> kWorte = {"apfel", "birne", "kirsche", "pflaume"};
const std::vector<std::string> kWords = {"apple", "pear", "cherry", "plum"};

// Starts the panel and keeps a second random generator in step with it, so that a test can work
// out the word the panel is about to show.
class RandomWordTest : public ElementStage {
protected:
    void StartPanel(const std::string& language = "", const std::string& choices = "") {
        store->SetString("Language", language);
        WriteScript("zufall", {{{"Typ", "zufall"}, {"Folgetext", "3"}},
                               {{"Typ", "tafelbild"}},
                               {{"Typ", "standard"}, {"Text", "Nach dem Wort"}, {"Text_EN", "After the word"}, {"Folgetext", "4"}},
                               {{"Typ", "tafelbild"}}});
        LoadScreen();
        // The choices go in after loading, when the Game object exists, but before the launch,
        // because the first activation of the panel already cuts old words out of them.
        Game()->myChoices = choices;
        Launch().startScript = "zufall";
        // This step launches the script, whose first line switches on the panel that was inactive
        // until now.
        Step();
        panelObject = Require(FindAny("Zufall"), "no \"Zufall\"");
        Require(panelObject->ActiveSelf(), "the random word panel does not show");
        panel = Require(panelObject->GetComponent<zufallsgenerator>(), "no zufallsgenerator on the panel");
        // The generator seeded the random numbers with the clock's milliseconds.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock->Now().time_since_epoch()).count();
        // The seed matches because the wall clock stands still while frames pass. From here on
        // each expected.Range call must pair with one draw of the panel, in the same order; one
        // call too many or too few shifts every later expectation.
        expected = Random(static_cast<std::uint64_t>(ms));
    }
    std::string Word() const { return panel->targetWort->GetText(); }
    std::string StartLabel() const { return panelObject->FindPath("Start/Label")->GetComponent<Text>()->GetText(); }
    std::string PanelState() const { return panelObject->GetComponent<Animation>()->CurrentState(); }
    // The click goes through the "onClick" entries of the screen, so the wiring from button to
    // operation is tested along with the panel.
    void Press(const char* button) { panelObject->FindPath(button)->GetComponent<Button>()->Click(); }

    Object* panelObject = nullptr;
    zufallsgenerator* panel = nullptr;
    Random expected;
};

TEST_F(RandomWordTest, FirstActivationPreparesThePanelAndForgetsEarlierWords) {
    // "birne" is in the German list and "plum" in the English one, and both are cut whatever
    // language is set. "behalten" is in neither, so "|birne|behalten|plum|" shrinks to
    // "|behalten|".
    StartPanel("", "|birne|behalten|plum|");
    EXPECT_EQ(panel->NaechsteZeile, 3);
    EXPECT_EQ(StartLabel(), "Start");
    EXPECT_EQ(panel->myWort, 0);
    EXPECT_EQ(Game()->myChoices, "|behalten|");
    // The shortened list must reach the saved data as well, not just the running game.
    EXPECT_EQ(store->GetString("myData1"), "|behalten|");
    // The story waits for the reader.
    Run(2);
    EXPECT_EQ(Element("Nach dem Wort"), nullptr);
}

TEST_F(RandomWordTest, StopRightAfterStartKeepsTheFirstWord) {
    StartPanel();
    Press("Start");
    EXPECT_TRUE(panel->randoming);
    EXPECT_EQ(StartLabel(), "Stop");
    // The OK button is hidden, so it is not faded out.
    EXPECT_EQ(PanelState(), "");
    // The same button starts and stops the words. No time has passed between the two presses, so
    // the display is still empty and the first word is yet to come.
    Press("Start");
    EXPECT_EQ(StartLabel(), "Nochmal!");
    EXPECT_EQ(PanelState(), "Zufall_OK_Einblenden");
    EXPECT_EQ(Word(), "");
    // The extra frame makes sure that the tenth of a second is over in spite of rounding.
    Run(0.1f + kFrame);
    // The upper bound is exclusive, so the draw is an index from 0 to 3.
    const std::string first = kWorte[static_cast<std::size_t>(expected.Range(0, 4))];
    EXPECT_EQ(Word(), first);
    // Ten more words would fit into this second; an unchanged display shows that the stop ended
    // the run after its first word.
    Run(1);
    EXPECT_EQ(Word(), first);
}

TEST_F(RandomWordTest, WordsRunEveryTenthOfASecondAndRestartFromANewPlace) {
    StartPanel();
    Press("Start");
    int index = expected.Range(0, 4);
    // Moves the samples to the middle between two words: they fall at 0.15, 0.25 and so on up to
    // 0.65 seconds. If the draw is 2, the six samples read kirsche, pflaume, apfel, birne,
    // kirsche, pflaume.
    Run(0.05f);
    for (int k = 0; k < 6; ++k) {
        Run(0.1f);
        EXPECT_EQ(Word(), kWorte[static_cast<std::size_t>((index + k) % 4)]) << k;
    }
    Press("Start");
    Run(0.5f);  // the OK button has faded in
    // The OK button is visible this time, so starting again has to fade it out, unlike the very
    // first start.
    Press("Start");
    EXPECT_EQ(PanelState(), "Zufall_OK_Ausblenden");
    // A restart draws again instead of carrying on from the last index, so the mirror generator
    // draws once more too.
    index = expected.Range(0, 4);
    Run(0.1f + kFrame);
    EXPECT_EQ(Word(), kWorte[static_cast<std::size_t>(index)]);
}

TEST_F(RandomWordTest, AQuickStopAndStartRunsTheWordsOnce) {
    StartPanel();
    Press("Start");
    Run(0.35f);
    // Stop and start fall into the same frame, while the old run still has a word pending. The
    // restart must take its place and not run beside it.
    Press("Start");
    Press("Start");
    int changes = 0;
    std::string last = Word();
    // Counts changes on display, not draws. One run changes the word about ten times in these 60
    // frames; two runs side by side would give about twice that and break the upper bound of 11.
    for (int i = 0; i < 60; ++i) {
        engine->Step(kFrame);
        if (Word() != last)
            ++changes;
        last = Word();
    }
    EXPECT_GE(changes, 9);
    EXPECT_LE(changes, 11);
}

TEST_F(RandomWordTest, OkStoresTheWordOnDisplayEchoesItAndContinues) {
    StartPanel();
    Press("Start");
    // Start on the last word of the list, which wraps round as it is shown.
    panel->myWort = 3;
    Press("Start");
    Run(0.3f);
    ASSERT_EQ(Word(), "pflaume");
    // The index moves on as soon as a word is shown: 3 + 1 = 4 wraps to 0. It now points at
    // "apfel" while "pflaume" is on display, which is why OK has to go by the word shown and not
    // by myWort.
    EXPECT_EQ(panel->myWort, 0);
    Press("OK");
    EXPECT_TRUE(Game()->HasItem("pflaume"));
    ASSERT_EQ(analytics.Count("auswahl"), 1);
    EXPECT_EQ(std::get<std::string>(analytics.Events().back().entries.at("keywort")), "pflaume");
    Object* echo = Element("pflaume");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->GetComponent<Text>()->GetText(), "pflaume");
    // The follow-up line comes after the fade-in time (0.75 seconds).
    Run(0.7f);
    EXPECT_EQ(Element("Nach dem Wort"), nullptr);
    // 0.7 + 0.1 = 0.8 seconds lies just past the 0.75, so the two checks enclose the delay from
    // both sides.
    Run(0.1f);
    EXPECT_NE(Element("Nach dem Wort"), nullptr);
}

TEST_F(RandomWordTest, EnglishShowsTheEnglishWordAndKeepsTheGermanKeyword) {
    StartPanel("EN", "|cherry|kirsche|");
    // Both entries come from the word lists, one from each language, so just the single separator
    // is left.
    EXPECT_EQ(Game()->myChoices, "|");
    Press("Start");
    Press("Start");
    EXPECT_EQ(StartLabel(), "Again!");
    Run(0.2f);
    // One draw serves both languages: index 1 would show "pear" and store "birne".
    const auto drawn = static_cast<std::size_t>(expected.Range(0, 4));
    EXPECT_EQ(Word(), kWords[drawn]);
    Press("OK");
    // The same draw counts the same as in German: the keyword is the German word.
    EXPECT_TRUE(Game()->HasItem(kWorte[drawn]));
    EXPECT_FALSE(Game()->HasItem(kWords[drawn]));
    EXPECT_EQ(analytics.Count("auswahl"), 1);
    EXPECT_NE(Element(kWords[drawn]), nullptr) << "the echo shows the word the reader saw";
}

TEST_F(RandomWordTest, OkBeforeAnyWordDoesNothing) {
    StartPanel();
    // The capture has to stand before the click, or the message would be missed.
    LogCapture log;
    Press("OK");
    EXPECT_TRUE(log.Contains("before a word was drawn"));
    EXPECT_EQ(analytics.Count("auswahl"), 0);
    Run(1);
    EXPECT_EQ(Element("Nach dem Wort"), nullptr);
}

TEST_F(RandomWordTest, HeartSoundAlternatesBetweenClipZeroAndAnother) {
    for (const char* name : {"herz0", "herz1", "herz2"})
        WriteSound(name);
    Object& o = engine->CreateRoot("Herz");
    // Without this the source could start a sound of its own, and audio.plays would no longer
    // match the calls below one to one.
    o.AddComponent<AudioSource>().playOnAwake = false;
    auto& herz = o.AddComponent<ZUfallHerz>();
    herz.HerzClips = {Clip("herz0"), Clip("herz1"), Clip("herz2")};
    // Fixes which of the other clips are drawn. The checks rest on the alternation alone, so they
    // do not depend on this seed.
    engine->random.Seed(7);
    std::vector<int> played;
    for (int i = 0; i < 8; ++i) {
        herz.ZufallsClip();
        // altclip is the index of the clip that was just played; the last loop compares it with
        // what the audio output received.
        played.push_back(herz.altclip);
    }
    for (std::size_t i = 0; i < played.size(); ++i) {
        if (i % 2 == 0)
            EXPECT_NE(played[i], 0) << i;
        else
            EXPECT_EQ(played[i], 0) << i;
    }
    // Must be an ASSERT, since the loop below indexes audio.plays up to the length of the other
    // list.
    ASSERT_EQ(audio.plays.size(), played.size());
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_EQ(audio.plays[i].clip, herz.HerzClips[static_cast<std::size_t>(played[i])].clip->Name()) << i;
}

} // namespace
} // namespace kap::test
