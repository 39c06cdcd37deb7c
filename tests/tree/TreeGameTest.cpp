// "GrowTree" played headless through the app, as a reader would: the nursery's countdown and the
// phase change, fertiliser rain under 2D physics and its boost, the phases' look per mode, the
// reader's fir, squirrel and recording (and what happens when they are missing or broken), the
// restart and exit buttons. The phase durations are made short where a test needs the later
// phases; everything else is the authored screen.

#include "app/HeadlessDriver.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"
#include "support/TempFolder.h"
#include "tree/CreateDuenger.h"
#include "tree/DuengerWeg.h"
#include "tree/GrowUpButton.h"
#include "tree/MammutTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

// Long enough for the screen's fade-in (about 2.6 s) to end, so that its buttons take taps.
constexpr double kFade = 3.5;

class TreeGame : public ::testing::Test {
protected:
    // A reader who has started the program before, in German unless said otherwise.
    void StartApp(const std::string& language = "", bool english = false, const std::string& screen = "GrowTree",
                  const std::string& script = "") {
        {
            auto store = SettingsStore::Open(temp.Path() / "settings.sqlite3");
            store->SetInt("firstrun", 0);
            store->SetString("Language", language);
            store->SetString("myData1", "|gespeichert|");
            ASSERT_TRUE(store->Save());
        }
        AppOptions o;
        o.dataDir = temp.Path().string();
        o.lang = english ? "en" : "de";
        o.screen = screen;
        o.script = script;
        if (fs::exists(temp.Path() / "content"))
            o.contentDirs = {(temp.Path() / "content").string()};
        o.headless = true;
        o.seed = 7;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
        ASSERT_EQ(E().ActiveSceneName(), screen);
    }

    Engine& E() { return app->GetEngine(); }
    GameSystem& GS() { return *GameSystem::Find(E()); }
    MammutTimer& Timer() { return *Get("Countdown").GetComponent<MammutTimer>(); }
    NullAudioDevice& Audio() { return static_cast<NullAudioDevice&>(app->Audio()); }
    Object& Get(const std::string& name) {
        Object* o = E().FindIncludingInactive(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    bool Active(const std::string& name) { return Get(name).ActiveInHierarchy(); }
    std::string Label(const std::string& name) { return Get(name).GetComponent<Text>()->text; }
    std::string TreePicture() { return Get("Baum").GetComponent<SpriteRenderer>()->sprite.name; }
    void Tap(const std::string& name) {
        std::string why;
        ASSERT_TRUE(driver->Tap(name, &why)) << name << ": " << why;
    }
    bool Played(const std::string& clip) {
        for (auto& p : Audio().plays)
            if (p.clip == clip)
                return true;
        return false;
    }
    // Waits for the fade-in, plants the tree and lets it grow through short phases.
    void Plant(int zeit0 = 15, int zeit1 = 180, int zeit2 = 7200, int zeit3 = 259200) {
        MammutTimer& t = Timer();
        t.Zeit0 = zeit0, t.Zeit1 = zeit1, t.Zeit2 = zeit2, t.Zeit3 = zeit3;
        driver->Wait(kFade);
        Tap("Starten");
    }
    // Steps until the clock shows that phase (at most 30 s).
    void GrowUntil(int phase) {
        for (int frame = 0; frame < 30 * 60 && Timer().Phase < phase; ++frame)
            driver->Step();
        ASSERT_EQ(Timer().Phase, phase);
    }
    // Holds the clock, so that the boosts alone change the time left.
    void StopTheClock() { Timer().CancelInvoke("setDiff"); }
    void WriteUserFile(const std::string& name, const std::string& bytes) {
        fs::create_directories(temp.Path() / "1");
        std::ofstream(temp.Path() / "1" / name, std::ios::binary) << bytes;
    }
    // A reader's drawing: chalk strokes on a transparent board (smaller than the real 2000 x
    // 2000 board, which does not matter to the game).
    void WriteDrawing(const std::string& name) {
        Texture board(200, 200);
        for (int y = 20; y < 180; ++y)
            for (int x = 100 - (y - 20) / 3; x <= 100 + (y - 20) / 3; ++x)
                board.SetPixel(x, y, Color32{8, 113, 16, 160});
        fs::create_directories(temp.Path() / "1");
        ASSERT_TRUE(SavePng(board, temp.Path() / "1" / name));
    }
    void WriteRecording() {
        auto clip = AudioClip::Create("baum", 44100, 1, 44100);
        fs::create_directories(temp.Path() / "1");
        ASSERT_TRUE(WriteWav(*clip, temp.Path() / "1" / "baum.wav"));
    }

    test::TempFolder temp;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

struct LanguageCase {
    const char* name;
    const char* language;
    std::vector<std::string> countdown;  // after the first four ticks
    const char* seedlingEntry;
    const char* seedlingName;
    const char* caption;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class TheNursery : public TreeGame, public ::testing::WithParamInterface<LanguageCase> {};

// The first four ticks count the nursery down, the fifth plants the seedling with its sound.
TEST_P(TheNursery, CountsDownFromFourAndBecomesTheSeedling) {
    const LanguageCase& c = GetParam();
    StartApp(c.language, std::string(c.language) == "EN");
    Plant();
    EXPECT_EQ(Timer().Phase, 0);
    for (const std::string& shown : c.countdown) {
        EXPECT_EQ(Label("Countdown"), shown);
        driver->Wait(0.5);
        EXPECT_EQ(Label("Countdown"), shown) << "a tick each second, not each frame";
        driver->Wait(0.5);
    }
    EXPECT_EQ(Timer().Phase, 1);
    EXPECT_EQ(Label("Countdown"), c.seedlingEntry);
    EXPECT_EQ(Label("BaumPhase"), c.seedlingName);
    EXPECT_EQ(Label("NaechstePhase"), c.caption);
    EXPECT_EQ(TreePicture(), "baum/1_Setzling");
    EXPECT_EQ(Get("Baum").localPosition, (Vec3{-60, -350, 0}));
    EXPECT_EQ(Get("Baum").localScale, (Vec3{3, 3, 3}));
    EXPECT_TRUE(Played("baum_phase"));
    EXPECT_FALSE(Active("Duengen")) << "the boost buttons come with the plantlet";
    driver->Wait(1);
    EXPECT_EQ(Label("Countdown"), std::string(c.language) == "EN" ? "14 Seconds" : "14 Sekunden");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TheNursery,
    ::testing::Values(LanguageCase{"German", "", {"4 Sekunden", "3 Sekunden", "2 Sekunden", "1 Sekunde"}, "0 Sekunden",
                                   "Phase: Setzling", "Nächste Phase dauert:"},
                      LanguageCase{"English", "EN", {"4 Seconds", "3 Seconds", "2 Seconds", "1 Second"}, "0 Seconds",
                                   "Phase: Seedling", "Next Phase will take:"}));

TEST_F(TreeGame, TheStartButtonPlantsOnceAndGoesAway) {
    StartApp();
    EXPECT_EQ(Label("BaumPhase"), "Phase: Baumschule");
    EXPECT_EQ(Label("Countdown"), "5 Sekunden");
    driver->Wait(5);
    EXPECT_EQ(Label("Countdown"), "5 Sekunden") << "nothing counts before the tree is planted";
    Plant();
    EXPECT_EQ(Label("NaechstePhase"), "Pflanzen");
    EXPECT_EQ(Label("Countdown"), "4 Sekunden");
    EXPECT_EQ(Get("Ghosty").GetComponent<Animation>()->CurrentState(), "GhostyUhr");
    // A second start (by name, as content could) adds no second tick.
    LogCapture log;
    ASSERT_TRUE(ClassRegistry::Instance().Call(Get("Countdown"), "MammutTimer.RunTimer", {}, CallOrigin{"test", ""}));
    EXPECT_TRUE(log.Contains("already growing"));
    driver->Wait(1);
    EXPECT_EQ(Label("Countdown"), "3 Sekunden");
    EXPECT_EQ(Get("Starten").localPosition.y, 2000) << "moved out of sight when its animation ended";
    driver->Wait(2.1);
    EXPECT_FALSE(Get("Starten").ActiveSelf()) << "GrowUpButton.ShutDown hides it 3 s after the tap";
    EXPECT_FALSE(Get("Starten").GetComponent<Animation>()->Enabled());
}

// The rain falls under 2D physics onto "Duenger_weg"; two seconds after its last piece landed,
// the phase is one unit shorter and the countdown blinks.
TEST_F(TreeGame, ARainThatLandsGivesOneBoost) {
    StartApp();
    Plant(1);
    GrowUntil(2);
    ASSERT_TRUE(Active("Duengen"));
    EXPECT_FALSE(Active("DuengenGeld"));
    StopTheClock();
    Timer().TimerLeft = 5 * 60 + 10;
    Tap("Duengen");
    EXPECT_FALSE(Get("Duengen").GetComponent<Button>()->interactable) << "its own press switches it off";
    Object* rain = E().Find("Duenger(Clone)");
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->Parent(), &Get("Duenger-Regen"));
    Object* first = rain->FindChild("Duenger_1");
    const float startY = first->localPosition.y;
    driver->Wait(0.5);
    EXPECT_LT(first->localPosition.y, startY - 50) << "it falls";

    // The pieces splash on the ground, lie still and go.
    bool splashed = false;
    for (int frame = 0; frame < 180 && !splashed; ++frame) {
        driver->Step();
        for (auto* piece : rain->GetComponentsInChildren<DuengerWeg>())
            splashed |= piece->GetObject().GetComponent<SpriteRenderer>()->sprite.name == "baum/platsch";
    }
    EXPECT_TRUE(splashed);
    EXPECT_EQ(Timer().TimerLeft, 5 * 60 + 10) << "the boost comes two seconds after the last piece lands";
    driver->Wait(5);
    EXPECT_EQ(E().Find("Duenger(Clone)"), nullptr) << "the rain is gone";
    EXPECT_EQ(Timer().TimerLeft, 4 * 60 + 10);
    EXPECT_TRUE(Timer().DebugVerfuegbar);
    EXPECT_TRUE(Get("Duengen").GetComponent<Button>()->interactable);
    EXPECT_TRUE(Played("platsch"));
    EXPECT_EQ(Get("Countdown").GetComponent<Animation>()->CurrentState(), "Phasen_Blink");
    Timer().setDiff();
    EXPECT_EQ(Label("Countdown"), "5 Minuten");
}

// In money mode the boost button shows one of the game's own adverts with the rain.
TEST_F(TreeGame, MoneyModeFertiliserComesWithAnAdvert) {
    StartApp();
    GS().myChoices = "|baum|geld|";
    Plant(1);
    GrowUntil(2);
    ASSERT_TRUE(Active("DuengenGeld"));
    StopTheClock();
    Timer().TimerLeft = 600;
    Tap("DuengenGeld");
    EXPECT_EQ(Get("Banner").GetComponent<Animation>()->CurrentState(), "Werbung_Rein_Baum");
    EXPECT_NE(Get("Bild").GetComponent<Image>()->sprite.name, "baum_ui/werbung_1") << "never the advert shown last";
    EXPECT_NE(E().Find("Duenger(Clone)"), nullptr);
    driver->Wait(5);
    EXPECT_EQ(Timer().TimerLeft, 540);
    EXPECT_TRUE(Get("DuengenGeld").GetComponent<Button>()->interactable) << "the boost switches it on again";
    EXPECT_GT(std::abs(Get("Banner").localPosition.x), 800) << "the advert has gone again";
}

TEST_F(TreeGame, TwoRainsWithinOneBoostGiveOne) {
    StartApp();
    Plant(1);
    GrowUntil(2);
    StopTheClock();
    Timer().TimerLeft = 600;
    CreateDuenger& rain = *Get("Duenger-Regen").GetComponent<CreateDuenger>();
    rain.MacheDuenger();
    driver->Wait(0.4);
    rain.MacheDuenger();
    driver->Wait(7);
    EXPECT_EQ(Timer().TimerLeft, 540) << "the second rain landed while the first boost ran";
    // Once the boost is over, the next rain counts again.
    rain.MacheDuenger();
    driver->Wait(5);
    EXPECT_EQ(Timer().TimerLeft, 480);

    // A rain whose last piece never reaches the ground gives nothing.
    Get("Duenger_weg").SetActive(false);
    rain.MacheDuenger();
    driver->Wait(6);
    EXPECT_EQ(Timer().TimerLeft, 480);
}

// A rain still falling when the tree grows up lands on the full tree: a day off its age, which
// still reads as the authored three years.
TEST_F(TreeGame, ALateRainTakesADayOffTheFullTreesAge) {
    StartApp();
    Plant(1, 1, 1, 1);
    GrowUntil(4);
    Get("Duenger-Regen").GetComponent<CreateDuenger>()->MacheDuenger();
    GrowUntil(5);
    const std::int64_t grown = Timer().TimerLeft;
    driver->Wait(4.5);
    EXPECT_EQ(Timer().TimerLeft, grown + 4 - 86400) << "four seconds older, one day younger";
    EXPECT_EQ(Label("Countdown"), "3 Jahre");
}

TEST_F(TreeGame, FourPiecesInTenAreDrawnMirrored) {
    StartApp();
    int mirrored = 0, pieces = 0;
    for (int k = 0; k < 40; ++k)
        Get("Duenger-Regen").GetComponent<CreateDuenger>()->MacheDuenger();
    for (auto* piece : Get("Duenger-Regen").GetComponentsInChildren<DuengerWeg>()) {
        ++pieces;
        mirrored += piece->GetObject().localScale.x < 0;
    }
    ASSERT_EQ(pieces, 40 * 11);
    EXPECT_NEAR(double(mirrored) / pieces, 0.4, 0.06);
}

// How each mode looks as the tree grows: position, scale and picture per phase, the nursery
// ground, the boost button of the mode, the squirrel, and what the last phase shows.
struct ModeCase {
    const char* name;
    const char* choices;
    bool fir;       // the reader drew "tanne.png"
    bool squirrel;  // the reader drew "eichhorn.png"
    bool money;
    bool squirrelAtStart;
    bool squirrelAtTheEnd;
    bool engraving;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class TheModes : public TreeGame, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TheModes, ShapeTheTreesPhases) {
    const ModeCase& c = GetParam();
    if (c.fir)
        WriteDrawing("tanne.png");
    if (c.squirrel)
        WriteDrawing("eichhorn.png");
    StartApp();
    GS().myChoices = c.choices;
    Plant(1, 1, 1, 1);
    EXPECT_EQ(Active("Eichhorn"), c.squirrelAtStart);
    if (c.squirrelAtStart) {
        EXPECT_EQ(Get("Eichhorn").GetComponent<SpriteRenderer>()->sprite.name, "eichhorn.png");
    }

    struct Look {
        Vec3 position;
        float scale;
        const char* picture;
        const char* name;
        const char* entry;
    };
    const Look looks[] = {{{-60, -350, 0}, 3, "baum/1_Setzling", "Phase: Setzling", "0 Sekunden"},
                          {{-34, -310, 0}, 2, "baum/2_Pflaenzchen", "Phase: Pflänzchen", "0 Minuten"},
                          {{-10, -240, 0}, 2, "baum/3_Pflanze", "Phase: Pflanze", "0 Stunden"},
                          {{-30, -170, 0}, 2, "baum/4_Baeumchen", "Phase: Bäumchen", "0 Tage"}};
    for (int phase = 1; phase <= 4; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        GrowUntil(phase);
        const Look& look = looks[phase - 1];
        EXPECT_EQ(Get("Baum").localPosition, look.position);
        EXPECT_EQ(Get("Baum").localScale, (Vec3{look.scale, look.scale, look.scale}));
        EXPECT_EQ(TreePicture(), look.picture);
        EXPECT_EQ(Label("BaumPhase"), look.name);
        EXPECT_EQ(Label("Countdown"), look.entry);
        EXPECT_EQ(Active("Boden"), phase < 4) << "the nursery ground goes when the young tree comes";
        EXPECT_EQ(Active("Duengen"), phase >= 2 && !c.money);
        EXPECT_EQ(Active("DuengenGeld"), phase >= 2 && c.money);
        EXPECT_FALSE(Active("NeuStarten"));
        EXPECT_EQ(Active("Eichhorn"), c.squirrelAtStart);
    }
    GrowUntil(5);
    EXPECT_EQ(Get("Baum").localPosition, (Vec3{0, -84, 0}));
    const float fullScale = c.fir ? 3 : 1.5f;
    EXPECT_EQ(Get("Baum").localScale, (Vec3{fullScale, fullScale, fullScale}));
    EXPECT_EQ(TreePicture(), c.fir ? "tanne.png" : "baum/5_Tanne");
    if (c.fir) {
        // 3.5 drawing pixels per unit, whatever copy of the drawing is shown.
        EXPECT_FLOAT_EQ(Get("Baum").GetComponent<SpriteRenderer>()->sprite.sprite->Size().y, 200 / 3.5f);
    }
    EXPECT_EQ(Label("BaumPhase"), "");
    EXPECT_EQ(Label("NaechstePhase"), "Lebensalter:");
    EXPECT_EQ(Label("Countdown"), "0 Jahre");
    EXPECT_TRUE(Active("NeuStarten"));
    EXPECT_TRUE(Active("ExitKnopf"));
    EXPECT_FALSE(Active("DuengenGeld"));
    EXPECT_EQ(Active("PlayLovely"), c.engraving);
    EXPECT_EQ(Active("Eichhorn"), c.squirrelAtStart || c.squirrelAtTheEnd);
    driver->Wait(1.1);
    EXPECT_EQ(Label("Countdown"), "3 Jahre") << "the age counts up from Zeit4";
    EXPECT_FALSE(Active("Duengen")) << "the boost button has faded out";
    EXPECT_EQ(Timer().Timing, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TheModes,
    ::testing::Values(ModeCase{"built_in_pictures", "|baum|", false, false, false, false, false, false},
                      ModeCase{"readers_fir", "|baum|", true, false, false, false, false, false},
                      ModeCase{"story_shows_the_squirrel_at_the_start", "|baum|story|", true, true, false, true, false, false},
                      ModeCase{"story_without_a_drawn_squirrel", "|baum|story|", false, false, false, false, false, false},
                      ModeCase{"money_shows_the_squirrel_when_grown", "|baum|geld|", false, true, true, false, true, false},
                      ModeCase{"engraving", "|baum|gravur|", true, false, false, false, false, true}));

// The reader's files: a good one is used, a missing or broken one leaves the built-in picture or
// silence, with one line in the log.
struct FileCase {
    const char* name;
    const char* file;
    enum { Missing, Broken, Good } state;
    const char* bytes = "not a picture and not a sound";
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ReadersFiles : public TreeGame, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ReadersFiles, AreUsedOrLeaveTheBuiltInOnes) {
    const FileCase& c = GetParam();
    const std::string file = c.file;
    if (c.state == FileCase::Broken)
        WriteUserFile(file, c.bytes);
    if (c.state == FileCase::Good)
        file == "baum.wav" ? WriteRecording() : WriteDrawing(file);
    LogCapture log;
    StartApp();
    driver->Step(2);
    int lines = 0;
    for (std::size_t at = log.Text().find(file); at != std::string::npos; at = log.Text().find(file, at + 1))
        ++lines;
    if (c.state == FileCase::Good) {
        EXPECT_EQ(lines, 0) << log.Text();
    } else {
        EXPECT_EQ(lines, 1) << log.Text();
    }
    MammutTimer& t = Timer();
    if (file == "tanne.png") {
        EXPECT_EQ(t.meineSprites.at(5).name, c.state == FileCase::Good ? "tanne.png" : "baum/5_Tanne");
    }
    if (file == "eichhorn.png") {
        EXPECT_EQ(static_cast<bool>(t.Eichhorn_Sprite), c.state == FileCase::Good);
        EXPECT_EQ(Get("Eichhorn").GetComponent<SpriteRenderer>()->sprite.name, "baum/eichhorn");
    }
    if (file == "baum.wav") {
        auto* source = Get("Baum").GetComponent<AudioSource>();
        EXPECT_EQ(Played("baum"), c.state == FileCase::Good);
        EXPECT_EQ(source->IsPlaying(), c.state == FileCase::Good) << "the recording plays from the tree";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadersFiles,
    ::testing::Values(FileCase{"fir_missing", "tanne.png", FileCase::Missing},
                      FileCase{"fir_broken", "tanne.png", FileCase::Broken},
                      FileCase{"fir_drawn", "tanne.png", FileCase::Good},
                      FileCase{"squirrel_missing", "eichhorn.png", FileCase::Missing},
                      FileCase{"squirrel_broken", "eichhorn.png", FileCase::Broken},
                      FileCase{"squirrel_drawn", "eichhorn.png", FileCase::Good},
                      FileCase{"recording_missing", "baum.wav", FileCase::Missing},
                      FileCase{"recording_broken", "baum.wav", FileCase::Broken},
                      FileCase{"recording_cut_short", "baum.wav", FileCase::Broken, "RIFF????WAVEfmt "},
                      FileCase{"fir_cut_short", "tanne.png", FileCase::Broken, "\x89PNG\r\n\x1a\n"},
                      FileCase{"recording_made", "baum.wav", FileCase::Good}));

// "NeuStarten" grows the tree again from the nursery; the saved game is left alone.
TEST_F(TreeGame, RestartingGrowsTheTreeAgainAndKeepsTheSave) {
    StartApp();
    Plant(1, 1, 1, 1);
    GrowUntil(5);
    driver->Wait(0.5);
    Tap("NeuStarten");
    driver->Wait(kFade);
    ASSERT_EQ(E().ActiveSceneName(), "GrowTree");
    EXPECT_EQ(Timer().Phase, 0);
    EXPECT_EQ(Label("BaumPhase"), "Phase: Baumschule");
    EXPECT_TRUE(Active("Starten"));
    EXPECT_EQ(E().services.store->GetString("myData1", "gone"), "|gespeichert|");
    EXPECT_EQ(E().services.store->GetInt("firstrun", 1), 0) << "never the game state's ResetGame";

    driver->Wait(kFade);
    Tap("Zurueck");
    driver->Wait(kFade);
    EXPECT_EQ(E().ActiveSceneName(), "0_Menu");
}

TEST_F(TreeGame, TheExitButtonReturnsToTheStoryAfterThePrototype) {
    StartApp();
    E().services.store->SetInt("prototype-1", 1);
    Plant(1, 1, 1, 1);
    GrowUntil(5);
    driver->Wait(0.5);
    Tap("ExitKnopf");
    driver->Wait(kFade);
    EXPECT_EQ(E().ActiveSceneName(), "Interpreter");
    EXPECT_EQ(GS().myNextCSV, "Kapitel05");
}

// A "prototype" line of the story leads to the tree, whose exit leads back into the story; after
// a "level" line it leads to the menu.
TEST_F(TreeGame, TheStoryLeadsToTheTreeAndBack) {
    for (const std::string typ : {"prototype", "level"}) {
        SCOPED_TRACE(typ);
        driver.reset();
        app.reset();
        fs::remove(temp.Path() / "settings.sqlite3");
        fs::create_directories(temp.Path() / "content" / "csv");
        std::ofstream(temp.Path() / "content" / "csv" / "TreeHop.csv")
            << "Typ;Text;Text_EN;Folgetext;Verzoegerung\n" << typ << ";GrowTree;GrowTree;2;0\n";
        StartApp("", false, "Interpreter", "TreeHop");
        driver->Wait(kFade);
        ASSERT_EQ(E().ActiveSceneName(), "GrowTree");
        EXPECT_EQ(E().services.store->GetInt("prototype-1", 0), typ == "prototype" ? 1 : 0);
        Plant(1, 1, 1, 1);
        GrowUntil(5);
        driver->Wait(0.5);
        Tap("ExitKnopf");
        driver->Wait(kFade);
        EXPECT_EQ(E().ActiveSceneName(), typ == "prototype" ? "Interpreter" : "0_Menu");
    }
}

// The operations the screen's content may call by name.
TEST_F(TreeGame, TheClocksOperationsWorkByName) {
    WriteDrawing("bild.png");
    StartApp();
    Object& clock = Get("Countdown");
    auto call = [&](const std::string& op, Arg arg = {}) {
        EXPECT_TRUE(ClassRegistry::Instance().Call(clock, op, arg, CallOrigin{"test", op})) << op;
    };
    call("MammutTimer.LoadImage", std::string("bild.png"));
    ASSERT_NE(Timer().bg, nullptr);
    EXPECT_EQ(Timer().bg->Width(), 200);
    call("MammutTimer.PlayGravur");
    EXPECT_EQ(Get("Ghosty").GetComponent<Animation>()->CurrentState(), "GhostyGravur");
    driver->Wait(1.5);
    EXPECT_TRUE(Active("Gravur")) << "Ghosty carves the heart";
    call("MammutTimer.PlayUhr");
    EXPECT_EQ(Get("Ghosty").GetComponent<Animation>()->CurrentState(), "GhostyUhr");
    call("MammutTimer.ChangeButtons", false);
    EXPECT_FALSE(Timer().DebugVerfuegbar);
    EXPECT_FALSE(Get("Duengen").GetComponent<Button>()->interactable);
    call("MammutTimer.myDebug");
    EXPECT_EQ(Timer().TimerLeft, 0) << "no boost while one may not start";
    call("MammutTimer.GravurEinblenden");
    driver->Wait(1.1);
    EXPECT_TRUE(Active("PlayLovely"));
    call("MammutTimer.SpielStandSpeichern", 3);
    EXPECT_EQ(TreePicture(), "baum/3_Pflanze");
}

} // namespace
} // namespace kap
