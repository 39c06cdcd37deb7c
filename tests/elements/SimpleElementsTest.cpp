// The simple and decorative elements: the background blackout, the fireworks, the plain text and
// its sound fade, picture placeholders, articles with their decoration, ambience and recording
// texts, and the small behaviours VersteckeMich and EntferneMich.
#include "elements/EntferneMich.h"
#include "elements/SpielFeldAnim.h"
#include "elements/Feuerwerk.h"
#include "elements/VersteckeMich.h"
#include "elements/artikeltext.h"
#include "elements/aufnahme.h"
#include "elements/bildanzeiger.h"
#include "elements/standardtext.h"

#include "ElementStage.h"
#include "engine/ui/Button.h"
#include "story/Blackout.h"

#include <set>

namespace kap::test {
namespace {

// A story of one element line (Typ typ, named "Element") followed by a plain line "Danach".
std::vector<Line> OneElement(const std::string& typ, Line extra = {}) {
    Line first = {{"Typ", typ}, {"Text", "Element"}, {"Folgetext", "2"}};
    // Insert keeps keys that are already there, so extra can add entries such as "Ton" or
    // "Prefabname" but cannot replace the type, the text or the follow-up.
    first.insert(extra.begin(), extra.end());
    return {first, {{"Typ", "standard"}, {"Text", "Danach"}, {"Folgetext", "3"}}, {{"Typ", "tafelbild"}}};
}

class SimpleElementsTest : public ElementStage {
protected:
    bool NextLineShown() const { return Element("Danach") != nullptr; }
};

class BlackoutTest : public ElementStage {
protected:
    // The two sprite names are set between loading and the first step: the component exists only
    // after loading, and the first step already runs the blackout line. Names are enough, as the
    // tests compare the background by sprite name.
    void StartWith(const std::vector<Line>& lines) {
        WriteScript("dunkel", lines);
        LoadScreen();
        blackout = Column()->GetComponent<Blackout>();
        blackout->BlackoutBackground.name = "dunkel";
        blackout->NormalerBackground.name = "hell";
        background = Find("Hintergrund")->GetComponent<Image>();
        engine->Get<StoryLaunch>().startScript = "dunkel";
        engine->Step(kFrame);
    }
    Blackout* blackout = nullptr;
    Image* background = nullptr;
};

TEST_F(BlackoutTest, ABlackoutLineFlickersThreeTimesAndStaysDark) {
    StartWith({{{"Typ", "blackout"}, {"Folgetext", "2"}},
               {{"Typ", "standard"}, {"Text", "Im Dunkeln"}, {"Folgetext", "3"}},
               {{"Typ", "tafelbild"}}});
    // The story goes on at once.
    EXPECT_NE(Element("Im Dunkeln"), nullptr);
    // On 0.15 s, off 0.3 s, three times; then on for good with the dark sprite at 1.35 s.
    struct Sample {
        float at;
        bool shown;
    };
    // One flicker takes 0.15 + 0.3 = 0.45 seconds, so the background is on from 0, 0.45 and 0.9
    // seconds for 0.15 each, and for good from 1.35. Each sample lies well inside a phase: 0.5 is
    // in the second "on" and 1.2 in the third "off".
    const Sample samples[] = {{0.1f, true},  {0.3f, false}, {0.5f, true}, {0.75f, false},
                              {0.95f, true}, {1.2f, false}, {1.45f, true}, {3.0f, true}};
    float now = 0;
    for (const Sample& s : samples) {
        // Run takes a duration, not a point in time, so the time already spent is taken off: the
        // second sample runs 0.3 - 0.1 = 0.2 seconds.
        Run(s.at - now);
        now = s.at;
        EXPECT_EQ(background->Enabled(), s.shown) << "at " << s.at;
    }
    EXPECT_EQ(background->sprite.name, "dunkel");
}

TEST_F(BlackoutTest, AnEndRightAfterAStartEndsBothOnTheNormalBackground) {
    StartWith({{{"Typ", "blackout"}, {"Folgetext", "2"}},
               {{"Typ", "blackoutende"}, {"Folgetext", "3"}},
               {{"Typ", "tafelbild"}}});
    // The end puts the normal background on at once.
    EXPECT_EQ(background->sprite.name, "hell");
    // 0.3 seconds lies in the first "off" phase, which shows that the flicker still runs although
    // the end has already put its sprite on.
    Run(0.3f);
    EXPECT_FALSE(background->Enabled());
    // This brings the time to 1.8 seconds, past the 1.35 at which a blackout left to itself would
    // have put the dark sprite on. The normal one must still be there.
    Run(1.5f);
    EXPECT_TRUE(background->Enabled());
    EXPECT_EQ(background->sprite.name, "hell");
}

// Adds nothing to the stage; it gives the fireworks tests a suite name of their own.
class FireworksTest : public ElementStage {};

TEST_F(FireworksTest, EffectsLaunchAtRandomPlacesUntilTheyAreEnded) {
    WriteScript("feuer", {{{"Typ", "feuerwerk"}}});
    Start("feuer");
    // Fixes the draws from here on, so that the counts below come out the same on every run.
    engine->random.Seed(11);
    Object* fireworks = FindAny("Feuerwerk");
    ASSERT_TRUE(fireworks->ActiveSelf());
    ASSERT_NE(fireworks->GetComponent<Feuerwerk>(), nullptr);
    std::vector<Object*> effects;
    for (const char* e : {"E0", "E1", "E2", "E3"})
        effects.push_back(fireworks->FindPath(e));

    int launches = 0, switchOffs = 0;
    std::set<Object*> used;
    // This list and the next hold the state of the previous frame, one entry for each of the four
    // effects, so that changes can be seen from frame to frame.
    std::vector<bool> wasActive(4, false);
    std::vector<Vec3> lastPosition(4);
    for (int i = 0; i < 60 * 30; ++i) {
        engine->Step(kFrame);
        for (std::size_t k = 0; k < 4; ++k) {
            const bool active = effects[k]->ActiveSelf();
            const Vec3 p = effects[k]->localPosition;
            // An effect can be launched again while it is still on. Then its active flag does not
            // change and just the new position gives the launch away, so both are watched.
            if (active && (!wasActive[k] || !(p == lastPosition[k]))) {
                ++launches;
                used.insert(effects[k]);
                // Places are whole numbers, with x from 30 to 729 and y from -1199 to 70, since y
                // runs downwards into the negative.
                EXPECT_GE(p.x, 30);
                EXPECT_LE(p.x, 729);
                EXPECT_LE(p.y, 70);
                EXPECT_GE(p.y, -1199);
                EXPECT_EQ(p.x, std::floor(p.x));
                EXPECT_EQ(p.y, std::floor(p.y));
                EXPECT_EQ(p.z, 0);
            }
            // Counts the moment an effect goes off, not each frame in which it is off.
            if (!active && wasActive[k])
                ++switchOffs;
            wasActive[k] = active;
            lastPosition[k] = p;
        }
    }
    // Delays of 0.5 to 1 second: about 40 launches in 30 seconds.
    EXPECT_GE(launches, 25);
    // If every delay took the full second there would be 30 launches, and 60 if each took half a
    // second. The bounds leave room of five on either side.
    EXPECT_LE(launches, 65);
    EXPECT_GT(switchOffs, 10);
    // Each of the four effects must have had its turn.
    EXPECT_EQ(used.size(), 4u);

    // Ended through the end screen's behaviour: gone 0.1 seconds later, with the pending
    // switch-offs; nothing launches or switches off any more.
    Object& endScreen = engine->CreateRoot("Ende");
    // The call comes from an unrelated object, so the behaviour has to find the fireworks by
    // itself. It takes away the Feuerwerk component and leaves the object and its effects
    // standing.
    endScreen.AddComponent<EntferneMich>().EntferneFeuewerk();
    Run(0.05f);
    EXPECT_NE(fireworks->GetComponent<Feuerwerk>(), nullptr);
    Run(0.1f);
    EXPECT_EQ(fireworks->GetComponent<Feuerwerk>(), nullptr);
    // An effect that is on at this moment stays on, because its switch-off went with the
    // component. So the test compares with the state right now and does not expect the effects to
    // be off.
    std::vector<bool> frozen;
    for (Object* e : effects)
        frozen.push_back(e->ActiveSelf());
    Run(5);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(effects[k]->ActiveSelf(), frozen[k]) << k;
}

TEST_F(FireworksTest, FireworksWithoutEffectsLogAndStop) {
    WriteScript("feuer", {{{"Typ", "feuerwerk"}}});
    LoadScreen();
    // The list has to be emptied after loading and before the launch, which is why the screen is
    // loaded and the script started in separate steps here.
    FindAny("Feuerwerk")->GetComponent<Feuerwerk>()->Feuerwerke.clear();
    LogCapture log;
    engine->Get<StoryLaunch>().startScript = "feuer";
    engine->Step(kFrame);
    Run(1);
    EXPECT_TRUE(log.Contains("have no effects"));
}

TEST_F(SimpleElementsTest, PlainTextSoundAndItsPerFrameFade) {
    WriteSound("klick", 80000);
    WriteScript("text", OneElement("standard", {{"Ton", "klick"}}));
    Start("text");
    Object* element = Element("Element");
    ASSERT_NE(element, nullptr);
    auto* text = element->GetComponent<standardtext>();
    auto* source = element->GetComponent<AudioSource>();
    // Operations are called by "class.operation", the form content uses, so a wrong registration
    // fails here as well.
    ASSERT_TRUE(CallByName(*element, "standardtext.PlayMyAudio"));
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(CallByName(*element, "standardtext.FadeOutSound"));
    EXPECT_TRUE(text->Fading);
    Run(10 * kFrame);
    // Ten frames take 0.2 off the full volume, which is 0.02 a frame. The step goes by frames and
    // not by seconds, and the tolerance covers the rounding of ten subtractions.
    EXPECT_NEAR(source->volume, 0.8f, 1e-4);
    // At 0.02 a frame silence comes after 50 frames; 10 + 45 = 55 goes past that, so the volume
    // must have stopped at exactly 0 and the flag must be cleared.
    Run(45 * kFrame);
    EXPECT_EQ(source->volume, 0);
    EXPECT_FALSE(text->Fading);

    // A silent source stops the fade after one frame.
    text->FadeOutSound();
    Run(kFrame);
    EXPECT_FALSE(text->Fading);
}

TEST_F(SimpleElementsTest, PlainTextLoadLevelFadesToTheMenu) {
    WriteScript("text", OneElement("standard"));
    Start("text");
    RecordingFader& fader = AddFader();
    ASSERT_TRUE(CallByName(*Element("Element"), "standardtext.LoadLevel"));
    // Comparing the whole list also proves that the fade was asked for once and not twice.
    EXPECT_EQ(fader.loads, std::vector<std::string>{"0_Menu"});
}

TEST_F(SimpleElementsTest, PlainTextLoadLevelWithoutAFaderLoadsAtOnce) {
    WriteScript("text", OneElement("standard"));
    Start("text");
    LogCapture log;
    ASSERT_TRUE(CallByName(*Element("Element"), "standardtext.LoadLevel"));
    // The scene change takes effect with the next frame, not inside the call.
    Run(kFrame);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
    // The missing fader is reported by name, but it does not hold up the change of scene.
    EXPECT_TRUE(log.Contains("FadeScreen"));
}

TEST_F(SimpleElementsTest, PicturePlaceholderReservesItsLines) {
    // Zero is the edge case: the placeholder must then be empty and not keep its template text.
    for (int lines : {0, 3}) {
        SCOPED_TRACE(lines);
        Restart();
        WriteTemplate("bild", R"({"name": "bild", "rect": {"size": [600, 60]}, "components": [{"type": "Text", "text": "Platz"},
            {"type": "bildanzeiger", "AnzahlZeilen": )" + std::to_string(lines) + "}]}");
        WriteScript("bild", OneElement("bild"));
        Start("bild");
        // The template's "Platz" and the line's text "Element" both give way to line breaks: three
        // lines make three '\n' characters. The element is still found, because the lookup does
        // not go by the text on display.
        EXPECT_EQ(Element("Element")->GetComponent<Text>()->GetText(), std::string(static_cast<std::size_t>(lines), '\n'));
    }
}

TEST_F(SimpleElementsTest, HowTheSmallElementsAskForTheNextLine) {
    WriteTemplate("versteck", R"({"name": "versteck", "components": [{"type": "Text"}, {"type": "VersteckeMich"}]})");
    WriteTemplate("aufnahmetext", R"({"name": "aufnahmetext", "components": [{"type": "Text"}, {"type": "aufnahme"}]})");
    WriteTemplate("atmo", R"({"name": "atmo", "components": [{"type": "Text"}, {"type": "atmotext"}]})");
    // A messenger entry shows itself (its template is active) and goes on with VersteckeMich.
    WriteTemplate("messenger", R"({"name": "messenger", "components": [{"type": "Text"}, {"type": "messenger"}, {"type": "VersteckeMich"}]})");
    // One element type, the operation that makes it go on, and the seconds between that call and
    // the next line.
    struct Case {
        const char* typ;
        const char* op;
        float delay;
    };
    const Case cases[] = {{"versteck", "VersteckeMich.NaechsteZeile", 1.0f},
                          {"aufnahmetext", "aufnahme.CallNext", 0.0f},
                          {"atmo", "atmotext.Weitermachen", 0.5f},
                          {"messenger", "VersteckeMich.NaechsteZeile", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Each case gets a fresh stage, since "Danach" from the case before would make the checks
        // meaningless. Templates and script are written after the restart.
        Restart();
        WriteTemplate("versteck", R"({"name": "versteck", "components": [{"type": "Text"}, {"type": "VersteckeMich"}]})");
        WriteTemplate("aufnahmetext", R"({"name": "aufnahmetext", "components": [{"type": "Text"}, {"type": "aufnahme"}]})");
        WriteTemplate("atmo", R"({"name": "atmo", "components": [{"type": "Text"}, {"type": "atmotext"}]})");
        WriteTemplate("messenger", R"({"name": "messenger", "components": [{"type": "Text"}, {"type": "messenger"}, {"type": "VersteckeMich"}]})");
        WriteScript("klein", OneElement(c.typ));
        Start("klein");
        Object* element = Element("Element");
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->ActiveSelf());
        // Three seconds are longer than the longest delay of one second, so an element that went
        // on by itself would be caught here.
        Run(3);
        ASSERT_FALSE(NextLineShown());
        ASSERT_TRUE(CallByName(*element, c.op));
        if (c.delay > 0) {
            // Checks both sides of the delay: for 0.5 the line must be absent at 0.45 seconds and
            // there at 0.55. With no delay there is no time before it to look at, so that case
            // skips this part.
            Run(c.delay - 0.05f);
            EXPECT_FALSE(NextLineShown());
        }
        Run(0.1f);
        EXPECT_TRUE(NextLineShown());
    }
}

TEST_F(SimpleElementsTest, HidingAndRemoving) {
    WriteTemplate("versteck", R"({"name": "versteck", "components": [{"type": "Text"},
        {"type": "VersteckeMich", "InfoText": "Info", "InfoPfeil": "Pfeil"}], "children": [{"name": "Info"}, {"name": "Pfeil"}]})");
    WriteTemplate("aufnahmetext", R"({"name": "aufnahmetext", "components": [{"type": "Text"}, {"type": "aufnahme"}]})");
    WriteScript("klein", {{{"Typ", "versteck"}, {"Text", "V"}, {"Folgetext", "2"}},
                          {{"Typ", "aufnahmetext"}, {"Text", "A"}, {"Folgetext", "3"}},
                          {{"Typ", "tafelbild"}}});
    Start("klein");
    Object* v = Element("V");
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(CallByName(*v, "VersteckeMich.RemoveInfo"));
    // The removal takes effect by the end of a frame, so the children are looked up only after one
    // has passed.
    Run(kFrame);
    EXPECT_EQ(v->FindPath("Info"), nullptr);
    EXPECT_EQ(v->FindPath("Pfeil"), nullptr);
    ASSERT_TRUE(CallByName(*v, "VersteckeMich.Verstecken"));
    EXPECT_FALSE(v->ActiveSelf());
    // Verstecken merely switches the element off. It is shown again so that RemoveMe is tried on
    // an active element.
    v->SetActive(true);
    ASSERT_TRUE(CallByName(*v, "VersteckeMich.RemoveMe"));
    // The element still stands at 0.2 seconds and is gone at 0.3, so the delay before it goes lies
    // between the two.
    Run(0.2f);
    EXPECT_NE(Element("V"), nullptr);
    Run(0.1f);
    EXPECT_EQ(Element("V"), nullptr);

    // The recording text's RemoveMe only hides it.
    Script()->NaechsteZeile(0);
    Run(kFrame);
    Object* a = Element("A");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(CallByName(*a, "aufnahme.RemoveMe"));
    Run(kFrame);
    // The same object is still in the column, just inactive, so anything that holds on to it stays
    // valid.
    EXPECT_EQ(Element("A"), a);
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(SimpleElementsTest, ArticleHangsItsDecorationIntoTheColumn) {
    // The template is inactive on purpose of the check below: the article has to switch its copy
    // on, or the decoration would not show.
    WriteTemplate("fuesse", R"({"name": "fuesse", "active": false, "rect": {"size": [100, 40]}, "components": [{"type": "Image"}]})");
    WriteTemplate("artikel/Zeitung", R"({"name": "Zeitung", "rect": {"size": [600, 300]},
        "components": [{"type": "Text"}, {"type": "artikeltext", "Fuesse": "UI/fuesse"}]})");
    // The "Prefabname" chooses the template, here "artikel/Zeitung", in place of one named after
    // the line type.
    WriteScript("artikel", OneElement("artikel", {{"Prefabname", "Zeitung"}}));
    Start("artikel");
    Object* article = Element("Element");
    ASSERT_NE(article, nullptr);
    auto* behaviour = article->GetComponent<artikeltext>();
    EXPECT_EQ(behaviour->myContent.Get(), Column());
    Object* decoration = behaviour->tempFuesse.Get();
    ASSERT_NE(decoration, nullptr);
    // The decoration hangs beside the article and not under it. Destroying the article would
    // therefore leave it behind, and RemoveMe has to take both away.
    EXPECT_EQ(decoration->Parent(), Column());
    EXPECT_EQ(decoration->name, "fuesse(Clone)");
    EXPECT_TRUE(decoration->ActiveSelf());
    // The template gives no position or scale, so these numbers come from artikeltext itself and
    // must change along with it.
    EXPECT_EQ(decoration->localPosition, (Vec3{57, -192, 0}));
    EXPECT_EQ(decoration->localScale, (Vec3{1.2f, 1.2f, 1.2f}));
    // Hiding leaves the decoration in place, and the RemoveMe below must work although the article
    // is already inactive.
    ASSERT_TRUE(CallByName(*article, "artikeltext.Deactive"));
    EXPECT_FALSE(article->ActiveSelf());
    // A Ref turns false once its object is destroyed, whereas the plain pointer could not be
    // tested any more after the removal.
    Ref<Object> decorationRef(decoration);
    ASSERT_TRUE(CallByName(*article, "artikeltext.RemoveMe"));
    Run(kFrame);
    EXPECT_FALSE(decorationRef);
    EXPECT_EQ(Element("Element"), nullptr);
}

TEST_F(SimpleElementsTest, AnArticleWithoutDecorationLogs) {
    WriteTemplate("artikel/Leer", R"({"name": "Leer", "components": [{"type": "Text"}, {"type": "artikeltext"}]})");
    WriteScript("artikel", OneElement("artikel", {{"Prefabname", "Leer"}}));
    // The message comes while the line is being placed, so the capture has to be there before
    // Start.
    LogCapture log;
    Start("artikel");
    // A missing decoration costs just the decoration; the article itself is still placed.
    EXPECT_NE(Element("Element"), nullptr);
    EXPECT_TRUE(log.Contains("no decoration template"));
}

TEST_F(SimpleElementsTest, AmbienceTextStartsThePlaceAmbience) {
    WriteSound("cafe");
    WriteTemplate("atmo", R"({"name": "atmo", "components": [{"type": "Text"}, {"type": "atmotext"}]})");
    WriteScript("atmo", OneElement("atmo"));
    LoadScreen();
    // The clip goes onto the component of the loaded screen, so this has to follow LoadScreen.
    Find("Spielfeld")->GetComponent<SpielFeldAnim>()->AtmoCafe = Clip("cafe");
    // The place is taken from the choices: "cafe" among them makes AtmoCafe the clip to play.
    Game()->myChoices = "|cafe|";
    engine->Get<StoryLaunch>().startScript = "atmo";
    engine->Step(kFrame);
    ASSERT_TRUE(CallByName(*Element("Element"), "atmotext.PlayMyAudio"));
    // The sound comes from the playfield and not from the text element that was called. Its source
    // is disabled in the screen, so the check on Enabled shows that it was switched on.
    auto* source = Find("Spielfeld")->GetComponent<AudioSource>();
    EXPECT_TRUE(source->Enabled());
    EXPECT_EQ(source->clip.name, "fx/cafe");
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
}

class EndScreenTest : public ElementStage {
protected:
    void SetUp() override {
        ElementStage::SetUp();
        WriteTemplate("gameover", R"({"name": "gameover", "rect": {"size": [600, 400]},
            "components": [{"type": "Text"}, {"type": "EntferneMich", "NextTestimonial": "Next", "PrevTestimonial": "Prev"}],
            "children": [{"name": "Knopf", "rect": {"size": [200, 80]}, "components": [{"type": "Image"},
                            {"type": "Button", "onClick": [{"target": "", "op": "EntferneMich.GameOverWeiter"}]}]},
                         {"name": "Next", "active": false}, {"name": "Prev", "active": false}]})");
        WriteScript("ende", OneElement("gameover"));
        Start("ende");
        panel = Element("Element");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use panel
        // and behaviour without checking them.
        ASSERT_NE(panel, nullptr);
        behaviour = panel->GetComponent<EntferneMich>();
    }
    Object* panel = nullptr;
    EntferneMich* behaviour = nullptr;
};

TEST_F(EndScreenTest, TheButtonContinuesUntilItIsDisarmed) {
    EXPECT_EQ(behaviour->myContentScript.Get(), Script());
    Button* button = panel->FindPath("Knopf")->GetComponent<Button>();
    // The buttons are disarmed before the click, so the click must have no effect on the story.
    // Nothing of this shows on the button: it stays visible and interactable.
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.GameOverButtonsWeg"));
    button->Click();
    Run(0.5f);
    EXPECT_EQ(Element("Danach"), nullptr);
    EXPECT_TRUE(panel->FindPath("Knopf")->ActiveSelf());
    EXPECT_TRUE(button->interactable);
}

TEST_F(EndScreenTest, GameOverWeiterGoesOnWithNoDelay) {
    panel->FindPath("Knopf")->GetComponent<Button>()->Click();
    // One frame is enough, which rules out a delay such as the one second of VersteckeMich.
    Run(kFrame);
    EXPECT_NE(Element("Danach"), nullptr);
}

TEST_F(EndScreenTest, DasEndeWeiterEmptiesTheColumnAndGoesOn) {
    // 77 is just a value that cannot come from this story, so that the 2 read afterwards must have
    // been written by the call. It is the number of the follow-up line.
    store->SetInt("myZeile1", 77);
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.DasEndeWeiter"));
    EXPECT_EQ(store->GetInt("myZeile1", 0), 2);
    Run(kFrame);
    EXPECT_NE(Element("Danach"), nullptr);
}

TEST_F(EndScreenTest, EntfernenRestartsTheScriptAndGoes) {
    // Watches the first panel through its removal; looking it up by name would find the new copy
    // instead.
    Ref<Object> ref(panel);
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.Entfernen"));
    EXPECT_EQ(Script()->AktuelleZeile, 2);
    // Line 1 is placed again at once; the panel itself goes 0.25 seconds later.
    int copies = 0;
    for (auto& child : Column()->Children())
        copies += child->name == "Element";
    // The old panel and its new copy stand side by side for a moment, because the removal waits
    // while the restart does not.
    EXPECT_EQ(copies, 2);
    // 0.2 and then 0.3 seconds lie on either side of the 0.25, so the removal is pinned down from
    // both ends.
    Run(0.2f);
    EXPECT_TRUE(ref);
    Run(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EndScreenTest, TestimonialsSoundAndHiding) {
    WriteSound("applaus");
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.ShowNextTestimonial"));
    EXPECT_TRUE(panel->FindPath("Next")->ActiveSelf());
    EXPECT_FALSE(panel->FindPath("Prev")->ActiveSelf());
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.ShowPrevTestimonial"));
    EXPECT_TRUE(panel->FindPath("Prev")->ActiveSelf());
    // No clip is set yet. The call must still succeed, and simply play nothing.
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.PlayAudioClip"));
    EXPECT_TRUE(audio.plays.empty());
    behaviour->myAudioClip = Clip("applaus");
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.PlayAudioClip"));
    EXPECT_EQ(audio.plays.size(), 1u);
    ASSERT_TRUE(CallByName(*panel, "EntferneMich.VersteckeMich"));
    EXPECT_FALSE(panel->ActiveSelf());
}

} // namespace
} // namespace kap::test
