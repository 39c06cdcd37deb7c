// The reviews and credits of the real content, played headless on the story screen: a
// "bewertungen" line opens them, four reviews follow each other, the credits carry the reader's
// words, and "Zurück" closes the panel. The reviews themselves are checked as a table: four per
// list, each in German and English.

#include "app/HeadlessDriver.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "menu/LanguageText.h"
#include "support/ScriptColumns.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace kap {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

// A choice between "space" and "baum" with its texts in German and English, then the line that
// opens the reviews. The fields are separated by semicolons and must keep their places under the
// columns of ScriptHeader.
constexpr const char* kScriptLines =
    "entscheidung;\"Was wird es?\";\"What will it be?\";;2;2;;space;baum;;;;;;;;;;;Weltraum;Space;Baum;Tree;;;;;;;;\n"
    "bewertungen;;;3;;;;;;;;;;;;;;;;;;;;;;;;;;;\n";

class ReviewsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(tmp / "content" / "csv");
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the app starts.
        std::ofstream(tmp / "content" / "csv" / "Kritik.csv") << test::ScriptHeader() << kScriptLines;
        auto store = SettingsStore::Open(tmp / "data" / "settings.sqlite3");
        store->SetInt("firstrun", 0);
        store->SetString("Language", "");
        store->SetString("SPIELERNAME1", "Lena");
        store->SetString("STUDIONAME1", "Sternenstaub");
        // The settings must be saved before the app starts on the same data folder; a failure here
        // ends the set-up.
        ASSERT_TRUE(store->Save());
        AppOptions o;
        o.dataDir = (tmp / "data").string();
        o.contentDirs = {(tmp / "content").string()};
        o.screen = "Interpreter";
        // The script is named without its folder and ending: "Kritik" for csv/Kritik.csv.
        o.script = "Kritik";
        o.headless = true;
        o.noAds = true;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
    }
    void TearDown() override {
        // The driver was made from *app, so it goes first.
        driver.reset();
        app.reset();
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the reason is added
    // to the message here.
    void Tap(const std::string& name) {
        std::string why;
        ASSERT_TRUE(driver->Tap(name, &why)) << name << ": " << why;
    }
    // Counts a review as shown when Find returns it. The real panels number their reviews from 1
    // to 4.
    std::vector<std::string> ShownReviews() {
        std::vector<std::string> shown;
        for (const char* list : {"SpaceStory", "SpaceGeld", "BaumStory", "BaumGeld"})
            for (int n = 1; n <= 4; ++n)
                if (driver->GetEngine().Find(list + std::to_string(n)))
                    shown.push_back(list + std::to_string(n));
        return shown;
    }

    // Declared first and therefore destroyed last, after the app that works in this folder.
    TempFolder tmp;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

TEST_F(ReviewsScreen, FourReviewsThenTheCreditsWithTheReadersWords) {
    ASSERT_TRUE(driver->Until("Button1"));
    driver->Wait(3);
    Tap("Button1");
    ASSERT_TRUE(driver->Until("Plus", 5));
    driver->Wait(1);
    EXPECT_EQ(driver->TextOf("Spielefirma").value_or(""), "Space Wars ... in Space von Lena");
    // The first button gives "space" and no "story", hence the SpaceGeld list; a choice that held
    // neither game would show SpaceStory.
    EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"SpaceGeld1"}));
    // The first review is already there, so the press number equals the number of the review it
    // brings.
    for (int press = 2; press <= 4; ++press) {
        Tap("Plus");
        // Long enough for the old review to leave and for the button to respond to the next tap.
        driver->Wait(2.2);
        EXPECT_EQ(ShownReviews(), (std::vector<std::string>{"SpaceGeld" + std::to_string(press)}));
    }
    EXPECT_FALSE(driver->GetEngine().Find("Plus"));
    ASSERT_TRUE(driver->Until("Abspann", 3));
    driver->Wait(1);
    EXPECT_EQ(driver->TextOf("OtherText").value_or(""), "Sternenstaub");
    EXPECT_FALSE(driver->GetEngine().Find("StudioLogo")) << "the studio's name stands in its place";
    // The last line alone is compared, so the credits above it may change freely. Without a line
    // break rfind gives npos, npos + 1 wraps to 0, and the whole text is compared.
    std::string roles = driver->TextOf("Credits").value_or("");
    std::string names = driver->TextOf("Credits2").value_or("");
    EXPECT_EQ(roles.substr(roles.rfind('\n') + 1), "Produziert von");
    EXPECT_EQ(names.substr(names.rfind('\n') + 1), "Sternenstaub");
    EXPECT_EQ(driver->TextOf("Idee").value_or(""), "Nach einer Idee von \nLena");

    Tap("Zurueck");
    driver->Wait(1);
    // The panel must be gone while the story's "Content" is still there.
    EXPECT_FALSE(driver->GetEngine().Find("Bewertungen"));
    EXPECT_TRUE(driver->GetEngine().Find("Content"));
}

TEST(ReviewTexts, FourPerListInGermanAndEnglishAlikeOnBothPanels) {
    // The classes have to be registered before a template is loaded, or its components could not
    // be created.
    RegisterGameClasses();
    Engine engine;
    engine.resources.SetContentFolders({});
    std::vector<std::string> texts[2];
    const char* templates[] = {"UI/bewertungen", "UI/bewertungen_ergebnis"};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(templates[k]);
        std::shared_ptr<Object> panel = engine.resources.LoadTemplate(templates[k]);
        ASSERT_TRUE(panel);
        // New for each panel: the sixteen German texts must differ from each other across the four
        // lists, while the second panel may repeat the first.
        std::set<std::string> seen;
        for (const char* list : {"SpaceStory", "SpaceGeld", "BaumStory", "BaumGeld"}) {
            for (int n = 1; n <= 4; ++n) {
                std::string name = list + std::to_string(n);
                Object* review = panel->FindChild(name);
                ASSERT_TRUE(review) << name;
                Object* quote = review->FindChild("Zitat");
                ASSERT_TRUE(quote) << name;
                auto* language = quote->GetComponent<LanguageText>();
                ASSERT_TRUE(language) << name;
                // The size counts bytes, so an umlaut in UTF-8 counts as two; the limit just rules
                // out empty or stub texts.
                EXPECT_GT(language->DE.size(), 20u) << name;
                EXPECT_GT(language->EN.size(), 20u) << name;
                EXPECT_NE(language->DE, language->EN) << name;
                EXPECT_TRUE(seen.insert(language->DE).second) << "told twice: " << language->DE;
                // Keeps both languages in list order, so the comparison at the end also notices a
                // review that changed its place.
                texts[k].push_back(language->DE + "|" + language->EN);
            }
            // The loop above stops at 4 and would not notice a fifth review.
            EXPECT_FALSE(panel->FindChild(list + std::string("5"))) << "four per list";
        }
        for (const char* part : {"Plus", "Spielefirma", "Abspann", "StudioLogo", "OtherText", "Credits", "Credits2", "Idee"})
            EXPECT_TRUE(panel->FindChild(part)) << part;
    }
    EXPECT_EQ(texts[0], texts[1]) << "both panels tell the same reviews";
}

} // namespace
} // namespace kap
