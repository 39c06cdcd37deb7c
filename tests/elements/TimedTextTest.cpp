// The timed text, shown piece by piece, and the story clock with its hands, placed by the
// interpreter on a small story screen.
#include "elements/standardtext.h"
#include "elements/standardtimed.h"
#include "elements/zeit.h"

#include "ElementStage.h"

namespace kap::test {
namespace {

class TimedTextTest : public ElementStage {
protected:
    void SetUp() override {
        ElementStage::SetUp();
        WriteTemplate("standardtimed", R"({"name": "standardtimed", "rect": {"size": [600, 60]},
            "components": [{"type": "Text"}, {"type": "standardtimed"}]})");
    }
    // A timed line, then a plain line to see when the story goes on.
    void StartTimed(const std::string& text) {
        WriteScript("timed", {{{"Typ", "standardtimed"}, {"Text", text}, {"Folgetext", "2"}},
                              {{"Typ", "standard"}, {"Text", "Danach"}, {"Folgetext", "3"}},
                              {{"Typ", "tafelbild"}}});
        Start("timed");
        element = Require(Element(text), "the timed line was not placed");
    }
    std::string Shown() const { return element->GetComponent<Text>()->GetText(); }
    bool NextLineShown() const { return Element("Danach") != nullptr; }

    Object* element = nullptr;
};

TEST_F(TimedTextTest, ThreePiecesAppearOneByOneThenTheStoryGoesOn) {
    StartTimed("A|B|C");
    auto* timed = element->GetComponent<standardtimed>();
    EXPECT_EQ(timed->Textfragmente, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Shown(), "A");
    Run(1.2f);
    EXPECT_EQ(Shown(), "A");
    Run(0.1f);
    EXPECT_EQ(Shown(), "A B");
    Run(1.15f);
    EXPECT_EQ(Shown(), "A B");
    Run(0.1f);
    EXPECT_EQ(Shown(), "A B C");
    EXPECT_EQ(timed->currentFragment, 2);
    // The next line is asked for with the same delay of 1.25 seconds.
    Run(1.15f);
    EXPECT_FALSE(NextLineShown());
    Run(0.1f);
    EXPECT_TRUE(NextLineShown());
}

TEST_F(TimedTextTest, PieceShapes) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> afterEachPiece;  // what is shown after 0, 1, 2 ... further pieces
    };
    const Case cases[] = {
        {"an empty piece adds a single space", "A||C", {"A", "A ", "A  C"}},
        {"a trailing bar adds a space", "A|", {"A", "A "}},
        {"a text without a bar is one piece", "Nur eins", {"Nur eins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartTimed(c.text);
        EXPECT_EQ(Shown(), c.afterEachPiece[0]);
        for (std::size_t i = 1; i < c.afterEachPiece.size(); ++i) {
            Run(1.25f + kFrame);
            EXPECT_EQ(Shown(), c.afterEachPiece[i]);
        }
        // Every shape asks for the next line once, 1.25 seconds after its last piece.
        EXPECT_FALSE(NextLineShown());
        Run(1.25f + kFrame);
        EXPECT_TRUE(NextLineShown());
    }
}

TEST_F(TimedTextTest, RemoveMeAndSound) {
    WriteSound("tick");
    WriteTemplate("standardtimed", R"({"name": "standardtimed", "rect": {"size": [600, 60]},
        "components": [{"type": "Text"}, {"type": "AudioSource", "enabled": false, "clip": "fx/tick"}, {"type": "standardtimed"}]})");
    StartTimed("A|B");
    ASSERT_TRUE(CallByName(*element, "standardtimed.PlayMyAudio"));
    EXPECT_EQ(PlayedClips().size(), 1u);
    ASSERT_TRUE(CallByName(*element, "standardtimed.RemoveMe"));
    Run(kFrame);
    EXPECT_EQ(Element("A|B"), nullptr);
}

class ClockTest : public ElementStage {
protected:
    void SetUp() override {
        ElementStage::SetUp();
        // Authored inactive, so that the clock's creation runs after the interpreter styled it.
        WriteTemplate("zeit", R"({"name": "zeit", "active": false, "rect": {"size": [300, 300]},
            "components": [{"type": "Text"}, {"type": "zeit", "Sekunde": "Sekunde", "Minute": "Minute", "Stunde": "Stunde"}],
            "children": [{"name": "Sekunde"}, {"name": "Minute"}, {"name": "Stunde"}]})");
    }
    void StartClock() {
        WriteScript("uhr", {{{"Typ", "zeit"}, {"Text", "Kurz nach drei"}, {"Einschub", "30"}, {"Folgetext", "2"}},
                            {{"Typ", "standard"}, {"Text", "Danach"}, {"Folgetext", "3"}},
                            {{"Typ", "tafelbild"}}});
        Start("uhr");
        element = Require(Element("Kurz nach drei"), "the clock line was not placed");
        clockBehaviour = element->GetComponent<zeit>();
    }
    float Angle(const char* hand) const { return element->FindPath(hand)->localEulerAngles.z; }

    Object* element = nullptr;
    zeit* clockBehaviour = nullptr;
};

TEST_F(ClockTest, HandsShowTheLocalTimeAndMoveEverySecond) {
    StartClock();
    EXPECT_EQ(element->GetComponent<Text>()->GetText(), "Kurz nach drei");
    // The styled size (30) less 2.
    EXPECT_EQ(element->GetComponent<Text>()->fontSize, 28);
    // 14:45:30.
    EXPECT_FLOAT_EQ(Angle("Minute"), -270);
    EXPECT_FLOAT_EQ(Angle("Sekunde"), -180);
    EXPECT_FLOAT_EQ(Angle("Stunde"), -420);
    EXPECT_EQ(clockBehaviour->myHour, 14);
    clock->Advance(std::chrono::seconds(1));
    Run(1.0f + kFrame);
    EXPECT_FLOAT_EQ(Angle("Sekunde"), -186);
    // The hour hand stands on the full hour.
    clock->Set(At(15, 59, 59));
    Run(1.1f);
    EXPECT_FLOAT_EQ(Angle("Stunde"), -450);
    EXPECT_FLOAT_EQ(Angle("Minute"), -354);
    // The clock does not continue the story by itself; its template calls ZeigeNaechste.
    Run(2);
    EXPECT_EQ(Element("Danach"), nullptr);
    ASSERT_TRUE(CallByName(*element, "zeit.ZeigeNaechste"));
    Run(kFrame);
    EXPECT_NE(Element("Danach"), nullptr);
    // The line's story time was counted by the interpreter.
    EXPECT_EQ(Game()->MeineZeit, 30);
}

TEST_F(ClockTest, AfterRemoveMeNoHandMovesAgain) {
    StartClock();
    Object* second = element->FindPath("Sekunde");
    Run(0.5f);
    clockBehaviour->RemoveMe();
    EXPECT_FALSE(clockBehaviour->laufen);
    // The element goes at the end of this frame; until then nothing moves.
    clock->Advance(std::chrono::seconds(5));
    Ref<Object> secondRef(second);
    Run(2);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Element("Kurz nach drei"), nullptr);
}

TEST_F(ClockTest, ClockStopsAtTheFirstCheckAfterLaufenWasCleared) {
    StartClock();
    clockBehaviour->laufen = false;
    clock->Advance(std::chrono::seconds(10));
    Run(3);
    EXPECT_FLOAT_EQ(Angle("Sekunde"), -180);
}

TEST_F(ClockTest, ChangeTextFadesTheFirstShowerTextFound) {
    StartClock();
    // Two of the six shower texts on screen: the first in the lookup order wins.
    auto addText = [&](const char* textName) {
        Object& o = Column()->CreateChild(textName);
        o.AddComponent<Text>();
        o.AddComponent<AudioSource>().volume = 1;
        return &o.AddComponent<standardtext>();
    };
    standardtext* later = addText("Jetzt aber ab unter die Dusche.");
    standardtext* first = addText("Ok: Shower... Action!");
    ASSERT_TRUE(CallByName(*element, "zeit.ChangeText"));
    EXPECT_TRUE(first->Fading);
    EXPECT_FALSE(later->Fading);
    // The plain text's own fade then lowers its volume 0.02 a frame.
    Run(10 * kFrame);
    EXPECT_NEAR(first->GetObject().GetComponent<AudioSource>()->volume, 0.8f, 1e-4);
}

TEST_F(ClockTest, ChangeTextWithoutAShowerTextDoesNothing) {
    StartClock();
    LogCapture log;
    ASSERT_TRUE(CallByName(*element, "zeit.ChangeText"));
    EXPECT_FALSE(log.Contains("error"));
}

TEST_F(ClockTest, ClockWithoutHandsLogsAndRuns) {
    WriteTemplate("zeit", R"({"name": "zeit", "rect": {"size": [300, 300]}, "components": [{"type": "Text"}, {"type": "zeit"}]})");
    LogCapture log;
    StartClock();
    EXPECT_TRUE(log.Contains("lacks a hand"));
    Run(2);
    EXPECT_EQ(clockBehaviour->mySecond, 30);
}

} // namespace
} // namespace kap::test
