// The playfield backdrop "Spielfeld": the place ambience chosen by keyword, its slow and quick
// fades, the "atmostart" and "atmoende" lines, its animation states and the title text swaps.
#include "elements/SpielFeldAnim.h"

#include "ElementStage.h"

namespace kap::test {
namespace {

class BackdropTest : public ElementStage {
protected:
    void SetUp() override {
        // The base fixture comes first, then the sounds, because Prepare looks up their clips by
        // name in every test.
        ElementStage::SetUp();
        for (const char* name : {"cafe", "vogel", "gewitter", "meer", "traum", "hintergrund"})
            WriteSound(name);
        WriteScript("still", {{{"Typ", "tafelbild"}}});
    }
    // The story screen with the playfield's clips set, running script.
    void Prepare(const std::string& script = "still") {
        // Loads the screen without running a frame. The script is only noted in StoryLaunch and
        // starts with the step in Begin, so a test can still change the field or the source in
        // between.
        LoadScreen();
        field = Find("Spielfeld")->GetComponent<SpielFeldAnim>();
        source = Find("Spielfeld")->GetComponent<AudioSource>();
        source->loop = true;
        field->AtmoCafe = Clip("cafe");
        field->AtmoVogel = Clip("vogel");
        field->AtmoGewitter = Clip("gewitter");
        field->AtmoMeer = Clip("meer");
        field->AtmoTraum = Clip("traum");
        field->BackgroundAtmo = Clip("hintergrund");
        engine->Get<StoryLaunch>().startScript = script;
    }
    void Begin() { engine->Step(kFrame); }
    // Empty when the source is silent, even if a clip is still set on it. Clip names carry the
    // folder, as in "fx/cafe".
    std::string Playing() const { return source->IsPlaying() ? source->clip.name : std::string(); }

    SpielFeldAnim* field = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(BackdropTest, ThePlaceAmbienceFollowsTheFirstKeywordHeld) {
    struct Case {
        const char* choices;
        const char* clip;
    };
    // Order of checking decides, not order in the string: "|wald|cafe|" gives the café although
    // wald stands first, and "|meer|gewitter|" gives the storm.
    const Case cases[] = {
        {"|wald|cafe|", "fx/cafe"},   {"|wald|", "fx/vogel"}, {"|meer|gewitter|", "fx/gewitter"},
        {"|meer|", "fx/meer"},        {"|strand|", "fx/traum"},  // none held: the clip on the source stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choices);
        Restart();
        Prepare();
        Begin();
        // Gives the source a known clip, so that "|strand|", which matches no keyword, has a
        // definite result: that clip is played.
        source->clip = Clip("traum");
        Game()->myChoices = c.choices;
        field->PlayAtmo();
        EXPECT_EQ(Playing(), c.clip);
        EXPECT_FLOAT_EQ(source->volume, 0.75f);
        ASSERT_FALSE(audio.plays.empty());
        // The recorded play already has the volume, so it was set before the sound started and not
        // after.
        EXPECT_FLOAT_EQ(audio.plays.back().volume, 0.75f);
    }
}

TEST_F(BackdropTest, TheSlowFadeTakesAFifthOfAVolumeStepEveryTwentySeconds) {
    Prepare();
    Begin();
    Game()->myChoices = "|meer|";
    field->PlayAtmo();
    // A quarter second is exact in binary, so hundreds of frames add up without rounding and the
    // checks can sit close to each step.
    constexpr float frame = 0.25f;
    // The first step falls at 20 seconds: at 19.75 the volume is still 0.75, at 20.25 it is 0.70.
    Run(19.75f, frame);
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
    Run(0.5f, frame);
    EXPECT_NEAR(source->volume, 0.70f, 1e-5);
    // A sound put on the source in between is stopped by the last step all the same.
    field->PlayAtmoSpace();
    // Now at 289.75 seconds, after 14 steps of 0.05: 0.75 - 0.70 = 0.05. The fifteenth falls at
    // 300 seconds, within the next run, and ends the sound.
    Run(269.5f, frame);
    EXPECT_NEAR(source->volume, 0.05f, 1e-5);
    EXPECT_EQ(Playing(), "fx/traum");
    Run(20, frame);
    // Compared exactly: the end is a true zero and not a small rest left by repeated subtraction.
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_EQ(Playing(), "");
}

TEST_F(BackdropTest, AtmoLinesStartTheDreamAndFadeIntoTheBackground) {
    WriteScript("atmo", {{{"Typ", "atmostart"}, {"Folgetext", "2"}},
                         {{"Typ", "atmoende"}, {"Folgetext", "3"}},
                         {{"Typ", "standard"}, {"Text", "Gleich weiter"}, {"Folgetext", "4"}},
                         {{"Typ", "tafelbild"}}});
    Prepare("atmo");
    // Set before the script's first step, because the dream starts in that step and the fade goes
    // down from this volume.
    source->volume = 0.75f;
    Begin();
    // Both lines go on at once.
    EXPECT_NE(Element("Gleich weiter"), nullptr);
    EXPECT_EQ(Playing(), "fx/traum");
    EXPECT_FLOAT_EQ(audio.plays.back().volume, 0.75f);
    // Steps of 0.05 every 0.15 seconds fit both checks: the fourteenth at 2.1 seconds leaves 0.05,
    // and the fifteenth at 2.25 reaches zero. There the background takes over at the full 0.75.
    Run(2.2f);
    EXPECT_EQ(Playing(), "fx/traum");
    EXPECT_NEAR(source->volume, 0.05f, 1e-5);
    Run(0.1f);
    EXPECT_EQ(Playing(), "fx/hintergrund");
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
    EXPECT_FLOAT_EQ(audio.plays.back().volume, 0.75f);
}

TEST_F(BackdropTest, AnimationStates) {
    Prepare();
    Begin();
    Animation* anim = Find("Spielfeld")->GetComponent<Animation>();
    struct Case {
        const char* op;
        const char* state;
    };
    for (const Case& c : {Case{"ZeigeViewport", "Viewport_Klein"}, Case{"SpieleBedienung1", "Seite001_AllesGelbe"},
                          Case{"SpieleBedienung2", "Seite001_AllesGelbe2"}}) {
        // These three switch the state within the call; no frame is run before it is read.
        ASSERT_TRUE(CallByName(field->GetObject(), std::string("SpielFeldAnim.") + c.op));
        EXPECT_EQ(anim->CurrentState(), c.state) << c.op;
    }
    // The named state plays 0.5 seconds after the call, not at once.
    ASSERT_TRUE(CallByName(field->GetObject(), "SpielFeldAnim.StarteMeineAnimation", Arg{std::string("Wolken")}));
    // The name is kept in MyAnim at once, while the state follows later: at 0.45 seconds the
    // previous one is still current, at 0.55 the new one.
    EXPECT_EQ(field->MyAnim, "Wolken");
    Run(0.45f);
    EXPECT_EQ(anim->CurrentState(), "Seite001_AllesGelbe2");
    Run(0.1f);
    EXPECT_EQ(anim->CurrentState(), "Wolken");
}

TEST_F(BackdropTest, SimpleTextAndScreenChange) {
    Prepare();
    Begin();
    ASSERT_TRUE(CallByName(field->GetObject(), "SpielFeldAnim.SetSimpleText", Arg{std::string("Hallo")}));
    EXPECT_EQ(Find("Spielfeld")->FindPath("Titel")->GetComponent<Text>()->GetText(), "Hallo");
    ASSERT_TRUE(CallByName(field->GetObject(), "SpielFeldAnim.LoadLevel", Arg{std::string("0_Menu")}));
    // The change of scene is done by the next frame. field and source belong to the old screen and
    // must not be used after it.
    Run(kFrame);
    EXPECT_EQ(engine->ActiveSceneName(), "0_Menu");
}

TEST_F(BackdropTest, HiddenTitlesDifferFromTheFullOnesOnlyInTheTransparentWrapping) {
    Prepare();
    Begin();
    // The story screen lacks these titles, so they are made here, with the text on a child as the
    // swaps expect.
    for (const char* objectName : {"Text_mindestens_so_viel", "Text_sehr_viel", "Text_zu_designen", "Text_du_hast_kein_geld"})
        Find("Canvas")->CreateChild(objectName).CreateChild("Label").AddComponent<Text>();
    struct Pair {
        const char* hidden;
        const char* full;
        const char* objectName;
    };
    const Pair pairs[] = {
        {"ReplaceMindestens", "ReplaceZurueckMindestens", "Text_mindestens_so_viel"},
        {"ReplaceSehrViel", "ReplaceZurueckSehrViel", "Text_sehr_viel"},
        {"ReplaceZuDesignen", "ReplaceZurueckZuDesignen", "Text_zu_designen"},
        {"ReplaceKeinGeld", "ReplaceZurueckKeinGeld", "Text_du_hast_kein_geld"},
        {"ReplaceMindestensEN", "ReplaceZurueckMindestensEN", "Text_mindestens_so_viel"},
        {"ReplaceSehrVielEN", "ReplaceZurueckSehrVielEN", "Text_sehr_viel"},
        {"ReplaceZuDesignenEN", "ReplaceZurueckZuDesignenEN", "Text_zu_designen"},
        {"ReplaceKeinGeldEN", "ReplaceZurueckKeinGeldEN", "Text_du_hast_kein_geld"},
    };
    auto shown = [&](const char* objectName) { return Find(objectName)->FindPath("Label")->GetComponent<Text>()->GetText(); };
    // Removes every closing tag, whichever opening tag it belongs to. The comparison therefore
    // holds only while the transparent tag is the sole one in these texts.
    auto strip = [](std::string s) {
        s = ReplaceAll(s, "<color=#00000000>", "");
        return ReplaceAll(s, "</color>", "");
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.hidden);
        // The hidden text goes in first and is read before the full one overwrites it in the same
        // label.
        ASSERT_TRUE(CallByName(field->GetObject(), std::string("SpielFeldAnim.") + p.hidden));
        const std::string hidden = shown(p.objectName);
        EXPECT_NE(hidden.find("<color=#00000000>"), std::string::npos);
        ASSERT_TRUE(CallByName(field->GetObject(), std::string("SpielFeldAnim.") + p.full));
        const std::string full = shown(p.objectName);
        // The one pair whose wording differs: the hidden text has a comma after MONEY and the full
        // one has none. Each is compared with its own literal.
        if (std::string(p.hidden) == "ReplaceKeinGeldEN") {
            EXPECT_EQ(strip(hidden), "NO MONEY, DUDE!");
            EXPECT_EQ(full, "NO MONEY DUDE!");
        } else {
            EXPECT_EQ(strip(hidden), full);
        }
    }
    // The English pairs come last in the table and use the same labels as the German ones, so the
    // English text is what remains.
    EXPECT_EQ(shown("Text_sehr_viel"), "Heaps of money.");
    // A line break stands where the German sequel text breaks.
    ASSERT_TRUE(CallByName(field->GetObject(), "SpielFeldAnim.ReplaceZurueckMindestens"));
    EXPECT_EQ(shown("Text_mindestens_so_viel"),
              "Mindestens so viel, dass es für ein Rentnerleben am Strand reicht. Und vielleicht für eine...\n...Fortsetzung.");
}

TEST_F(BackdropTest, ASwapWhoseTitleIsNotOnScreenChangesNothing) {
    Prepare();
    Begin();
    LogCapture log;
    // The title objects are not created in this test. The call still counts as made and logs no
    // error.
    ASSERT_TRUE(CallByName(field->GetObject(), "SpielFeldAnim.ReplaceSehrViel"));
    EXPECT_FALSE(log.Contains("error"));
}

TEST_F(BackdropTest, APlayfieldWithoutSoundSourceLogs) {
    Prepare();
    Begin();
    engine->DestroyComponent(source);
    // Lets the destruction happen before the log is captured. From here source dangles, so Playing
    // must not be called.
    Run(kFrame);
    LogCapture log;
    field->PlayAtmo();
    field->StopAtmo();
    // Gives a fade that StopAtmo may have begun time to meet the missing source as well.
    Run(1);
    EXPECT_TRUE(log.Contains("no sound source"));
}

} // namespace
} // namespace kap::test
