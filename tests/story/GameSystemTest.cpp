/*
 * Checks how the game state keeps a player's choices, times, resume line, language and sound, and
 * what of it reaches the settings store. The fixture builds an engine over a temporary folder, and
 * Reopen rebuilds everything but the folder and the recorded analytics, so a test can save,
 * restart and read back what was kept. Slot data lies under keys that end in the slot number, so
 * SetSaveGame has to come before saving or loading a slot. Further tests follow the side effects:
 * analytics events, slot folders and scene changes.
 */
#include "story/GameSystem.h"

#include "engine/EngineSetup.h"
#include "engine/platform/LocalPlatform.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/StoryClasses.h"
#include "engine/ui/Button.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace kap {
namespace {

namespace fs = std::filesystem;

class GameSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        dir = folder.Path();
        Reopen("de");
    }
    void TearDown() override {
        // The engine goes first because its services hold plain pointers to the store.
        engine.reset();
        store.reset();
    }
    // A fresh program start on a device with this language.
    void Reopen(const std::string& deviceLanguage) {
        engine.reset();
        store.reset();
        store = SettingsStore::Open(dir / "settings.sqlite3");
        LocalPlatformOptions po;
        po.language = deviceLanguage;
        po.spawn = [](const std::vector<std::string>&) { return true; };
        platform = std::make_unique<LocalPlatform>(po);
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.platform = platform.get();
        engine->services.analytics = &analytics;
        engine->services.dataDir = dir.string();
        Object& o = engine->CreateRoot("GameSystem");
        engine->DontDestroyOnLoad(o);  // as its keep-alive behaviour does
        // The component is added while its object is inactive, and activation comes last. By then
        // the services above are set, which the game system needs for reading the language and
        // making the slot folders under dataDir.
        o.SetActive(false);
        gs = &o.AddComponent<GameSystem>();
        o.SetActive(true);
    }
    // Declared first and so destroyed last, after the members that work inside the folder.
    test::TempFolder folder;
    fs::path dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<LocalPlatform> platform;
    // Reopen does not replace the recorder, so its counts run on across a restart within one test.
    RecordingAnalytics analytics;
    std::unique_ptr<Engine> engine;
    GameSystem* gs = nullptr;
};

TEST_F(GameSystemTest, FirstStartTakesTheDeviceLanguageAndMakesTheSlotFolders) {
    EXPECT_EQ(gs->MyLanguage, "");
    // The default "nope" would come back if the first start had stored no language.
    EXPECT_EQ(store->GetString("Language", "nope"), "");
    for (const char* slot : {"1", "2", "3"})
        EXPECT_TRUE(fs::is_directory(dir / slot)) << slot;
    // A stored choice wins over the device.
    Reopen("en");
    EXPECT_EQ(gs->MyLanguage, "");
    // Without the key the next start counts as a first one again and takes the device language,
    // turning "en" into "EN".
    store->DeleteKey("Language");
    store->Save();
    Reopen("en");
    EXPECT_EQ(gs->MyLanguage, "EN");
    EXPECT_EQ(store->GetString("Language", "nope"), "EN");
}

// The choices are one string such as "|halbmond|tee|", and a keyword is looked for as text ending
// at a bar. "mond" is therefore found inside "halbmond", and saving it adds nothing. Removing it
// cuts the longer keyword down to "halb". New keywords must not end like existing ones unless this
// is wanted.
TEST_F(GameSystemTest, ChoicesStringKeepsItsPlainSubstringRules) {
    gs->SaveItem("halbmond");
    EXPECT_EQ(gs->myChoices, "|halbmond|");
    EXPECT_TRUE(gs->HasItem("mond"));  // a keyword that ends a held one counts as held
    EXPECT_EQ(analytics.Count("auswahl"), 1);

    gs->SaveItem("mond");  // already "held": nothing written, no event
    EXPECT_EQ(gs->myChoices, "|halbmond|");
    EXPECT_EQ(analytics.Count("auswahl"), 1);
    gs->SaveItem("");
    EXPECT_EQ(gs->myChoices, "|halbmond|");

    gs->SaveItem("tee");
    EXPECT_EQ(gs->myChoices, "|halbmond|tee|");
    EXPECT_EQ(store->GetString("myData1"), "|halbmond|tee|");
    gs->RemoveItem("mond");
    EXPECT_EQ(gs->myChoices, "|halb|tee|");
    EXPECT_TRUE(gs->HasItem(""));  // the empty keyword is held whenever any is

    // Removing a keyword that is not held still saves (and collapses "||").
    gs->myChoices = "|a||b|";
    gs->RemoveItem("zzz");
    EXPECT_EQ(store->GetString("myData1"), "|a|b|");
    gs->RemoveItem("a");
    EXPECT_EQ(store->GetString("myData1"), "|b|");
    EXPECT_FALSE(gs->HasItem("a"));

    ASSERT_FALSE(analytics.Events().empty());
    EXPECT_EQ(std::get<std::string>(analytics.Events().front().entries.at("keywort")), "halbmond");
}

// The keywords of two lists are counted against each other. "mond" and "mars" against "tee" is 2
// to 1 for "space", while "mond" against "tee" is a tie and goes to "baum".
TEST_F(GameSystemTest, CheckBefehleCountsBothListsAndTiesGoToTheTree) {
    struct Case {
        const char* name;
        std::vector<std::string> held;
        const char* stored;
        const char* removed;
    };
    const Case cases[] = {
        {"nothing held", {}, "baum", "space"},
        {"tie", {"mond", "tee"}, "baum", "space"},
        {"more space", {"mond", "mars", "tee"}, "space", "baum"},
        {"more tree", {"schaf", "herz", "mond"}, "baum", "space"},
    };
    for (auto& c : cases) {
        // Both results are held at the start of each case, so the test sees the loser being
        // removed and not merely left out. The reset also clears what the previous case saved.
        gs->myChoices = "|space||baum|";
        for (auto& k : c.held)
            gs->SaveItem(k);
        LogCapture log;
        gs->checkBefehle();
        EXPECT_TRUE(gs->HasItem(c.stored)) << c.name;
        EXPECT_FALSE(gs->HasItem(c.removed)) << c.name;
        EXPECT_TRUE(log.Contains(std::string("habe nu gespeichert: ") + c.stored)) << c.name;
    }
}

// A resume line is stored only if it is above 0: after 57, the -3 changes nothing.
TEST_F(GameSystemTest, ResumeLineAndSlotLoading) {
    gs->SetSaveGame(2);
    gs->AktuelleZeileSpeichern(0);
    EXPECT_FALSE(store->HasKey("myZeile2"));
    gs->AktuelleZeileSpeichern(57);
    EXPECT_EQ(store->GetInt("myZeile2"), 57);
    gs->AktuelleZeileSpeichern(-3);
    EXPECT_EQ(store->GetInt("myZeile2"), 57);

    gs->SaveItem("kaffee");
    gs->MeineZeit = 130;
    gs->myTimes = "1:60||1:70|";
    gs->SavePrefs();
    Reopen("de");
    // The slot is chosen first, since Prepare_Hashes loads the data of the current slot. The
    // doubled bar in the times comes back as a single one.
    gs->SetSaveGame(2);
    gs->Prepare_Hashes();
    EXPECT_EQ(gs->myChoices, "|kaffee|");
    EXPECT_EQ(gs->MeineZeit, 130);
    EXPECT_EQ(gs->myTimes, "1:60|1:70|");
}

TEST_F(GameSystemTest, ResetGameErasesKeysAndSlotFoldersButKeepsLibraries) {
    gs->SaveItem("mond");
    fs::create_directories(dir / "game1");
    fs::create_directories(dir / "0");
    // A file in the slot folder shows that folders are removed together with their content.
    std::ofstream(dir / "1" / "ufo.png") << "x";
    engine->NewEmptyScene("Interpreter");
    gs->ResetGame(0);
    EXPECT_FALSE(store->HasKey("myData1"));
    EXPECT_FALSE(store->HasKey("Language"));
    EXPECT_FALSE(fs::exists(dir / "1"));
    EXPECT_FALSE(fs::exists(dir / "0"));
    EXPECT_TRUE(fs::exists(dir / "game1"));
    engine->Step(1.0f / 60);
    EXPECT_EQ(engine->ActiveSceneName(), "Interpreter");
    // The folders come back at the next creation.
    Reopen("de");
    EXPECT_TRUE(fs::is_directory(dir / "1"));
}

// The target is the column's own height, 900. From y = 100 the way is 800 over 2 s, so after 60
// frames it stands near 500. A frame moves it by about 6.7, and the tolerance of 15 allows for
// some two frames. After 130 frames it has stopped exactly at 900.
TEST_F(GameSystemTest, MoveTextContentSlidesTheColumnOverTwoSeconds) {
    Object& column = engine->CreateRoot("Content");
    column.RectTransform().sizeDelta = {700, 900};
    column.localPosition = {5, 100, 0};
    gs->textContent = Ref<Object>(&column);
    gs->MoveTextContent();
    for (int i = 0; i < 60; ++i)
        engine->Step(1.0f / 60);
    EXPECT_NEAR(column.localPosition.y, 100 + (900 - 100) * 0.5f, 15);
    for (int i = 0; i < 70; ++i)
        engine->Step(1.0f / 60);
    EXPECT_FLOAT_EQ(column.localPosition.y, 900);
    EXPECT_FLOAT_EQ(column.localPosition.x, 5);
}

TEST_F(GameSystemTest, SoundSwitchTwiceSendsZeroThenOne) {
    // The game system outlives this scene change because the fixture marked its object as kept, so
    // gs stays valid.
    engine->NewEmptyScene("0_Menu");
    Object& ton = engine->CreateRoot("Ton");
    ton.RectTransform();
    ton.AddComponent<Button>();
    gs->SwitchSound();
    gs->SwitchSound();
    ASSERT_EQ(analytics.Count("sound"), 2);
    std::vector<int> values;
    for (auto& e : analytics.Events())
        if (e.name == "sound")
            values.push_back(std::get<int>(e.entries.at("an/aus")));
    EXPECT_EQ(values, (std::vector<int>{0, 1}));
    EXPECT_EQ(store->GetInt("SoundAbspielen", -1), 1);
    // Elsewhere the switch changes nothing but still stores and reports.
    engine->NewEmptyScene("2_Intro");
    gs->SwitchSound();
    EXPECT_EQ(gs->SoundAbspielen, 1);
}

// After the switch the game system is destroyed, which shows after one frame. From then on gs must
// not be used.
TEST_F(GameSystemTest, LanguageSwitchOnTheMenuStoresAndDestroysTheGameState) {
    engine->NewEmptyScene("0_Menu");
    gs->SwitchLanguage();
    EXPECT_EQ(store->GetString("Language"), "EN");
    ASSERT_EQ(analytics.Count("Language"), 1);
    EXPECT_EQ(std::get<std::string>(analytics.Events().back().entries.at("Sprache")), "EN");
    engine->Step(1.0f / 60);
    EXPECT_EQ(engine->Find("GameSystem"), nullptr);
}

// The stored file itself, read with SQLite, holds each key with its kind.
TEST_F(GameSystemTest, SettingsFileHoldsTheSaveFormat) {
    gs->SetSaveGame(3);
    gs->SaveItem("mond");
    gs->MeineZeit = 45;
    gs->myTimes = "1:45|";
    gs->SavePrefs();
    gs->AktuelleZeileSpeichern(12);
    // Engine and store are closed before the file is opened a second time, so that the settings
    // are read as they stand after the program has ended.
    engine.reset();
    store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "settings.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::pair<std::string, std::string>> rows;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr), SQLITE_OK);
    // The text pointers from SQLite hold until the next step, so each row is copied into strings
    // at once. Integers are read as text too, which is why 45 is expected as "45".
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
            reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
    sqlite3_finalize(st);
    sqlite3_close(db);

    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"Language", {"text", ""}},     {"myData3", {"text", "|mond|"}}, {"myTimes3", {"text", "1:45|"}},
        {"myTime3", {"int", "45"}},     {"myZeile3", {"int", "12"}},
    };
    // The whole table is compared, so an extra key fails the test just as a missing one does.
    EXPECT_EQ(rows, expected);
}

} // namespace
} // namespace kap
