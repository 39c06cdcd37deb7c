// The game state and the music across screen loads: the first of each survives, later copies
// lose their keep-alive behaviour and stay with their screen, lookups by name reach the
// survivor; the music fade-out; the prologue's exit; the content area handed to the survivor.
#include "presentation/HoleBGMusik.h"
#include "presentation/KeepGameSystemAlive.h"
#include "presentation/KeepMeInMemory.h"
#include "presentation/KeepMeInMemoryMUSIK.h"

#include "PresentationStage.h"
#include "story/StoryElements.h"

namespace kap::test {
namespace {

// A screen with the kept objects and a story column; `marker` names the screen's own object.
std::string KeptScreen(const std::string& marker) {
    // Screens built here share the names of their kept objects, so loading one after another makes
    // copies meet survivors. The canvas carries the component that hands "Content" to the game
    // system. The marker is the one difference and tells which screen is loaded.
    return R"({"objects": [
      {"name": "GameSystem", "components": [{"type": "GameSystem"}, {"type": "KeepMeInMemory"}]},
      {"name": "Musik", "components": [{"type": "AudioSource", "clip": "fx/musik", "loop": true},
                                       {"type": "KeepMeInMemoryMUSIK"}]},
      {"name": "Canvas", "rect": {"size": [750, 1334]}, "components": [{"type": "KeepGameSystemAlive"}],
       "children": [{"name": "Content", "rect": {"size": [700, 1000]}}, {"name": ")" + marker + R"("}]}
    ]})";
}

class KeepAliveTest : public PresentationStage {
protected:
    void SetUp() override {
        PresentationStage::SetUp();
        WriteSound("musik");
        WriteScene("A", KeptScreen("MarkerA"));
        WriteScene("B", KeptScreen("MarkerB"));
        WriteScene("Leer", R"({"objects": [{"name": "Nichts"}]})");
    }
    // The screen's own object of that name (not a kept one).
    Object* SceneRoot(const std::string& rootName) const {
        // engine->Find reaches the survivor, so a copy of the same name has to be looked up among
        // the current screen's own roots. The result is null when the screen has none.
        for (auto& root : engine->SceneRoots())
            if (root->name == rootName)
                return root.get();
        return nullptr;
    }
    AudioSource* Music() const {
        Object* music = engine->Find("Musik");
        return music ? music->GetComponent<AudioSource>() : nullptr;
    }
};

TEST_F(KeepAliveTest, TheFirstInstancesSurviveAndLaterCopiesStayWithTheirScreen) {
    Open("A");
    Object* gameObject = engine->Find("GameSystem");
    Object* music = engine->Find("Musik");
    ASSERT_TRUE(IsKept(gameObject));
    ASSERT_TRUE(IsKept(music));
    EXPECT_EQ(KeepMeInMemory::i.Get(), gameObject->GetComponent<KeepMeInMemory>());
    EXPECT_EQ(KeepMeInMemoryMUSIK::i.Get(), music->GetComponent<KeepMeInMemoryMUSIK>());
    GameSystem* gs = gameObject->GetComponent<GameSystem>();
    gs->myChoices = "|wald|";
    ASSERT_EQ(audio.plays.size(), 1u);

    Change("B");
    ASSERT_NE(engine->Find("MarkerB"), nullptr);
    // The survivors are found by name, not the copies of screen B.
    EXPECT_EQ(engine->Find("GameSystem"), gameObject);
    EXPECT_EQ(engine->Find("Musik"), music);
    EXPECT_EQ(GameSystem::Find(*engine), gs);
    EXPECT_EQ(GameSystem::Find(*engine)->myChoices, "|wald|");
    Object* copy = SceneRoot("GameSystem");
    Object* musicCopy = SceneRoot("Musik");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(musicCopy, nullptr);
    EXPECT_EQ(copy->GetComponent<KeepMeInMemory>(), nullptr);
    EXPECT_NE(copy->GetComponent<GameSystem>(), nullptr);
    EXPECT_EQ(musicCopy->GetComponent<KeepMeInMemoryMUSIK>(), nullptr);
    EXPECT_FALSE(IsKept(copy));
    // The survivor holds screen B's story column.
    EXPECT_EQ(gs->textContent.Get(), SceneRoot("Canvas")->FindPath("Content"));
    // The surviving music went on playing; it was not started again.
    EXPECT_TRUE(music->GetComponent<AudioSource>()->IsPlaying());
    // The copy is switched off, so its music does not play beside the kept one.
    EXPECT_FALSE(musicCopy->ActiveSelf());
    EXPECT_FALSE(musicCopy->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_FALSE(copy->ActiveSelf());

    // The copies go with their screen.
    Ref<Object> copyRef(copy);
    Change("Leer");
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(engine->Find("GameSystem"), gameObject);
    EXPECT_EQ(engine->Find("Musik"), music);
    EXPECT_EQ(engine->KeptRoots().size(), 2u);
}

TEST_F(KeepAliveTest, ASecondInstanceInTheSameScreenLosesOnlyItsBehaviour) {
    Open("A");
    // Screen A's instance is already held in `i`, so this one is the second. It loses the
    // component within the next frame, but the object lives on as an ordinary root until the
    // screen changes.
    Object& extra = engine->CreateRoot("GameSystem2");
    extra.AddComponent<KeepMeInMemory>();
    Ref<Object> extraRef(&extra);
    engine->Step(kFrame);
    ASSERT_TRUE(extraRef);
    EXPECT_EQ(extra.GetComponent<KeepMeInMemory>(), nullptr);
    EXPECT_FALSE(IsKept(&extra));
    Change("Leer");
    EXPECT_FALSE(extraRef);
}

TEST_F(KeepAliveTest, AfterRemoveMeTheNextScreensInstanceSurvives) {
    Open("A");
    Object* first = engine->Find("GameSystem");
    ASSERT_TRUE(CallByName(*first, "KeepMeInMemory.RemoveMe"));
    // The removal has taken effect after this frame. `i` must be empty before B loads, or B's
    // instance would count as a later copy and lose its behaviour.
    engine->Step(kFrame);
    EXPECT_FALSE(KeepMeInMemory::i);
    Change("B");
    Object* second = engine->Find("GameSystem");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(IsKept(second));
    EXPECT_NE(second->GetComponent<KeepMeInMemory>(), nullptr);
}

TEST_F(KeepAliveTest, TheMusicFadesOutInTwentyStepsAndIsThenDestroyed) {
    Open("A");
    AudioSource* source = Music();
    Ref<Object> music(&source->GetObject());
    ASSERT_TRUE(CallByName(*music, "KeepMeInMemoryMUSIK.FadeMusic"));
    std::vector<float> volumes;
    // Each pass lasts one fade step of 0.25 seconds, which takes 0.05 off the volume: 0.95 after
    // the first, 0.05 after the 19th. The 20th reaches 0 and destroys the object, so 19 values are
    // collected. `source` is a raw pointer, so `music` is asked before each read.
    for (int step = 0; step < 25 && music; ++step) {
        Run(0.25f);
        if (music)
            volumes.push_back(source->volume);
    }
    ASSERT_EQ(volumes.size(), 19u);
    EXPECT_NEAR(volumes.front(), 0.95f, 1e-4);
    EXPECT_NEAR(volumes.back(), 0.05f, 1e-4);
    EXPECT_FALSE(music);
    EXPECT_FALSE(KeepMeInMemoryMUSIK::i);
    // The next screen with music starts a new survivor.
    Change("B");
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(IsKept(&Music()->GetObject()));
}

TEST_F(KeepAliveTest, TwoFadesRunSideBySide) {
    Open("A");
    Object* music = engine->Find("Musik");
    Ref<Object> ref(music);
    auto* keep = music->GetComponent<KeepMeInMemoryMUSIK>();
    keep->FadeMusic();
    keep->FadeMusic();
    // Each fade takes its own 0.05 every 0.25 seconds. By 2.4 seconds both have made 9 steps: 1 -
    // 18 * 0.05 = 0.1. The tenth pair, at 2.5 seconds, reaches 0 in half the time of a single
    // fade.
    Run(2.4f);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(music->GetComponent<AudioSource>()->volume, 0.1f, 1e-4);
    Run(0.15f);
    EXPECT_FALSE(ref);
}

TEST_F(KeepAliveTest, BlendeAusFadesTheSurvivingMusic) {
    Open("A");
    Object& exit = engine->CreateRoot("Ausgang");
    auto& hole = exit.AddComponent<HoleBGMusik>();
    // The link is there as soon as the component is added, so BlendeAus can follow without a frame
    // between. The 0.3 seconds below hold one fade step.
    EXPECT_EQ(hole.myGameSystem.Get(), GameSystem::Find(*engine));
    hole.BlendeAus();
    Run(0.3f);
    EXPECT_NEAR(Music()->volume, 0.95f, 1e-4);

    // Without music it does nothing.
    Open("Leer");
    // "Leer" has no music of its own, but the kept object crosses over into it. It must be
    // removed, and a frame run, before the case without music exists.
    Ref<Object> music(engine->Find("Musik"));
    ASSERT_TRUE(CallByName(*music, "KeepMeInMemoryMUSIK.RemoveMe"));
    engine->Step(kFrame);
    Object& exit2 = engine->CreateRoot("Ausgang");
    LogCapture log;
    exit2.AddComponent<HoleBGMusik>().BlendeAus();
    EXPECT_FALSE(log.Contains("Musik"));
}

// A fader double for the prologue's exit.
class RecordingFader : public Behaviour, public ScreenFader {
public:
    std::vector<std::string> loads;
    void FadeAndLoad(const std::string& sceneName) override { loads.push_back(sceneName); }
    static void Describe(ClassInfo<RecordingFader>&) {}
};

TEST_F(KeepAliveTest, ThePrologueExitChoosesANewGameOrTheMenu) {
    struct Case {
        const char* name;
        const char* muse;    // null: not stored
        const char* studio;  // null: not stored
        const char* scene;
    };
    // The menu needs a sign of an earlier game in the chosen slot: a muse other than "jo" or a
    // studio name that is not empty. One of them is enough. Null leaves the key out of the store,
    // while "" is stored as an empty value.
    const Case cases[] = {
        {"nothing stored", nullptr, nullptr, "Interpreter"},
        {"the muse \"jo\" counts as none", "jo", nullptr, "Interpreter"},
        {"an empty studio name counts as none", nullptr, "", "Interpreter"},
        {"a studio name but no muse", nullptr, "Studio Kapitel", "0_Menu"},
        {"a muse name", "Erato", nullptr, "0_Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Slot 2: the keys of slot 1 must not matter.
        store->SetString("STUDIONAME1", "Anderes");
        if (c.muse)
            store->SetString("MUSE2", c.muse);
        if (c.studio)
            store->SetString("STUDIONAME2", c.studio);
        Open("A");
        GameSystem* gs = GameSystem::Find(*engine);
        // The slot number is the suffix of the keys, so 2 selects "MUSE2". It is set before the
        // exit runs: a read of slot 1 would find "Anderes" and send the first three cases to the
        // menu.
        gs->SetSaveGame(2);
        Object& faderObject = engine->CreateRoot("Fader");
        auto& fader = faderObject.AddComponent<RecordingFader>();
        Object& exit = engine->CreateRoot("Ausgang");
        auto& hole = exit.AddComponent<HoleBGMusik>();
        hole.myFader = &faderObject;
        ASSERT_TRUE(CallByName(exit, "HoleBGMusik.GehezuLevel"));
        EXPECT_EQ(fader.loads, std::vector<std::string>{c.scene});
        // A new game also gets the chapter it begins with; on the way to the menu the field stays
        // empty.
        EXPECT_EQ(gs->myNextCSV, std::string(c.scene) == "Interpreter" ? "Kapitel00" : "");
    }
}

TEST_F(KeepAliveTest, ThePrologueExitWithoutAFaderLoadsAtOnce) {
    Open("A");
    Object& exit = engine->CreateRoot("Ausgang");
    LogCapture log;
    // The exit asks for the load itself here. The request is carried out in the next frame, so the
    // screen name is checked only after a step.
    exit.AddComponent<HoleBGMusik>().GehezuLevel();
    EXPECT_TRUE(log.Contains("no fader"));
    engine->Step(kFrame);
    EXPECT_EQ(engine->ActiveSceneName(), "Interpreter");
}

TEST_F(KeepAliveTest, KeepGameSystemAliveLeavesALiveContentAreaAlone) {
    Open("A");
    GameSystem* gs = GameSystem::Find(*engine);
    Object& other = engine->CreateRoot("Anderer");
    // When screen B replaced A, the old content area was destroyed with its screen and the new one
    // took its place. Here the reference points to a live object, so the late component must not
    // touch it, though it still links itself to the game system.
    gs->textContent = &other;
    Object& late = engine->CreateRoot("Spaet");
    late.AddComponent<KeepGameSystemAlive>();
    engine->Step(kFrame);
    EXPECT_EQ(gs->textContent.Get(), &other);
    EXPECT_EQ(late.GetComponent<KeepGameSystemAlive>()->myGameSystem.Get(), gs);
}

} // namespace
} // namespace kap::test
