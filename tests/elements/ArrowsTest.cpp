// The wait arrow and its kinds, its hint, the chapter and file arrows, the chapter title's
// sound, the chat end, and the chapter end panel with the advert after chapters 2 to 4.
#include "elements/Chat2ende.h"
#include "elements/KapitelEnde.h"
#include "elements/dateipfeil.h"
#include "elements/kapitelpfeil.h"
#include "elements/wartepfeil.h"

#include "ElementStage.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Button.h"

#include <functional>

namespace kap::test {
namespace {

// An advertising service double: answers State with `state` and keeps Show's callbacks until
// the test delivers a result, as the app does on a later frame.
class FakeAds : public AdService {
public:
    AdState state = AdState::Ready;
    std::vector<std::string> asked;
    std::vector<std::string> shown;
    // One entry for each Show call, so its size also tells how many adverts are still waiting for
    // a result.
    std::vector<std::function<void(AdResult)>> pending;

    AdState State(const std::string& placement) override {
        asked.push_back(placement);
        return state;
    }
    void Show(const std::string& placement, std::function<void(AdResult)> done) override {
        shown.push_back(placement);
        pending.push_back(std::move(done));
    }
    void Deliver(AdResult result) {
        // The list is taken over before the calls, so a callback that calls Show again adds to the
        // emptied pending and does not change the list being walked.
        auto callbacks = std::move(pending);
        pending.clear();
        for (auto& done : callbacks)
            done(result);
    }
};

// The chapter that the arrows and the panel lead to. Finding "Neues Kapitel" in the column is the
// tests' proof that it was loaded.
const std::vector<Line> kNextChapter = {{{"Typ", "standard"}, {"Text", "Neues Kapitel"}, {"Folgetext", "2"}},
                                        {{"Typ", "tafelbild"}}};

class WaitArrowTest : public ElementStage {
protected:
    void SetUp() override {
        ElementStage::SetUp();
        WriteScript("Weiter", kNextChapter);
        WriteScript("pfeil", {{{"Typ", "standard"}, {"Text", "Eins"}, {"Weiter", "Pause"}, {"Folgetext", "2"}},
                              {{"Typ", "standard"}, {"Text", "Zwei"}, {"Folgetext", "3"}},
                              {{"Typ", "tafelbild"}}});
    }
    // The first line is placed and, after its delay of 1.25 seconds, the arrow shows.
    void StartAndShowArrow() {
        Start("pfeil");
        // 1.5 seconds leave a margin over the delay of 1.25. The checks below then fix the
        // starting state that the tests rely on: an active arrow of kind 1, with the story still
        // held.
        Run(1.5f);
        arrowObject = Require(FindAny("Wartepfeil"), "no \"Wartepfeil\"");
        arrow = Require(arrowObject->GetComponent<wartepfeil>(), "no wartepfeil on \"Wartepfeil\"");
        Require(arrowObject->ActiveSelf(), "the arrow does not show");
        Require(arrow->Typ == 1, "the arrow is not of kind 1");
        Require(Element("Zwei") == nullptr, "the story went on past the arrow");
    }
    // Looks at the direct children of the column only. Counting is needed because a line placed
    // twice gives two children of the same name, which a search for one element would not show.
    int CountNamed(const std::string& elementName) const {
        int n = 0;
        for (auto& child : Column()->Children())
            n += child->name == elementName;
        return n;
    }

    // Both are set by StartAndShowArrow and belong to the screen it started, so it has to run
    // again after each Restart.
    Object* arrowObject = nullptr;
    wartepfeil* arrow = nullptr;
};

TEST_F(WaitArrowTest, ATapActsOnTheArrowKind) {
    struct Case {
        int kind;
        bool continues, nextChapter, arrowStays;
    };
    // Kinds 2 and 7 behave alike: they load the next chapter and hide the arrow. Kind 3 ignores
    // the tap, which is why its arrow is the only one that stays.
    const Case cases[] = {
        {1, true, false, false},
        {2, false, true, false},
        {3, false, false, true},
        {7, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Restart();
        StartAndShowArrow();
        // Set only now because an arrow that has just appeared is of kind 1, as StartAndShowArrow
        // requires.
        arrow->Typ = c.kind;
        // Set for every kind, so that kinds 1 and 3 stay in "pfeil" by their own rule and not for
        // lack of a chapter to load.
        Script()->FolgeKapitel = "Weiter";
        // A chapter arrow holds the story too; only the chapter kinds release it.
        Script()->KapitelPfeilSichtbar = !c.continues;
        arrowObject->GetComponent<Button>()->Click();
        Run(2 * kFrame);
        // Kind 1 goes on with the line already current: "Zwei", and "Eins" is not repeated.
        EXPECT_EQ(Element("Zwei") != nullptr, c.continues);
        // Holds for the chapter kinds as well: the next chapter's lines are added to the column
        // and the old ones stay in it.
        EXPECT_EQ(CountNamed("Eins"), 1);
        EXPECT_EQ(Element("Neues Kapitel") != nullptr, c.nextChapter);
        EXPECT_EQ(Script()->meinCSV, c.nextChapter ? "Weiter" : "pfeil");
        EXPECT_EQ(arrowObject->ActiveSelf(), c.arrowStays);
        if (c.continues) {
            EXPECT_FALSE(Script()->WartePfeilSichtbar);
        }
        if (c.nextChapter) {
            EXPECT_FALSE(Script()->KapitelPfeilSichtbar);
        }
    }
}

TEST_F(WaitArrowTest, TheHintShowsOnlyWithTheFirstArrowsOfTheStory) {
    std::vector<Line> lines;
    for (int n = 1; n <= 12; ++n)
        lines.push_back({{"Typ", "standard"}, {"Text", "Zeile " + std::to_string(n)}, {"Weiter", "pause"},
                         {"Folgetext", std::to_string(n + 1)}});
    lines.push_back({{"Typ", "tafelbild"}});
    struct Case {
        const char* script;
        int line;
        bool shown;
    };
    const Case cases[] = {{"Kapitel00", 1, true}, {"Kapitel00", 8, true}, {"Kapitel00", 9, false}, {"Kapitel01", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " line " + std::to_string(c.line));
        Restart();
        WriteScript("Kapitel00", lines);
        WriteScript("Kapitel01", lines);
        Start(c.script, c.line);
        // Just past the arrow's delay of 1.25 seconds and before the 0.25 seconds after which an
        // unwanted hint is destroyed, so the hidden hint can still be found here.
        Run(1.3f);
        ASSERT_TRUE(FindAny("Wartepfeil")->ActiveSelf());
        // FindAny also returns inactive objects, which two of the cases need. The Ref turns false
        // once its object is destroyed; a plain pointer would dangle in the last check.
        Ref<Object> hint(FindAny("Hinweis"));
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->ActiveSelf(), c.shown);
        // Brings the time to 1.6 seconds, past about 1.25 + 0.25 = 1.5, when a hint that does not
        // show is gone.
        Run(0.3f);
        // Otherwise it is destroyed 0.25 seconds after the arrow's first frame.
        EXPECT_EQ(static_cast<bool>(hint), c.shown);
    }
}

TEST_F(WaitArrowTest, FadeOutEmptiesTheColumnAndOnTheWayToTheMenuTapsDoNothing) {
    StartAndShowArrow();
    // The fader notes the requested scenes in loads, so the story screen is still there to be
    // checked after the way to the menu has begun.
    RecordingFader& fader = AddFader();
    // Without "Kurz, aber schön." on screen: the column fades, nothing else.
    arrow->WartePfeilGeklicktAusblenden();
    EXPECT_TRUE(fader.loads.empty());
    EXPECT_EQ(arrow->Typ, 1);
    // The fade also stores the current line under "myZeile1".
    EXPECT_EQ(store->GetInt("myZeile1", 0), Script()->AktuelleZeile);

    // The arrow looks for an element of this name in the column, so a bare child is enough to make
    // the fade lead to the menu.
    Column()->CreateChild("Kurz, aber schön.");
    arrow->WartePfeilGeklicktAusblenden();
    EXPECT_EQ(fader.loads, std::vector<std::string>{"0_Menu"});
    // Kind 3 is the one that ignores taps, so the PfeilGeklickt below neither continues the story
    // nor hides the arrow.
    EXPECT_EQ(arrow->Typ, 3);
    arrow->PfeilGeklickt();
    Run(2 * kFrame);
    EXPECT_TRUE(arrowObject->ActiveSelf());
    EXPECT_EQ(Element("Zwei"), nullptr);
}

TEST_F(WaitArrowTest, FadeOutPlaysTheHintsFadeWhenTheHintIsThere) {
    std::vector<Line> lines = {{{"Typ", "standard"}, {"Text", "Eins"}, {"Weiter", "pause"}, {"Folgetext", "2"}},
                               {{"Typ", "tafelbild"}}};
    // Kapitel00 from its first line, because only the early lines of that script show the hint
    // whose fade is tested.
    WriteScript("Kapitel00", lines);
    Start("Kapitel00");
    Run(1.3f);
    Object* hint = FindAny("Hinweis");
    ASSERT_TRUE(hint && hint->ActiveSelf());
    FindAny("Wartepfeil")->GetComponent<wartepfeil>()->WartePfeilGeklicktAusblenden();
    EXPECT_EQ(hint->GetComponent<Animation>()->CurrentState(), "WeiterExtra_Ausblenden");
}

TEST_F(WaitArrowTest, ChapterAndFileArrowsLoadTheNextChapter) {
    // An element is built from the template named by its line's "Typ" and takes the line's "Text"
    // as its name, which is how Element finds it below.
    WriteTemplate("kapitelpfeil", R"({"name": "kapitelpfeil", "components": [{"type": "kapitelpfeil"}]})");
    WriteTemplate("dateipfeil", R"({"name": "dateipfeil", "components": [{"type": "dateipfeil"}]})");
    struct Case {
        const char* typ;
        const char* op;
        const char* fadeOp;
    };
    const Case cases[] = {{"kapitelpfeil", "kapitelpfeil.KapitelPfeilGeklickt", "kapitelpfeil.KapitelPfeilGeklicktAusblenden"},
                          {"dateipfeil", "dateipfeil.WartePfeilGeklickt", "dateipfeil.WartePfeilGeklicktAusblenden"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typ);
        Restart();
        WriteTemplate("kapitelpfeil", R"({"name": "kapitelpfeil", "components": [{"type": "kapitelpfeil"}]})");
        WriteTemplate("dateipfeil", R"({"name": "dateipfeil", "components": [{"type": "dateipfeil"}]})");
        WriteScript("pfeile", {{{"Typ", c.typ}, {"Text", "Der Pfeil"}, {"Folgetext", "2"}}, {{"Typ", "tafelbild"}}});
        Start("pfeile");
        Object* element = Element("Der Pfeil");
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(CallByName(*element, c.fadeOp));
        EXPECT_EQ(store->GetInt("myZeile1", 0), 2);
        Script()->FolgeKapitel = "Weiter";
        Script()->KapitelPfeilSichtbar = true;
        // No frame runs between this call and the checks, so the chapter has to be loaded within
        // the call itself. The arrow is then hidden but not destroyed, and element can still be
        // used.
        ASSERT_TRUE(CallByName(*element, c.op));
        EXPECT_FALSE(Script()->KapitelPfeilSichtbar);
        EXPECT_NE(Element("Neues Kapitel"), nullptr);
        EXPECT_FALSE(element->ActiveSelf());
    }
}

TEST_F(WaitArrowTest, ChapterTitlePlaysItsSound) {
    WriteSound("pling");
    Start("pfeil");
    Object* title = Find("Kapitel-Titel");
    // The operation plays whatever clip the title's own source holds, so the clip is put there
    // first.
    title->GetComponent<AudioSource>()->clip = Clip("pling");
    ASSERT_TRUE(CallByName(*title, "kapiteltitel.PlayMyAudio"));
    EXPECT_EQ(audio.plays.size(), 1u);
}

TEST_F(WaitArrowTest, ChatEnd) {
    // The child starts half-transparent red, so that the later change to opaque white is visible
    // in green, blue and alpha.
    WriteTemplate("chatende", R"({"name": "chatende", "components": [{"type": "Chat2ende"}],
        "children": [{"name": "Knopf", "components": [{"type": "Image", "color": [1, 0, 0, 0.5]}]}]})");
    WriteScript("chat", {{{"Typ", "chatende"}, {"Text", "Chat vorbei"}, {"Folgetext", "2"}}, {{"Typ", "tafelbild"}}});
    Start("chat");
    Object* element = Element("Chat vorbei");
    ASSERT_NE(element, nullptr);
    // Placing the line links the element to the running story script; the template itself sets no
    // such link.
    EXPECT_EQ(element->GetComponent<Chat2ende>()->myContentScript.Get(), Script());
    Object* arrowObject = FindAny("Wartepfeil");
    // A value other than 1, so that the kind read after ZeigePfeil shows it was set again and not
    // merely left alone.
    arrowObject->GetComponent<wartepfeil>()->Typ = 5;
    // The arrow comes with no delay: active with kind 1 from the next frame.
    ASSERT_TRUE(CallByName(*element, "Chat2ende.ZeigePfeil"));
    EXPECT_FALSE(arrowObject->ActiveSelf());
    Run(kFrame);
    EXPECT_TRUE(arrowObject->ActiveSelf());
    EXPECT_EQ(arrowObject->GetComponent<wartepfeil>()->Typ, 1);
    ASSERT_TRUE(CallByName(*element, "Chat2ende.ChatEndeWeiter"));
    EXPECT_EQ(arrowObject->GetComponent<Animation>()->CurrentState(), "wartepfeil_ausblenden");
    Object* knopf = element->FindPath("Knopf");
    ASSERT_TRUE(CallByName(*element, "Chat2ende.Entfaerben", Arg{Ref<Object>(knopf)}));
    EXPECT_EQ(knopf->GetComponent<Image>()->color, (Color{1, 1, 1, 1}));
    // Takes effect with the next frame. After that neither element nor knopf may be used.
    ASSERT_TRUE(CallByName(*element, "Chat2ende.RemoveMe"));
    Run(kFrame);
    EXPECT_EQ(Element("Chat vorbei"), nullptr);
}

class ChapterEndTest : public ElementStage {
protected:
    void SetUp() override {
        ElementStage::SetUp();
        // Replaces the contents but keeps the address that the engine is given. The exact lists in
        // the advert table depend on this reset: a double with older entries would hold more than
        // one "video". The base SetUp comes first because engine is used here.
        ads = FakeAds();
        engine->services.ads = &ads;
        WriteScript("Weiter", kNextChapter);
    }
    // Runs the chapter end line of chapter script and lets the panel start its end.
    void EndChapter(const std::string& script) {
        // On a "kapitelende" line "Text" names the next script, "Weiter" the panel's title and
        // "Einschub" its subtitle.
        WriteScript(script, {{{"Typ", "standard"}, {"Text", "Letzte Zeile"}, {"Folgetext", "2"}},
                             {{"Typ", "kapitelende"}, {"Text", "Weiter"}, {"Weiter", "Kapitel 2"}, {"Einschub", "Geschafft"}}});
        Start(script);
        Run(1.5f);
        panelObject = Require(FindAny("KapitelEnde"), "no \"KapitelEnde\"");
        Require(panelObject->ActiveSelf(), "the chapter end panel does not show");
        panel = Require(panelObject->GetComponent<KapitelEnde>(), "no KapitelEnde on the panel");
        // Raised so that the tests can see the flag being lowered when the next chapter is loaded.
        Script()->KapitelPfeilSichtbar = true;
        // This call decides about the advert. Without one, the next chapter is already loaded when
        // it returns; with one, the load waits in ads.pending.
        Require(CallByName(*panelObject, "KapitelEnde.StarteAnim"), "KapitelEnde.StarteAnim cannot be called");
    }
    bool NextChapterShown() const { return Element("Neues Kapitel") != nullptr; }

    FakeAds ads;
    Object* panelObject = nullptr;
    KapitelEnde* panel = nullptr;
};

TEST_F(ChapterEndTest, ThePanelShowsTheChaptersTitles) {
    EndChapter("Kapitel01");
    EXPECT_EQ(panel->Titel->GetText(), "Kapitel 2");
    EXPECT_EQ(panel->Untertitel->GetText(), "Geschafft");
    // The placement that the advert table expects to find in asked and shown.
    EXPECT_EQ(panel->placementId, "video");
}

TEST_F(ChapterEndTest, AnAdvertIsOfferedOnlyAfterChaptersTwoToFour) {
    using R = AdService::AdResult;
    struct Case {
        const char* script;
        AdService::AdState state;
        bool asked, shown;
        R result;
    };
    // Chapters 1 and 5 lie just outside the range and do not even ask the service. Chapter 3
    // without an advert asks but shows none. Finished, Skipped and Failed are each delivered once
    // to show that all three lead on.
    const Case cases[] = {
        {"Kapitel01", AdService::AdState::Ready, false, false, R::Finished},
        {"Kapitel05", AdService::AdState::Ready, false, false, R::Finished},
        {"Kapitel02", AdService::AdState::Ready, true, true, R::Finished},
        {"Kapitel03", AdService::AdState::NotAvailable, true, false, R::Finished},
        {"Kapitel04", AdService::AdState::Ready, true, true, R::Skipped},
        {"Kapitel03", AdService::AdState::Ready, true, true, R::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + std::string(c.state == AdService::AdState::Ready ? " ready " : " not available ") +
                     AdResultName(c.result));
        Restart();
        // Must come before EndChapter, which already asks the service for its state.
        ads.state = c.state;
        EndChapter(c.script);
        EXPECT_EQ(ads.asked, c.asked ? std::vector<std::string>{"video"} : std::vector<std::string>{});
        EXPECT_EQ(ads.shown, c.shown ? std::vector<std::string>{"video"} : std::vector<std::string>{});
        if (c.shown) {
            // The next chapter waits for the advert's result, whatever it is.
            Run(1);
            EXPECT_FALSE(NextChapterShown());
            ads.Deliver(c.result);
        }
        // No frame runs after Deliver, so the callback itself loads the chapter. In the cases
        // without an advert, EndChapter has already done it.
        EXPECT_TRUE(NextChapterShown());
        EXPECT_EQ(Script()->meinCSV, "Weiter");
        EXPECT_FALSE(Script()->KapitelPfeilSichtbar);
    }
}

TEST_F(ChapterEndTest, WithoutAnAdvertisingServiceTheNextChapterFollowsAtOnce) {
    // After SetUp, which installs the double, and before EndChapter, which starts the end of the
    // chapter.
    engine->services.ads = nullptr;
    EndChapter("Kapitel02");
    EXPECT_TRUE(NextChapterShown());
}

TEST_F(ChapterEndTest, AnAdvertResultAfterTheScreenWasLeftDoesNothing) {
    EndChapter("Kapitel04");
    ASSERT_EQ(ads.pending.size(), 1u);
    // The panel goes with its scene, while the double still holds the callback made by it.
    // Delivering now must neither reach the old panel nor load a chapter into the empty scene.
    engine->NewEmptyScene("0_Menu");
    // Capturing starts after the scene change, so only messages from the late result and the half
    // second after it count.
    LogCapture log;
    ads.Deliver(AdService::AdResult::Finished);
    Run(0.5f);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
    EXPECT_EQ(Column(), nullptr);
    EXPECT_FALSE(log.Contains("error")) << log.Text();
}

TEST_F(ChapterEndTest, ASecondStartWhileTheAdvertShowsIsIgnored) {
    EndChapter("Kapitel02");
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.StarteAnim"));
    // Still a single advert, so a single result is enough to bring the next chapter.
    EXPECT_EQ(ads.shown.size(), 1u);
    ads.Deliver(AdService::AdResult::Finished);
    EXPECT_TRUE(NextChapterShown());
}

TEST_F(ChapterEndTest, PanelOperations) {
    WriteSound("gong");
    // Chapter 1 has no advert, so the next chapter is loaded at once. The panel stays usable after
    // that, and its operations can be called one by one.
    EndChapter("Kapitel01");
    // Any value but 1 would do; it shows that the reset writes the first line and does not find it
    // there already.
    store->SetInt("myZeile1", 40);
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.ResetKapitelAnfang"));
    EXPECT_EQ(store->GetInt("myZeile1", 0), 1);
    // No clip: nothing plays; with one, it plays once on its own.
    const std::size_t before = audio.plays.size();
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.PlayAudioClip"));
    EXPECT_EQ(audio.plays.size(), before);
    panel->myAudioClip = Clip("gong");
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.PlayAudioClip"));
    ASSERT_EQ(audio.plays.size(), before + 1);
    EXPECT_FALSE(audio.plays.back().loop);
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.ContentAusblenden"));
    EXPECT_EQ(store->GetInt("myZeile1", 0), Script()->AktuelleZeile);
    ASSERT_TRUE(CallByName(*panelObject, "KapitelEnde.BeendeMich"));
    EXPECT_FALSE(panelObject->ActiveSelf());
}

TEST_F(ChapterEndTest, APanelWithoutArrowOrLabelsStillLoadsTheNextChapter) {
    WriteScript("Kapitel01", {{{"Typ", "kapitelende"}, {"Text", "Weiter"}, {"Weiter", "Kapitel 2"}, {"Einschub", "x"}}});
    LoadScreen();
    Object* panelObj = FindAny("KapitelEnde");
    auto* p = panelObj->GetComponent<KapitelEnde>();
    p->myWartepfeil = nullptr;
    p->Titel = nullptr;
    Script()->WartePfeil = nullptr;
    LogCapture log;
    engine->Get<StoryLaunch>().startScript = "Kapitel01";
    engine->Step(kFrame);
    // The missing label is reported when the line fills the panel, and the story carries on.
    EXPECT_TRUE(log.Contains("no Titel label"));
    p->StarteAnim();
    EXPECT_TRUE(NextChapterShown());
}

} // namespace
} // namespace kap::test
