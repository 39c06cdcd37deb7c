// The library in the real content, played headless: the game-saving element in a story, the
// library screen reached from the menu, its entries and the picture export.

#include "app/HeadlessDriver.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/ScreenCapture.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kap {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

// Column names of a story file, separated by semicolons. The rows below are read against this
// order: in the first one Folgetext1 and Folgetext2 are both 2, and Variable1 and Variable2 are
// space and baum, so either answer leads to the shelf but leaves a different choice behind.
constexpr const char* kHeader =
    "Typ;Text;Text_EN;Folgetext;Folgetext1;Folgetext2;Folgetext3;Variable1;Variable2;Variable3;Variable4;"
    "Antwort1;Antwort1_EN;Antwort2;Antwort2_EN;Antwort3;Antwort3_EN;Antwort4;Antwort4_EN;Entscheidung1;"
    "Entscheidung1_EN;Entscheidung2;Entscheidung2_EN;Sound1;Sound2;Einschub;Einschub_EN;Weiter;Ton;Verzoegerung;"
    "Prefabname\n";

// A story that asks for the kind of game, then offers the shelf, then goes on.
constexpr const char* kShelfStory =
    "entscheidung;\"Welches Spiel?\";\"Which game?\";;2;2;;space;baum;;;;;;;;;;;Weltraum;Space;Baum;Tree;;;;;;;;\n"
    "gamespeichern;Regal;Shelf;3;3;;;;;;;;;;;;;;;;;;;;;;;;;;\n"
    "standard;\"Es geht weiter.\";\"On we go.\";4;;;;;;;;;;;;;;;;;;;;;;;;;;;\n";

// Runs the whole app without a window on a temporary data folder. A test first writes the pictures
// the screen should find, then calls Start, and from there acts through the driver by object name.
class LibraryScreens : public ::testing::Test {
protected:
    // Prepares the folders, the story and the settings before an App exists. The settings are
    // saved to disk because the App opens the data folder by itself and shares no store object
    // with this function.
    void SetUp() override {
        data = tmp / "data";
        fs::create_directories(data);
        fs::create_directories(tmp / "content" / "csv");
        // The file's base name is what the story test passes to Start as its script.
        std::ofstream(tmp / "content" / "csv" / "Regal.csv") << kHeader << kShelfStory;
        auto store = SettingsStore::Open(data / "settings.sqlite3");
        store->SetInt("firstrun", 0);
        store->SetString("Language", "");
        ASSERT_TRUE(store->Save());
    }
    // The driver works on the App by reference, so it has to go first; both go before the
    // temporary folder is removed.
    void TearDown() override {
        driver.reset();
        app.reset();
    }
    // Builds the App and its driver with a fixed seed, so that runs are repeatable. The driver
    // exists only after this call, so Tap, Shown and Store depend on it.
    void Start(const std::string& screen, const std::string& script = "") {
        AppOptions o;
        o.dataDir = data.string();
        o.contentDirs = {(tmp / "content").string()};
        o.screen = screen;
        o.script = script;
        o.headless = true;
        o.noAds = true;
        o.seed = 3;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Wait(3);  // the screen fades in
    }
    // Writes a real square PNG of one colour, making its folder if needed. The path is relative to
    // the data folder, so "1/ufo.png" lands in slot 1.
    void Picture(const std::string& relative, int size) {
        Texture tex(size, size);
        tex.Fill({20, 120, 220, 255});
        std::vector<uint8_t> png = EncodePng(tex);
        fs::create_directories((data / relative).parent_path());
        std::ofstream(data / relative, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    // Fails with the driver's own reason when the tap is not possible, then lets half a second of
    // game time pass so the effects can be checked at once.
    void Tap(const std::string& name) {
        std::string why;
        ASSERT_TRUE(driver->Tap(name, &why)) << name << ": " << why;
        driver->Wait(0.5);
    }
    // Presence stands for visibility here: a null from Find is read as hidden.
    bool Shown(const std::string& name) {
        Object* o = driver->GetEngine().Find(name);
        return o != nullptr;
    }
    // The default "(none)" keeps a missing key apart from one stored as an empty text.
    std::string Store(const std::string& key) {
        return driver->GetEngine().services.store->GetString(key, "(none)");
    }

    TempFolder tmp;
    // Declared after the temporary folder it points into, and in force before Start builds the
    // App, so the export is written where the test looks for it.
    ScopedEnv cache{"KAPITEL_CACHE_DIR", (tmp / "cache").c_str()};
    fs::path data;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

// The first answer stores "space", which the shelf later writes as the description "|space|" of
// place 1.
TEST_F(LibraryScreens, TheShelfInTheStoryKeepsTheGameAndGoesOn) {
    Picture("1/ufo.png", 40);
    Start("Interpreter", "Regal");
    ASSERT_TRUE(driver->Until("Button1"));
    driver->Wait(1);
    Tap("Button1");
    ASSERT_TRUE(driver->Until("Platz1"));
    driver->Wait(1);

    Tap("Platz1");
    EXPECT_TRUE(fs::exists(data / "game1" / "ufo.png"));
    EXPECT_EQ(Store("myGameData1"), "|space|");
    EXPECT_TRUE(Shown("Space1"));
    EXPECT_FALSE(Shown("Leer1"));

    // A full place asks first; "Nein" keeps it, "Ja" replaces it.
    Picture("1/projektil.png", 8);
    // The new picture exists only in the slot, so its presence in game1 tells whether the copy was
    // made again.
    Tap("Platz1");
    ASSERT_TRUE(Shown("GameOverwrite"));
    Tap("Nein");
    EXPECT_FALSE(Shown("GameOverwrite"));
    EXPECT_FALSE(fs::exists(data / "game1" / "projektil.png"));
    Tap("Platz1");
    Tap("Ja");
    EXPECT_FALSE(Shown("GameOverwrite"));
    EXPECT_TRUE(fs::exists(data / "game1" / "projektil.png"));

    // The shelf holds the story back: the next text must not appear until the reader goes on.
    EXPECT_FALSE(driver->TextOf("Es geht weiter.").has_value());
    Tap("Weiterlesen");
    ASSERT_TRUE(driver->Until("Es geht weiter.", 5));
}

// Slot 1 holds a ship and a projectile, slot 2 a tree and slot 3 nothing, so just one space entry
// and one tree entry may show.
TEST_F(LibraryScreens, TheMenuLeadsToTheLibraryWhoseEntriesPlayTheGames) {
    Picture("1/ufo.png", 30);
    Picture("1/projektil.png", 6);
    Picture("2/tanne.png", 50);
    Start("0_Menu");
    Tap("SpieleKnopf");
    // Gives the change of screen time to finish before the active scene is asked for.
    driver->Wait(3.5);
    ASSERT_EQ(driver->GetEngine().ActiveSceneName(), "MeineGames");
    driver->Wait(3);
    EXPECT_TRUE(Shown("SpaceGame1"));
    EXPECT_TRUE(Shown("BaumGame2"));
    EXPECT_FALSE(Shown("SpaceGame2"));
    EXPECT_FALSE(Shown("SpaceGame3"));
    EXPECT_FALSE(Shown("BaumGame3"));
    EXPECT_FALSE(Shown("KeineSpiele"));

    Tap("BaumGame2");
    driver->Wait(3.5);
    EXPECT_EQ(driver->GetEngine().ActiveSceneName(), "GrowTree");
}

TEST_F(LibraryScreens, TheSpaceEntryPlaysTheShooter) {
    Picture("1/ufo.png", 30);
    Picture("1/projektil.png", 6);
    Start("MeineGames");
    driver->Wait(3);
    ASSERT_TRUE(Shown("SpaceGame1"));
    Tap("SpaceGame1");
    driver->Wait(3.5);
    EXPECT_EQ(driver->GetEngine().ActiveSceneName(), "UmgekehrtSpaceShooter");
    EXPECT_TRUE(driver->Until("StartKnopf", 3));
}

TEST_F(LibraryScreens, ExportWritesTheScreenAsAnRgbPicture) {
    Start("MeineGames");
    EXPECT_TRUE(Shown("KeineSpiele"));
    Tap("Exportieren");
    fs::path file = tmp / "cache" / "shared img.png";
    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::string png(std::istreambuf_iterator<char>(in), {});
    // A PNG begins with 8 signature bytes and a 25-byte IHDR chunk, 33 in all. The colour type is
    // at 8 + 4 length + 4 type + 4 width + 4 height + 1 bit depth = 25.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[25], 2) << "colour type RGB, no alpha";
    auto decoded = DecodePng(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, driver->GetEngine().services.capture->ScreenWidth());
    EXPECT_EQ(decoded->height, driver->GetEngine().services.capture->ScreenHeight());
    EXPECT_TRUE(Shown("Hinweis"));
    // A second export replaces the first whole.
    Tap("Exportieren");
    EXPECT_TRUE(fs::exists(file));
    // Leftover temporary files from either export would show up here under another name.
    for (auto& e : fs::directory_iterator(tmp / "cache"))
        EXPECT_EQ(e.path().filename(), "shared img.png");
}

} // namespace
} // namespace kap
