// The main menu played headless through the app: the first start, new, continued and finished
// slots, the slot reset, the chapter list, the game button, the returns from the mini-games and
// the sound and language switches. The settings store is seeded before the app opens it.
//
// The story screen "Interpreter" belongs to another part of the content. While the content has
// none, a stand-in from tests/fixtures/menu takes its place, so the tests check that the menu
// asked for it with the right game state either way.

#include "app/HeadlessDriver.h"
#include "engine/audio/AudioDevice.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/tasks/WallClock.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "menu/ClearApp.h"
#include "menu/ResetMenu.h"
#include "menu/LanguageImage.h"
#include "menu/LanguageSprite.h"
#include "menu/MenuButton.h"
#include "menu/MenuSetter.h"
#include "menu/Menu_Loadlevel.h"
#include "menu/TonAnAus.h"
#include "menu/ZurueckZumSpiel.h"
#include "story/Content_Script.h"
#include "support/TempFolder.h"
#include "story/GameSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <variant>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

// Long enough for a fade-out to end (about 2.6 s) and the next screen to load.
constexpr double kFade = 3.5;

// 5 March 2024, 14:07 UTC; the test clock keeps local time equal to it.
std::chrono::system_clock::time_point TestNow() {
    using namespace std::chrono;
    // The slot dates the tests expect come from this moment, so it and kTestStamp have to change
    // together. sys_days counts whole days from a calendar date; the hours and minutes are added
    // on top.
    return sys_days{year{2024} / 3 / 5} + hours{14} + minutes{7};
}
// TestNow() in the form the menu writes into "spielstandNzeit": day, month and year with dots,
// then hours and minutes. The seeded dates of older games are all different from it, so a test can
// tell a freshly stamped slot from an untouched one.
constexpr const char* kTestStamp = "05.03.2024 14:07";

using Value = std::variant<int, float, std::string>;
using Seed = std::map<std::string, Value>;

// The usual order is seed the store, write user files, StartApp, then tap and step through the
// driver. Everything lives in one temporary folder, and GoogleTest builds a new fixture for each
// test. Tests that run several cases in a loop therefore have to close the app and bring the
// folder into the state they need by themselves.
class MenuTest : public ::testing::Test {
protected:
    // Only the path is set here. Calling SetUp again by hand neither makes a new folder nor
    // empties the old one.
    void SetUp() override {
        dataDir = folder.Path();
    }
    // The driver was built on a reference to the app, so it goes first. Tests that start the app
    // more than once keep the same order.
    void TearDown() override {
        driver.reset();
        app.reset();
    }

    // Writes keys into the settings store before the app opens it.
    void SeedStore(const Seed& seed) {
        // The store is local to this function and closes when it returns, so the app later opens
        // the file with nobody else holding it. The setter follows from the type held in the
        // variant: 130 is stored as an int, 0.8f as a float and "|mond|" as a string.
        auto store = SettingsStore::Open(dataDir / "settings.sqlite3");
        for (auto& [key, value] : seed) {
            if (auto* i = std::get_if<int>(&value))
                store->SetInt(key, *i);
            else if (auto* f = std::get_if<float>(&value))
                store->SetFloat(key, *f);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        // A failed ASSERT leaves only this helper. The calling test runs on, though GoogleTest
        // still counts it as failed. The same goes for the ASSERTs in StartApp, Tap and OpenMenu.
        ASSERT_TRUE(store->Save());
    }
    // A program that has been started before, in German unless said otherwise.
    void SeedReturningReader(const std::string& language = "", Seed more = {}) {
        // These two keys override whatever the caller put into the seed under the same names. The
        // seed is taken by value, so the caller's own map stays as it was.
        more["firstrun"] = 0;
        more["Language"] = language;
        SeedStore(more);
    }
    void WriteUserFile(int slot, const std::string& fileName) {
        // An output stream does not create missing folders, so the slot's folder has to be there
        // first. One that exists already is no error. The file's content does not matter, as the
        // tests look only at whether the file is there.
        fs::create_directories(dataDir / std::to_string(slot));
        std::ofstream(dataDir / std::to_string(slot) / fileName) << "x";
    }
    bool UserFile(int slot, const std::string& fileName) const {
        // fs::exists follows links, so this answers for the target of a link and not for the link
        // itself.
        return fs::exists(dataDir / std::to_string(slot) / fileName);
    }

    // lang "" starts without --lang.
    void StartApp(const std::string& lang = "de", const std::string& screen = "") {
        AppOptions o;
        o.dataDir = dataDir.string();
        // An empty string leaves the option unset, which is not the same as asking for German: the
        // app then goes by the language in the store.
        if (!lang.empty())
            o.lang = lang;
        o.screen = screen;
        o.headless = true;
        o.seed = 7;
        if (!fs::exists(fs::path(KAPITEL_CONTENT_DIR) / "scenes" / "Interpreter.json"))
            o.contentDirs = {std::string(KAPITEL_TEST_FIXTURES) + "/menu"};
        // The new App is built before the assignment lets go of an old one. A test that starts the
        // app again has to reset driver and app first, or two apps would be open on one data
        // folder for a moment.
        app = std::make_unique<App>(o, AppMode::Headless);
        // The clock has to be in place before Start(). On a first start the app goes straight into
        // slot 1 and stamps its date, and that date must already come from the test clock.
        app->GetEngine().SetWallClock(std::make_unique<FixedWallClock>(TestNow()));
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }

    Engine& E() { return app->GetEngine(); }
    SettingsStore& Store() { return *E().services.store; }
    // Looked up afresh at each call, because a screen change can replace the game state: the
    // language switch leaves a new one behind. A pointer kept across such a change could be stale.
    GameSystem* GS() { return GameSystem::Find(E()); }
    std::string Scene() { return E().ActiveSceneName(); }
    // The fallback text turns a missing label into a readable mismatch, and keeps it apart from a
    // label that is there but empty.
    std::string Label(const std::string& name) { return driver->TextOf(name).value_or("<no label>"); }
    // Hidden buttons such as "Reset2" or "Portfolio3" are inactive objects, so the search has to
    // include those. A missing object throws, which ends the test with the name in the message
    // instead of a null access. After a screen change the tests fetch objects again.
    Object& Get(const std::string& name) {
        Object* o = E().FindIncludingInactive(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    // A reader taps once the object can be reached (the screen's fade-in is over, a panel has
    // slid in).
    void Tap(const std::string& name) {
        std::string why;
        // Gives up after 300 steps. The loop itself does not fail: the tap below is tried in any
        // case, and its reason for refusing goes into the failure message.
        for (int frame = 0; frame < 5 * 60 && !driver->Tappable(name, &why); ++frame)
            driver->Step();
        ASSERT_TRUE(driver->Tap(name, &why)) << why;
    }
    // Reloads the menu, as a return from the story does.
    void OpenMenu() {
        // The game state lives through this load. The game button test relies on that when it sets
        // myChoices first and opens the menu afterwards.
        E().LoadScene("0_Menu");
        driver->Step(2);
        ASSERT_EQ(Scene(), "0_Menu");
    }
    // The story screen's interpreter, when the real story screen is there.
    Content_Script* Story() {
        Object* content = E().Find("Content");
        return content ? content->GetComponent<Content_Script>() : nullptr;
    }

    struct Event {
        std::string name;
        nlohmann::json entries;
    };
    // Reads the event log, one JSON value per line, and keeps file order, so a test can check
    // which event came first. Lines that do not parse are passed over, and a missing file gives an
    // empty list. The tests shut the app down before they call this.
    std::vector<Event> Events(const std::string& name) {
        std::vector<Event> out;
        std::ifstream in(dataDir / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("event", "") == name)
                out.push_back({name, j["entries"]});
        }
        return out;
    }

    // Members are destroyed in reverse order, so the folder declared first goes last, after the
    // driver and the app that still have files in it.
    test::TempFolder folder;
    fs::path dataDir;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

// Every key a slot can hold, with a value that is not the default.
Seed FullSlot(int slot) {
    // The numbers and names fit together: myTime 130 is the sum of the 70 and 60 in myTimes. The
    // "fertig" key is not among them, so a slot seeded from this alone is in progress; tests of
    // finished slots add that key.
    std::string s = std::to_string(slot);
    Seed seed = {{"prototype-" + s, 0},
                 {"mentorklaut-" + s, 1},
                 {"myData" + s, "|mond|kaffee|"},
                 {"myGameData" + s, "|mond|"},
                 {"myTime" + s, 130},
                 {"myTimes" + s, "1:70|2:60|"},
                 {"myZeile" + s, 42},
                 {"story" + s, "Es war einmal"},
                 {"spielstand" + s + "ende", 2},
                 {"spielstand" + s + "zeit", "01.02.2024 10:00"},
                 {"TextSpeed" + s, 0.8f}};
    // Each word carries its slot number, as "NAME2" holds "NAME of 2", so a value that ended up in
    // the wrong slot shows in a comparison.
    for (const char* word : {"NAME", "ADJEKTIV", "LIEBLINGSHELD", "AUSRUF", "SAMMLERSTUECK", "STUDIONAME", "SPIELERNAME",
                             "MUSE"})
        seed[word + s] = std::string(word) + " of " + s;
    // Chapters 0 to 5, all marked as played. Chapter 0 counts too, because a new game begins with
    // "Kapitel00".
    for (int c = 0; c <= 5; ++c)
        seed["bereitsgespielt-" + s + "-" + std::to_string(c)] = 1;
    return seed;
}

// True while the game screen of that name is still the menu's stand-in.
bool IsPlaceholder(const std::string& screen) {
    std::ifstream in(fs::path(KAPITEL_CONTENT_DIR) / "scenes" / (screen + ".json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("A stand-in until the game's own screen replaces this file.") != std::string::npos;
}

TEST_F(MenuTest, ItsScreensLoadWithoutContentErrors) {
    SeedReturningReader();
    StartApp();
    std::vector<std::string> screens = {"0_Menu", "1_Prolog", "1_PrologEN", "2_Intro"};
    for (const char* game : {"UmgekehrtSpaceShooter", "GrowTree", "5_Ergebnis"})
        if (IsPlaceholder(game))
            screens.push_back(game);
    for (const std::string& screen : screens) {
        // A new capture for each screen keeps the messages of one load from being blamed on the
        // next.
        LogCapture log;
        ASSERT_TRUE(E().LoadScene(screen)) << screen;
        driver->Wait(1);
        EXPECT_EQ(Scene(), screen);
        EXPECT_FALSE(log.Contains("content error")) << screen << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("error")) << screen << "\n" << log.Text();
    }
}

// One row per language. German is stored as the empty string and English as "EN", so
// storedLanguage is "" in the German row and must not be read as "no value".
struct FirstStartCase {
    const char* name;
    const char* lang;
    const char* storedLanguage;
    const char* prologue;
    const char* continueLabel;
};
// GoogleTest finds this by argument lookup and shows the case's name in its output instead of the
// raw bytes of the struct.
void PrintTo(const FirstStartCase& c, std::ostream* os) { *os << c.name; }

class FirstStart : public MenuTest, public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStart, GoesStraightToThePrologueWithSlotOneAndFromThereIntoTheFirstChapter) {
    const FirstStartCase& c = GetParam();
    // Nothing is seeded here. The empty data folder, without a "firstrun" key, is what makes this
    // a first start.
    StartApp(c.lang);
    ASSERT_EQ(Scene(), c.prologue);
    // The fallback passed to each getter differs from the value expected, so a key that was never
    // written fails the check. This matters most here: German is stored as "", and only "nope"
    // tells that from a missing key.
    EXPECT_EQ(Store().GetString("Language", "nope"), c.storedLanguage);
    EXPECT_EQ(Store().GetInt("firstrun", 1), 0);
    EXPECT_EQ(Store().GetInt("SoundAbspielen", 0), 1);
    EXPECT_EQ(Store().GetInt("alreadyplayed", 0), 1);
    EXPECT_EQ(Store().GetString("spielstand1zeit"), kTestStamp);
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->CurrentSavegame, 1);
    EXPECT_EQ(GS()->MyLanguage, c.storedLanguage);

    // The button at the end of the page leads on; a new game starts with the first chapter.
    ASSERT_TRUE(driver->Until("Weiter", 20));
    Tap("Weiter");
    driver->Wait(kFade);
    EXPECT_EQ(Scene(), "Interpreter");
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->myNextCSV, "Kapitel00");
    EXPECT_EQ(GS()->CurrentSavegame, 1);
    if (Content_Script* story = Story()) {
        EXPECT_EQ(story->meinCSV, "Kapitel00");
    }

    // The slot was entered: the menu now offers to continue it.
    OpenMenu();
    // The label holds size tags and the date besides the word, so the test looks for the parts and
    // not for the whole string.
    std::string label = Label("Spielstand1");
    EXPECT_NE(label.find(c.continueLabel), std::string::npos) << label;
    EXPECT_NE(label.find(kTestStamp), std::string::npos) << label;
    EXPECT_TRUE(Get("Reset1").ActiveSelf());
}

// The last argument names the cases, so a failure reads "German" or "English" instead of an index.
// GoogleTest requires such names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Languages, FirstStart,
                         ::testing::Values(FirstStartCase{"German", "de", "", "1_Prolog", "Weiterspielen"},
                                           FirstStartCase{"English", "en", "EN", "1_PrologEN", "Continue"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ALaterStartStaysOnTheMenu) {
    SeedReturningReader();
    StartApp();
    EXPECT_EQ(Scene(), "0_Menu");
    // The second look, a second later, catches a jump to the prologue that starts only after the
    // first frame.
    driver->Wait(1);
    EXPECT_EQ(Scene(), "0_Menu");
}

TEST_F(MenuTest, ANewSlotIsResetDatedAndOpensThePrologueInTheCurrentLanguage) {
    for (const std::string language : {"", "EN"}) {
        SCOPED_TRACE("language \"" + language + "\"");
        // The app has to let go of its store before the folder under it is deleted. The folder is
        // then made again, because seeding opens the store file inside it.
        driver.reset();
        app.reset();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        // Leftovers of an earlier game in slot 2, without a date: the slot counts as new.
        Seed seed = FullSlot(2);
        // All the other leftovers stay in, among them choices, times and played chapters. The
        // missing date alone must be enough for the menu to offer a new game.
        seed.erase("spielstand2zeit");
        SeedReturningReader(language, seed);
        WriteUserFile(2, "ufo.png");
        StartApp("");  // the stored language
        EXPECT_EQ(RichText::StripTags(Label("Spielstand2")), language == "EN" ? "New Game" : "Neues Spiel");
        EXPECT_FALSE(Get("Reset2").ActiveSelf());

        Tap("Spielstand2");
        // No wait for a fade: a new slot opens the prologue at once, unlike a continued one, which
        // fades out first.
        EXPECT_EQ(Scene(), language == "EN" ? "1_PrologEN" : "1_Prolog");
        ASSERT_NE(GS(), nullptr);
        EXPECT_EQ(GS()->CurrentSavegame, 2);
        // The leftovers held "|mond|kaffee|" and 130. Empty choices and a time of 0 show that the
        // slot was reset before its data went into the game state.
        EXPECT_EQ(GS()->myChoices, "");
        EXPECT_EQ(GS()->MeineZeit, 0);
        EXPECT_EQ(Store().GetString("spielstand2zeit"), kTestStamp);
        EXPECT_FALSE(Store().HasKey("myData2"));
        EXPECT_FALSE(Store().HasKey("NAME2"));
        EXPECT_FALSE(Store().HasKey("bereitsgespielt-2-3"));
        // The reset writes the reading speed back as 0.25 instead of removing the key; the seed
        // had 0.8.
        EXPECT_FLOAT_EQ(Store().GetFloat("TextSpeed2", 0), 0.25f);
        EXPECT_TRUE(fs::is_directory(dataDir / "2"));
        EXPECT_FALSE(UserFile(2, "ufo.png"));
    }
}

TEST_F(MenuTest, ASlotInProgressContinuesItsChapterWithItsChoicesAndTimesLoaded) {
    // Chapters 0 to 3 are marked 1 and chapter 4 is 0, so the slot continues at "Kapitel03", the
    // last one marked. Slot 1 gets other choices, "|baum|", so that loading from the wrong slot
    // would show.
    SeedReturningReader("", {{"spielstand3zeit", "01.02.2024 10:00"},
                             {"bereitsgespielt-3-0", 1},
                             {"bereitsgespielt-3-1", 1},
                             {"bereitsgespielt-3-2", 1},
                             {"bereitsgespielt-3-3", 1},
                             {"bereitsgespielt-3-4", 0},
                             {"myData3", "|mond|kaffee|"},
                             {"myTime3", 120},
                             {"myTimes3", "1:60|2:60|"},
                             {"myZeile3", 17},
                             {"myData1", "|baum|"}});
    StartApp();
    std::string label = Label("Spielstand3");
    EXPECT_EQ(RichText::StripTags(label), "Weiterspielen\n01.02.2024 10:00");
    EXPECT_NE(label.find("<size=45>Weiterspielen</size>"), std::string::npos) << label;
    EXPECT_TRUE(Get("Reset3").ActiveSelf());
    EXPECT_FALSE(Get("Portfolio3").ActiveSelf());

    Tap("Spielstand3");
    ASSERT_NE(GS(), nullptr);
    // All of this is set by the tap itself, before the fade ends: the story screen finds the game
    // state ready when it loads. The slot's date also moves from 01.02.2024 to the test clock's
    // time.
    EXPECT_EQ(GS()->CurrentSavegame, 3);
    EXPECT_EQ(GS()->myNextCSV, "Kapitel03");
    EXPECT_EQ(GS()->myChoices, "|mond|kaffee|");
    EXPECT_EQ(GS()->MeineZeit, 120);
    EXPECT_EQ(GS()->myTimes, "1:60|2:60|");
    EXPECT_EQ(Store().GetString("spielstand3zeit"), kTestStamp);
    // The story screen resumes at the slot's resume line, which the menu leaves alone.
    EXPECT_EQ(Store().GetInt("myZeile3", 1), 17);
    // The screen fades out first.
    EXPECT_EQ(Scene(), "0_Menu");
    driver->Wait(kFade);
    EXPECT_EQ(Scene(), "Interpreter");
    EXPECT_EQ(GS()->myNextCSV, "Kapitel03");
    if (Content_Script* story = Story()) {
        EXPECT_EQ(story->meinCSV, "Kapitel03");
    }
}

TEST_F(MenuTest, AFinishedSlotShowsItsFutureAndOpensItsResultScript) {
    Seed seed = FullSlot(1);
    // The value of this key is the name of the script to open. It wins over the played chapters:
    // FullSlot marks all six, yet myNextCSV becomes "Ergebnis2" and no chapter.
    seed["spielstand1fertig"] = std::string("Ergebnis2");
    seed["myZeile1"] = 200;
    SeedReturningReader("", seed);
    StartApp();
    std::string label = Label("Spielstand1");
    // Five spaces after "Game".
    EXPECT_EQ(label, "<size=38>Deine Game     Designer-Zukunft</size>\n<size=32>01.02.2024 10:00</size>");
    EXPECT_TRUE(Get("Portfolio1").ActiveSelf());
    EXPECT_TRUE(Get("Reset1").ActiveSelf());

    Tap("Spielstand1");
    driver->Wait(kFade);
    EXPECT_EQ(Scene(), "Interpreter");
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->myNextCSV, "Ergebnis2");
    EXPECT_EQ(GS()->myChoices, "|mond|kaffee|");
    if (Content_Script* story = Story()) {
        EXPECT_EQ(story->meinCSV, "Ergebnis2");
    }
}

TEST_F(MenuTest, TheSlotLabelsSpeakEnglishOnAnEnglishStart) {
    // One menu shows all three states: slot 1 has no keys and is new, slot 2 has a result and is
    // finished, slot 3 has only a date and can be continued.
    Seed seed = FullSlot(2);
    seed["spielstand2fertig"] = std::string("Ergebnis1");
    seed["spielstand3zeit"] = std::string("02.02.2024 09:30");
    SeedReturningReader("EN", seed);
    StartApp("en");
    EXPECT_EQ(Label("Spielstand1"), "<size=50>New Game</size>");
    EXPECT_EQ(Label("Spielstand2"), "<size=38>Your Game     Designer-Future</size>\n<size=32>01.02.2024 10:00</size>");
    EXPECT_EQ(Label("Spielstand3"), "<size=45>Continue</size>\n<size=32>02.02.2024 09:30</size>");
    EXPECT_EQ(Label("Untertitel"), "A story about making games");
}

TEST_F(MenuTest, TheResetOfSlotTwoLeavesSlotsOneAndThreeUntouched) {
    Seed seed;
    for (int slot : {1, 2, 3})
        for (auto& [key, value] : FullSlot(slot))
            seed[key] = value;
    SeedReturningReader("", seed);
    for (int slot : {1, 2, 3})
        for (const char* file : {"ufo.png", "tanne.png", "space.wav"})
            WriteUserFile(slot, file);
    StartApp();
    // The reader is in slot 1 with its choices loaded.
    GS()->SetSaveGame(1);
    // Brings the choices of slot 1 into the game state, so the checks at the end can tell whether
    // resetting another slot disturbs the one in use.
    GS()->Prepare_Hashes();

    Tap("Reset2");
    driver->Step();
    ASSERT_TRUE(Get("ResetPanel").ActiveInHierarchy());
    EXPECT_EQ(RichText::StripTags(Label("Titel2")), "Spielstand 2 zurücksetzen?");
    Tap("Zuruecksetzen");
    driver->Step(2);

    // Goes through the same keys that were seeded. All must be gone except the reading speed,
    // which the reset sets to 0.25.
    for (auto& [key, value] : FullSlot(2)) {
        if (key == "TextSpeed2")
            EXPECT_FLOAT_EQ(Store().GetFloat(key, 0), 0.25f);
        else
            EXPECT_FALSE(Store().HasKey(key)) << key;
    }
    EXPECT_TRUE(fs::is_directory(dataDir / "2"));
    EXPECT_TRUE(fs::is_empty(dataDir / "2"));
    for (int slot : {1, 3}) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        for (auto& [key, value] : FullSlot(slot)) {
            // A getter falls back to a default for a missing key, so the key's presence is checked
            // first. The loop then compares by the type seeded, as SeedStore wrote it.
            ASSERT_TRUE(Store().HasKey(key)) << key;
            if (auto* i = std::get_if<int>(&value))
                EXPECT_EQ(Store().GetInt(key), *i) << key;
            else if (auto* f = std::get_if<float>(&value))
                EXPECT_FLOAT_EQ(Store().GetFloat(key), *f) << key;
            else
                EXPECT_EQ(Store().GetString(key), std::get<std::string>(value)) << key;
        }
        for (const char* file : {"ufo.png", "tanne.png", "space.wav"})
            EXPECT_TRUE(UserFile(slot, file)) << file;
    }
    EXPECT_EQ(GS()->CurrentSavegame, 1);
    EXPECT_EQ(GS()->myChoices, "|mond|kaffee|");

    // The menu comes up again with slot 2 new.
    EXPECT_EQ(Scene(), "0_Menu");
    EXPECT_EQ(Label("Spielstand2"), "<size=50>Neues Spiel</size>");
    EXPECT_FALSE(Get("Reset2").ActiveSelf());
    EXPECT_NE(Label("Spielstand1").find("Weiterspielen"), std::string::npos);
}

TEST_F(MenuTest, CancellingTheResetKeepsTheSlot) {
    SeedReturningReader("", FullSlot(1));
    StartApp();
    Tap("Reset1");
    driver->Step();
    Tap("Abbrechen");
    EXPECT_FALSE(Get("ResetPanel").ActiveSelf());
    EXPECT_EQ(Store().GetString("myData1"), "|mond|kaffee|");
}

TEST_F(MenuTest, TheChapterListOffersTheChaptersReachedAndJumpsIntoOne) {
    // Chapters 1 and 2 are marked, 4 is stored as 0, and 3 and 5 have no key at all. A zero and a
    // missing key must both count as not reached.
    SeedReturningReader("", {{"spielstand1zeit", "01.02.2024 10:00"},
                             {"bereitsgespielt-1-1", 1},
                             {"bereitsgespielt-1-2", 1},
                             {"bereitsgespielt-1-4", 0},
                             {"myData1", "|tee|"},
                             {"myZeile1", 88}});
    StartApp();
    driver->Wait(3);
    Tap("LesezeichenKnopf");
    driver->Wait(0.5);
    Object& list = Get("Lesezeichen");
    EXPECT_FLOAT_EQ(list.localPosition.x, -225);
    const Color yellow{1, 1, 0.25f, 1}, white{1, 1, 1, 1};
    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE("chapter " + std::to_string(c));
        Object& entry = Get("Kapitel" + std::to_string(c));
        bool reached = c <= 2;
        EXPECT_EQ(entry.GetComponent<Button>()->interactable, reached);
        EXPECT_EQ(entry.GetComponentInChildren<Text>()->color, reached ? yellow : white);
    }

    // The close button slides the list out again.
    Get("MenuBar").GetComponent<MenuButton>()->CloseMenus();
    driver->Wait(0.5);
    // The list rests at x = -225 when open. The limit here is -525, a little short of the -530
    // that the panel test uses for a closed list, so the slide has to be practically finished.
    EXPECT_LT(list.localPosition.x, -375 - 150);
    EXPECT_FALSE(Get("Schatten").ActiveSelf());

    Tap("LesezeichenKnopf");
    driver->Wait(0.5);
    Tap("Kapitel2");
    // A jump from the list changes the screen at once, without the fade of a continued slot.
    EXPECT_EQ(Scene(), "Interpreter");
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->myNextCSV, "Kapitel02");
    // A jump starts the chapter from its beginning, so the resume line goes from 88 back to 1.
    // Continuing a slot leaves that line alone.
    EXPECT_EQ(Store().GetInt("myZeile1"), 1);
    // The slot's own choices go along: the story saves them as it runs.
    EXPECT_EQ(GS()->myChoices, "|tee|");
}

TEST_F(MenuTest, PanelsCloseByTheAnimationThatFitsWhatIsOpen) {
    SeedReturningReader();
    StartApp();
    MenuButton* bar = Get("MenuBar").GetComponent<MenuButton>();
    Animation* animation = Get("MenuBar").GetComponent<Animation>();
    struct Case {
        const char* name;
        float listX, menuX;
        const char* state;
    };
    for (const Case& c : {Case{"both", -225, 225, "Alles_Ausblenden"}, Case{"list", -225, 530, "Lesezeichen_Ausblenden"},
                          Case{"menu", -530, 225, "Menu_Ausblenden"}, Case{"none", -530, 530, ""}}) {
        SCOPED_TRACE(c.name);
        // Clears the state left by the case before. Without this the last case, which expects no
        // animation, would still see an earlier one. No frame runs between placing the panels and
        // closing them, so CloseMenus sees exactly these positions.
        animation->Stop();
        Get("Lesezeichen").localPosition.x = c.listX;
        Get("Menu").localPosition.x = c.menuX;
        bar->CloseMenus();
        EXPECT_EQ(animation->CurrentState(), c.state);
    }
}

// What the deletion of one chapter's creations must remove: the files named and, where wordsGone
// is set, the eight words the reader entered. Whatever a row does not name must still be there
// afterwards.
struct ChapterDeletion {
    int chapter;
    std::vector<std::string> filesGone;
    bool wordsGone;
};

TEST_F(MenuTest, DeletingAChaptersCreationsTakesOnlyWhatThatChapterMade) {
    const std::vector<std::string> pictures = {"projektil.png", "ufo.png", "eichhorn.png", "tanne.png"};
    // "ende.png" is a picture but belongs with chapter 5, so deleting chapter 3's creations has to
    // leave it.
    const std::vector<std::string> sounds = {"space.wav", "baum.wav", "ende.png"};  // chapter 5's
    for (const ChapterDeletion& c : {ChapterDeletion{3, pictures, false}, ChapterDeletion{4, {}, true},
                                     ChapterDeletion{5, sounds, false}, ChapterDeletion{2, {}, false}}) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter));
        driver.reset();
        app.reset();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        SeedReturningReader("", FullSlot(1));
        for (auto& f : pictures)
            WriteUserFile(1, f);
        for (auto& f : sounds)
            WriteUserFile(1, f);
        StartApp();
        if (c.chapter == 4) {
            // Through the bin button and its question, as the reader does it.
            Tap("LesezeichenKnopf");
            Tap("Loeschen4");
            driver->Step();
            ASSERT_TRUE(Get("LoeschenPanel").ActiveInHierarchy());
            Tap("Loeschen");
            driver->Step();
            EXPECT_FALSE(Get("LoeschenPanel").ActiveSelf());
        } else {
            // The chapter is deleted in the current slot. That is slot 1 after a start, which is
            // why the files and words are seeded there.
            Get("MenuBar").GetComponent<MenuButton>()->ChapterLoeschen(c.chapter);
        }
        // The search gives the end iterator for a file not listed as gone, so the expected value
        // is true when the file should remain. For chapter 3, "ufo.png" is found and must be
        // missing, while "space.wav" is not found and must exist.
        for (auto& f : pictures)
            EXPECT_EQ(UserFile(1, f), std::find(c.filesGone.begin(), c.filesGone.end(), f) == c.filesGone.end()) << f;
        for (auto& f : sounds)
            EXPECT_EQ(UserFile(1, f), std::find(c.filesGone.begin(), c.filesGone.end(), f) == c.filesGone.end()) << f;
        for (const char* word : {"NAME1", "ADJEKTIV1", "LIEBLINGSHELD1", "AUSRUF1", "SAMMLERSTUECK1", "STUDIONAME1",
                                 "SPIELERNAME1", "MUSE1"})
            EXPECT_EQ(Store().HasKey(word), !c.wordsGone) << word;
        // The story choices are no creation of a chapter, so they outlast all four deletions.
        EXPECT_TRUE(Store().HasKey("myData1"));
    }
}

// A user folder that is a link to somewhere else, or a picture that is one: every deletion
// removes the link and never what it points to.
TEST_F(MenuTest, DeletionsNeverFollowALink) {
    const std::vector<std::string> files = {"ufo.png", "tanne.png", "space.wav"};
    struct Case {
        const char* name;
        std::function<void()> act;
        bool linkStays;  // the user folder link is still there afterwards
    };
    // The actions run only after StartApp in the loop below. They capture the fixture and look up
    // the game state and the menu bar when called, so each works on the app of its own round.
    const Case cases[] = {
        {"slot reset", [this] { ResetMenu::ResetSlot(*GS(), 1); }, false},
        {"chapter 3 creations", [this] { Get("MenuBar").GetComponent<MenuButton>()->ChapterLoeschen(3); },
         true},
        {"chapter 5 creations", [this] { Get("MenuBar").GetComponent<MenuButton>()->ChapterLoeschen(5); },
         true},
        {"full reset", [this] { GS()->ResetGame(0); }, false},
        {"clean start", [this] { E().CreateRoot("Clear").AddComponent<ClearApp>().Reset(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.reset();
        app.reset();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        // A new target folder for each case, so files lost in one round cannot hide behind those
        // of another.
        test::TempFolder elsewhere;
        for (const auto& f : files)
            std::ofstream(elsewhere / f) << "keep me";
        // The link takes the place of slot 1's folder, and the three files are reached through it.
        // The second link lies directly in the data folder, where the clean start deletes.
        fs::create_directory_symlink(elsewhere.Path(), dataDir / "1");
        fs::create_symlink(elsewhere / "tanne.png", dataDir / "tanne.png");
        SeedReturningReader("", FullSlot(1));
        StartApp();
        LogCapture log;
        c.act();
        for (const auto& f : files)
            EXPECT_TRUE(fs::exists(elsewhere / f)) << f;
        EXPECT_EQ(fs::is_symlink(dataDir / "1"), c.linkStays);
        if (std::string(c.name) == "slot reset") {
            // The link has been replaced by a real, empty folder. The order matters, since
            // is_empty throws when the path does not exist.
            EXPECT_TRUE(fs::is_directory(dataDir / "1") && fs::is_empty(dataDir / "1"));
        }
        if (std::string(c.name).starts_with("chapter")) {
            EXPECT_TRUE(log.Contains("is a link; nothing is deleted through it")) << log.Text();
        }
        if (std::string(c.name) == "clean start") {
            // symlink_status asks about the link itself. A plain exists would follow it and answer
            // for the picture it points to.
            EXPECT_FALSE(fs::exists(fs::symlink_status(dataDir / "tanne.png")));
        }
    }
}

TEST_F(MenuTest, TheGameButtonShowsTheDesignedGameAndPlaysIt) {
    SeedReturningReader();
    StartApp();
    Object& game = Get("Spiel");
    EXPECT_FALSE(game.ActiveSelf());
    struct Case {
        const char* choices;
        const char* picture;
        const char* screen;
    };
    // The word among the choices decides both picture and screen: "|baum|" leads to GrowTree,
    // "|space|" to UmgekehrtSpaceShooter. "|mond|" names no game, so the null entries mean that
    // the button stays hidden.
    for (const Case& c : {Case{"|baum|", "menu/game_tree", "GrowTree"}, Case{"|space|", "menu/game_ufo", "UmgekehrtSpaceShooter"},
                          Case{"|mond|", nullptr, nullptr}}) {
        SCOPED_TRACE(c.choices);
        GS()->myChoices = c.choices;
        OpenMenu();
        // Fetched again, because OpenMenu has just loaded the screen anew.
        Object& button = Get("Spiel");
        ASSERT_EQ(button.ActiveSelf(), c.picture != nullptr);
        if (!c.picture)
            continue;
        EXPECT_EQ(button.GetComponent<Image>()->sprite.name, c.picture);
        Tap("Spiel");
        driver->Wait(kFade);
        EXPECT_EQ(Scene(), c.screen);
    }
}

TEST_F(MenuTest, AFinishedSlotsGameIsPlayedByItsPictures) {
    Seed seed = FullSlot(2);
    seed["spielstand2fertig"] = std::string("Ergebnis1");
    seed["myData2"] = std::string("|space|mond|");
    SeedReturningReader("", seed);
    WriteUserFile(2, "ufo.png");
    StartApp();
    ASSERT_TRUE(Get("Portfolio2").ActiveSelf());
    Tap("Portfolio2");
    // The tap makes slot 2 current and loads its choices before the fade, so the game screen
    // starts with that slot's data.
    EXPECT_EQ(GS()->CurrentSavegame, 2);
    EXPECT_EQ(GS()->myChoices, "|space|mond|");
    driver->Wait(kFade);
    EXPECT_EQ(Scene(), "UmgekehrtSpaceShooter");
}

TEST_F(MenuTest, TheReturnFromAMiniGameGoesBackIntoTheStoryOnlyAfterThePrototype) {
    for (int prototype : {1, 0}) {
        SCOPED_TRACE("prototype " + std::to_string(prototype));
        driver.reset();
        app.reset();
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        SeedReturningReader("", {{"prototype-2", prototype}});
        StartApp("de", "GrowTree");
        // The prototype flag is kept per slot. The seed has it for slot 2, so that slot must be
        // current before the button is used.
        GS()->SetSaveGame(2);
        // The return button of whatever game screen is there.
        Object& back = E().CreateRoot("ZurueckTest");
        ZurueckZumSpiel& z = back.AddComponent<ZurueckZumSpiel>();
        driver->Step();
        z.ZurueckInsMenu();
        driver->Wait(kFade);
        // With the flag at 1 the way leads into the story at "Kapitel05"; with 0 it leads to the
        // menu, and the flag stays 0.
        EXPECT_EQ(Scene(), prototype ? "Interpreter" : "0_Menu");
        if (prototype) {
            EXPECT_EQ(GS()->myNextCSV, "Kapitel05");
        } else {
            EXPECT_EQ(Store().GetInt("prototype-2", 9), 0);
        }
    }
}

TEST_F(MenuTest, ThePlaceholderGameScreensLeadBackToTheMenu) {
    SeedReturningReader();
    for (const char* screen : {"UmgekehrtSpaceShooter", "GrowTree", "5_Ergebnis"}) {
        SCOPED_TRACE(screen);
        if (!IsPlaceholder(screen))
            continue;
        // The app is started directly on the game screen. One seeding serves all rounds, since the
        // data folder is kept between them.
        StartApp("de", screen);
        Tap("Zurueck");
        driver->Wait(kFade);
        EXPECT_EQ(Scene(), "0_Menu");
        driver.reset();
        app.reset();
    }
}

// The behaviours the menu screen does not carry, called by name as content would.
TEST_F(MenuTest, TheOtherMenuBehavioursWorkByName) {
    SeedReturningReader("EN", {{"bereitsgespielt-1-3", 1}, {"myData1", "|tee|"}});
    WriteUserFile(1, "tanne.png");
    // The same file name exists twice: here at the top of the data folder and in slot 1's folder.
    // The clean start further down must delete only this one.
    std::ofstream(dataDir / "tanne.png") << "x";
    StartApp("en");
    // Calls a method by its "Class.Method" name through the registry. The check fails, with the
    // name in the message, when the call is not carried out.
    auto call = [&](Object& o, const std::string& op, Arg arg = {}) {
        EXPECT_TRUE(ClassRegistry::Instance().Call(o, op, arg, CallOrigin{"MenuTest", op})) << op;
    };
    auto sprite = [&](const std::string& name) { return SpriteRef{name, E().resources.LoadSprite(name)}; };

    Object& picture = E().CreateRoot("Bild");
    picture.RectTransform();
    picture.AddComponent<Image>();
    auto& languageImage = picture.AddComponent<LanguageImage>();
    languageImage.EN = sprite("menu/lang_en");
    languageImage.DE = sprite("menu/lang_de");
    Object& sign = E().CreateRoot("Schild");
    auto& renderer = sign.AddComponent<SpriteRenderer>();
    auto& languageSprite = sign.AddComponent<LanguageSprite>();
    languageSprite.EN = sprite("menu/game_ufo");
    languageSprite.DE = sprite("menu/game_tree");
    Object& toggle = E().CreateRoot("Schalter");
    toggle.RectTransform();
    toggle.AddComponent<Image>();
    toggle.AddComponent<Button>();
    toggle.AddComponent<TonAnAus>();
    Object& helpers = E().CreateRoot("Helfer");
    helpers.AddComponent<Menu_Loadlevel>();
    auto& setter = helpers.AddComponent<MenuSetter>();
    // The index stands for the chapter: entry 3 holds the button and goes with the seeded key
    // "bereitsgespielt-1-3". The other entries stay empty, and MenuReset has to cope with them.
    setter.myMenus.resize(6);
    setter.myMenus[3] = Ref<Object>(&toggle);
    helpers.AddComponent<ClearApp>();
    // The new components need a frame before their sprites can be checked, since they pick the
    // picture for the language as they start.
    driver->Step();

    EXPECT_EQ(picture.GetComponent<Image>()->sprite.name, "menu/lang_en");
    EXPECT_EQ(renderer.sprite.name, "menu/game_ufo");

    call(helpers, "Menu_Loadlevel.LadeLevelCSV", std::string("Kapitel04"));
    EXPECT_EQ(GS()->myNextCSV, "Kapitel04");

    call(toggle, "TonAnAus.TonUmschalten");
    EXPECT_EQ(GS()->SoundAbspielen, 0);
    // The switch icon is the one on "Ton", whichever button switched.
    EXPECT_EQ(Get("Ton").GetComponent<Image>()->sprite.name, "menu/sound_off");

    {
        LogCapture log;
        call(helpers, "MenuSetter.MenuReset");
        EXPECT_TRUE(log.Contains("bereitsgespielt-1-3 = 1")) << log.Text();
        EXPECT_TRUE(log.Contains("bereitsgespielt-1-5 = 0")) << log.Text();
    }
    EXPECT_TRUE(toggle.GetComponent<Button>()->interactable);

    call(helpers, "ClearApp.Reset");
    EXPECT_FALSE(Store().HasKey("myData1"));
    EXPECT_FALSE(Store().HasKey("Language"));
    EXPECT_FALSE(fs::exists(dataDir / "tanne.png"));
    EXPECT_TRUE(UserFile(1, "tanne.png"));

    // Without "firstrun" the next check treats the program as new.
    call(Get("ResetPanel"), "ResetMenu.DestroyGame");
    E().LoadScene("0_Menu");
    driver->Step(3);
    // The stored language was cleared along with the rest, so the test accepts either prologue.
    EXPECT_TRUE(Scene() == "1_Prolog" || Scene() == "1_PrologEN") << Scene();
}

TEST_F(MenuTest, TheSoundSwitchTwiceReportsOffThenOn) {
    SeedReturningReader();
    StartApp();
    driver->Wait(3);  // the fader has faded the sound in
    Image* icon = Get("Ton").GetComponent<Image>();
    EXPECT_EQ(icon->sprite.name, "menu/sound_on");

    Tap("OptionenKnopf");
    Tap("Ton");
    EXPECT_EQ(GS()->SoundAbspielen, 0);
    EXPECT_EQ(Store().GetInt("SoundAbspielen", 1), 0);
    EXPECT_EQ(icon->sprite.name, "menu/sound_off");
    EXPECT_FLOAT_EQ(E().services.audio->ListenerVolume(), 0);

    Tap("Ton");
    EXPECT_EQ(GS()->SoundAbspielen, 1);
    EXPECT_EQ(Store().GetInt("SoundAbspielen", 0), 1);
    EXPECT_EQ(icon->sprite.name, "menu/sound_on");
    EXPECT_FLOAT_EQ(E().services.audio->ListenerVolume(), 1);

    // The app is shut down before its event log is read. The driver and the app object stay until
    // TearDown.
    app->Shutdown();
    auto events = Events("sound");
    ASSERT_EQ(events.size(), 2u);
    // The nested braces make a JSON object with one member, {"an/aus": 0}, and not an array,
    // because the inner pair begins with a string.
    EXPECT_EQ(events[0].entries, nlohmann::json({{"an/aus", 0}}));
    EXPECT_EQ(events[1].entries, nlohmann::json({{"an/aus", 1}}));
}

TEST_F(MenuTest, SoundStaysOffAcrossAStart) {
    SeedReturningReader("", {{"SoundAbspielen", 0}});
    StartApp();
    // Waits out the fade-in, which would otherwise bring the volume up: the stored switch has to
    // win over the fader.
    driver->Wait(3);
    EXPECT_EQ(Get("Ton").GetComponent<Image>()->sprite.name, "menu/sound_off");
    EXPECT_FLOAT_EQ(E().services.audio->ListenerVolume(), 0);
}

// --lang on a data folder that has a language already: the run plays in the language asked for
// and keeps it, as the menu's switch would; a later start without --lang keeps the stored one.
TEST_F(MenuTest, TheLangOptionSwitchesTheStoredLanguageAndKeepsIt) {
    struct Case {
        const char* stored;
        const char* lang;
        const char* expected;
        const char* newGame;
    };
    const Case cases[] = {
        {"", "en", "EN", "<size=50>New Game</size>"},
        {"EN", "de", "", "<size=50>Neues Spiel</size>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\", --lang " + c.lang);
        // Only the app is closed; the folder keeps its files. The second round therefore works on
        // the store of the first, with "Language" and "firstrun" written over.
        TearDown();
        SetUp();
        SeedReturningReader(c.stored);
        StartApp(c.lang);
        ASSERT_NE(GS(), nullptr);
        EXPECT_EQ(GS()->MyLanguage, c.expected);
        EXPECT_EQ(Label("Spielstand2"), c.newGame);
        EXPECT_EQ(Store().GetString("Language", "nope"), c.expected);

        driver.reset();
        app.reset();
        // Starts on the same store without seeding, so the language can only come from what the
        // run before has kept.
        StartApp("");
        EXPECT_EQ(GS()->MyLanguage, c.expected) << "without --lang the stored language holds";
    }
}

TEST_F(MenuTest, TheLanguageSwitchStoresItReportsItAndShowsTheMenuAgainInTheNewLanguage) {
    SeedReturningReader("", {{"spielstand1zeit", "01.02.2024 10:00"}});
    StartApp();
    // The switch shows the language it leads to, not the current one: the German menu has the
    // English picture, and after the switch it has the German one.
    EXPECT_EQ(Get("Sprache").GetComponent<Image>()->sprite.name, "menu/lang_en");
    EXPECT_EQ(Label("Spielstand2"), "<size=50>Neues Spiel</size>");
    // A marker. If the old game state were carried over the switch, this value would still be
    // there afterwards.
    GS()->myNextCSV = "Kapitel04";

    Tap("OptionenKnopf");
    Tap("Sprache");
    driver->Step(2);
    EXPECT_EQ(Store().GetString("Language"), "EN");
    EXPECT_EQ(Scene(), "0_Menu");
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->myNextCSV, "") << "a fresh game state";
    EXPECT_EQ(GS()->MyLanguage, "EN");
    EXPECT_EQ(Label("Spielstand2"), "<size=50>New Game</size>");
    EXPECT_NE(Label("Spielstand1").find("Continue"), std::string::npos);
    EXPECT_EQ(Label("SpracheZiel"), "Deutsch");
    EXPECT_EQ(Get("Sprache").GetComponent<Image>()->sprite.name, "menu/lang_de");

    // The fresh game state survives the next screen change.
    E().LoadScene("GrowTree");
    driver->Step(2);
    ASSERT_NE(GS(), nullptr);
    EXPECT_EQ(GS()->MyLanguage, "EN");
    OpenMenu();

    Tap("OptionenKnopf");
    Tap("Sprache");
    driver->Step(2);
    EXPECT_EQ(Store().GetString("Language"), "");
    EXPECT_EQ(Label("Spielstand2"), "<size=50>Neues Spiel</size>");

    app->Shutdown();
    auto events = Events("Language");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].entries, nlohmann::json({{"Sprache", "EN"}}));
    EXPECT_EQ(events[1].entries, nlohmann::json({{"Sprache", ""}}));
}

} // namespace
} // namespace kap
