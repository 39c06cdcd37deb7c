// The insert text on a small story screen: the builder's text, the one-time writing with its
// fade and analytics event, the extra object, and the calls into the story around it.
#include "elements/einschubtext.h"

#include "StoryScreen.h"
#include "elements/ColorFade.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"

namespace kap::test {
namespace {

// The mark <einschub> says where the insert goes. Element finds the line by this raw text, mark
// included.
constexpr const char* kText = "Am Anfang<einschub>";
// What the builder makes of the line: the insert starts on a new line indented by six spaces, and
// each <br> becomes such a break too. Each alphazz stands for two hex digits that are filled in
// while writing, so the first step reads #ffff0000.
constexpr const char* kBuilt = "Am Anfang\n      <color=#ffffalphazzalphazz>der Einschub\n      geht weiter</color>";

class InsertTextTest : public StoryScreen {
protected:
    // An insert at line 1, which goes on by itself to a continue text that holds the story.
    void StartInsert(const std::string& prefab = "Test", const std::string& text = kText) {
        // The prefab picks the element's template: "Test" has no extra object, "Extra" has a child
        // of that name that shows later.
        WriteScript("einschub_test", {
                                         {{"Typ", "einschub"}, {"Text", text}, {"Einschub", "der Einschub<br>geht weiter"},
                                          {"Prefabname", prefab}, {"Folgetext", "2"}},
                                         {{"Typ", "weiter"}, {"Text", "Halt"}, {"Prefabname", "Test"}, {"Folgetext", "3"}},
                                         {{"Typ", "standard"}, {"Text", "Drei"}, {"Folgetext", "4"}},
                                         {{"Typ", "tafelbild"}},
                                     });
        Start("einschub_test");
        element = Require(Element(text), "the insert line was not placed");
        insert = Require(element->GetComponent<einschubtext>(), "the insert element has no einschubtext");
        label = element->GetComponent<Text>();
    }
    // Plain pointers into the placed element, not to be used once RemoveMe has taken effect.
    Object* element = nullptr;
    einschubtext* insert = nullptr;
    Text* label = nullptr;
};

TEST_F(InsertTextTest, TheBuilderGivesTheMarkedTextAndTheStoryGoesOn) {
    StartInsert();
    EXPECT_EQ(insert->EinschubTexte, (std::vector<std::string>{kBuilt}));
    EXPECT_EQ(label->GetText(), "Tippe, um weiterzulesen") << "the template's own text until it is written";
    EXPECT_EQ(insert->myContentScript.Get(), Script());
    EXPECT_EQ(insert->myGameSystem.Get(), Game());
    EXPECT_FALSE(insert->animating);
    // After the line's delay (0.5 + 0.75 s) the next line follows by itself.
    Run(1.2f);
    // 1.2 s is just short of the 1.25 s delay and 1.3 s just past it, so the two checks enclose
    // the moment.
    EXPECT_EQ(Element("Halt"), nullptr);
    Run(0.1f);
    EXPECT_NE(Element("Halt"), nullptr);
}

TEST_F(InsertTextTest, WhereTheInsertEndsDecidesTheLineBreak) {
    struct Case {
        const char* text;
        const char* einschub;
        const char* built;
    };
    // Text after the mark gets a line break before it, while an insert at the end adds none.
    // Without a mark the insert is dropped and the text stays as it was.
    const std::vector<Case> cases = {
        {"Ende<einschub>", "x", "Ende\n      <color=#ffffalphazzalphazz>x</color>"},
        {"Mitte<einschub>danach", "x", "Mitte\n      <color=#ffffalphazzalphazz>x</color>\ndanach"},
        {"Zwei<einschub>", "a<br>b<br>c", "Zwei\n      <color=#ffffalphazzalphazz>a\n      b\n      c</color>"},
        {"Ohne Einschub", "x", "Ohne Einschub"},
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < cases.size(); ++i)
        lines.push_back({{"Typ", "einschub"}, {"Text", cases[i].text}, {"Einschub", cases[i].einschub},
                         {"Prefabname", "Test"}, {"Folgetext", std::to_string(i + 2)}});
    lines.push_back({{"Typ", "tafelbild"}});
    WriteScript("einschub_faelle", lines);
    Start("einschub_faelle");
    // Each line follows the one before after 1.25 s, so 1.3 s per case is enough to place all
    // four.
    Run(1.3f * static_cast<float>(cases.size()));
    for (const Case& c : cases) {
        Object* o = Element(c.text);
        ASSERT_NE(o, nullptr) << c.text;
        EXPECT_EQ(o->GetComponent<einschubtext>()->EinschubTexte, (std::vector<std::string>{c.built})) << c.text;
    }
}

TEST_F(InsertTextTest, TheTextIsWrittenOnceWithOneAnalyticsEvent) {
    StartInsert();
    Object* knopf = element->FindChild("Knopf");
    Tap(*knopf);
    EXPECT_TRUE(insert->animating);
    EXPECT_FALSE(knopf->GetComponent<Button>()->interactable);
    Run(0.2f);
    EXPECT_EQ(label->GetText(), "Tippe, um weiterzulesen") << "it waits 0.25 s, then 0.08 s before each step";
    // 0.4 s in all: the first step comes at 0.25 + 0.08 = 0.33 s and the second only at 0.41 s, so
    // exactly one step is visible.
    Run(0.2f);
    EXPECT_EQ(label->GetText(), "Am Anfang\n      <color=#ffff0000>der Einschub\n      geht weiter</color>");
    Run(0.3f);
    // By 0.7 s about five steps have been written, yet just one event may have been sent.
    ASSERT_EQ(analytics.Count("einschub"), 1);
    for (auto& e : analytics.Events()) {
        if (e.name == "einschub") {
            EXPECT_EQ(std::get<std::string>(e.entries.at("text")), InsertTextStep(kBuilt, 1));
        }
    }
    // A call while writing only disables the button again.
    knopf->GetComponent<Button>()->SetInteractable(true);
    // The button was enabled by hand just before, so finding it disabled again proves that this
    // second call did something without restarting the writing.
    ASSERT_TRUE(CallByName(*element, "SchreibeEinschubTexte"));
    EXPECT_FALSE(knopf->GetComponent<Button>()->interactable);
    Run(1.2f);
    EXPECT_EQ(label->GetText(), "Am Anfang\n      der Einschub\n      geht weiter");
    // And after writing too: nothing starts again.
    insert->SchreibeEinschubTexte();
    Run(2);
    EXPECT_EQ(label->GetText(), "Am Anfang\n      der Einschub\n      geht weiter");
    EXPECT_EQ(analytics.Count("einschub"), 1);
}

// alphayy runs opposite to alphazz: it starts at ff and ends at 00, so old text fades out while
// the insert is written.
TEST_F(InsertTextTest, StoryColoursMarkedAlphayyFadeOut) {
    StartInsert("Test", "<color=#000000alphayy>Alt</color> und neu<einschub>");
    insert->SchreibeEinschubTexte();
    Run(0.4f);
    // Finding the string at position 0 is a test for the beginning only; the insert part that
    // follows is left open.
    EXPECT_EQ(label->GetText().rfind("<color=#000000ff>Alt</color> und neu", 0), 0u) << label->GetText();
    Run(1.5f);
    EXPECT_EQ(label->GetText(), "<color=#00000000>Alt und neu\n      der Einschub\n      geht weiter");
}

TEST_F(InsertTextTest, WithoutExtraNothingShowsAfterFiveSecondsAndZeigeButtonPlays) {
    StartInsert();
    auto* anim = element->GetComponent<Animation>();
    // Past the five seconds at which an extra object would show, so an empty state means that the
    // button does not appear by itself.
    Run(5.2f);
    EXPECT_EQ(anim->CurrentState(), "");
    ASSERT_TRUE(CallByName(*element, "ZeigeButton"));
    EXPECT_EQ(anim->CurrentState(), "ersatztext_button_einblenden");
}

TEST_F(InsertTextTest, TheExtraObjectShowsAfterFiveSeconds) {
    StartInsert("Extra");
    auto* anim = element->GetComponent<Animation>();
    Object* extra = element->FindChild("Extra");
    ASSERT_EQ(insert->Extra.Get(), extra);
    Run(4.9f);
    EXPECT_FALSE(extra->ActiveSelf());
    EXPECT_EQ(anim->CurrentState(), "");
    Run(0.2f);
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_EQ(anim->CurrentState(), "ersatztext_button_einblenden");
    // With an extra object the button is the extra's business.
    anim->Stop();
    insert->ZeigeButton();
    EXPECT_EQ(anim->CurrentState(), "");
}

TEST_F(InsertTextTest, ButtonTextFadesWithoutTheEndTextCase) {
    StartInsert();
    label->SetText("Das ENDE! Tippe, um weiterzulesen");
    insert->ButtonTextVerstecken();
    // Only the last word is wrapped in a colour, even with "ENDE" in the label. Hiding takes the
    // colour from white to black with the alpha kept at ff, and showing ends by removing the tag.
    EXPECT_EQ(label->GetText(), "Das ENDE! Tippe, um <color=#ffffffff>weiterzulesen</color>");
    Run(0.55f);
    EXPECT_EQ(label->GetText(), "Das ENDE! Tippe, um <color=#000000ff>weiterzulesen</color>");
    insert->ButtonTextZeigen();
    Run(0.55f);
    EXPECT_EQ(label->GetText(), "Das ENDE! Tippe, um weiterzulesen");
}

TEST_F(InsertTextTest, ContinuingScrollingAndTheWaitArrow) {
    StartInsert();
    // Past the 1.25 s delay, so the story now stands at "Halt" and Weitermachen has something to
    // continue.
    Run(1.4f);
    ASSERT_NE(Element("Halt"), nullptr) << "the continue text holds the story";
    insert->Weitermachen();
    Run(0.45f);
    EXPECT_EQ(Element("Drei"), nullptr);
    Run(0.1f);
    EXPECT_NE(Element("Drei"), nullptr);

    // The arrow belongs to the screen, not to the insert, and is reached through the interpreter;
    // it shows about one second after the call.
    Object* arrow = Script()->WartePfeil.Get();
    ASSERT_TRUE(CallByName(*element, "ZeigeWartePfeil"));
    Run(0.95f);
    EXPECT_FALSE(arrow->ActiveSelf());
    Run(0.1f);
    EXPECT_TRUE(arrow->ActiveSelf());

    // The column scrolls up by its height over 2 seconds.
    ASSERT_TRUE(CallByName(*element, "HochSchieben"));
    Run(1.0f);
    // The column is 1000 high, so halfway through the 2 seconds it stands near 500; the tolerance
    // of 15 allows for frame steps. At the end it must stand at 1000 without running past it.
    EXPECT_NEAR(Column()->localPosition.y, 500, 15);
    Run(1.1f);
    EXPECT_FLOAT_EQ(Column()->localPosition.y, 1000);
}

TEST_F(InsertTextTest, SoundFollowsTheSwitchAndRemoveMeDestroys) {
    StartInsert();
    auto* source = element->GetComponent<AudioSource>();
    // The clip is made in memory, so the test needs no sound file.
    source->clip.clip = std::make_shared<AudioClip>("einschub", 1, 8000, std::vector<float>(8000, 0.1f));
    Game()->SoundAbspielen = 0;
    insert->PlayMyAudio();
    EXPECT_TRUE(audio.plays.empty());
    Game()->SoundAbspielen = 1;
    insert->PlayMyAudio();
    EXPECT_EQ(audio.plays.size(), 1u);
    ASSERT_TRUE(CallByName(*element, "einschubtext.RemoveMe"));
    Run(kFrame);
    EXPECT_EQ(Element(kText), nullptr);
}

TEST_F(InsertTextTest, AnElementWithoutTextOrLabelLogs) {
    LoadScreen();
    Object& bare = Column()->CreateChild("Bare");
    auto& element = bare.AddComponent<einschubtext>();
    LogCapture log;
    element.SchreibeEinschubTexte();
    // Longer than the 0.25 s wait before writing, so a writing that started without any text would
    // have reached its first step.
    Run(0.5f);
    EXPECT_TRUE(log.Contains("EinschubTexte is empty")) << log.Text();
    element.ButtonTextVerstecken();
    EXPECT_TRUE(log.Contains("has no ButtonText")) << log.Text();
    element.ZeigeButton();
    EXPECT_TRUE(log.Contains("no animation with the state \"ersatztext_button_einblenden\"")) << log.Text();
}

} // namespace
} // namespace kap::test
