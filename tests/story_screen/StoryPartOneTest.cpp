// The first half of the story, "Kapitel00" to the start of "Kapitel04", read on the real story
// screen by a headless reader who leans one way: towards the space game or the tree game, and
// towards one of the shooter's themes. Every path runs in German and English; together the paths
// must reach every line of "Kapitel01" to "Kapitel03".
#include "story_screen/StoryScreenRun.h"
#include "support/Sanitized.h"

#include "elements/BottomButton.h"
#include "elements/entscheidung.h"
#include "engine/gfx/PngCodec.h"
#include "story/CSVReader.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace kap::test {
namespace {

const std::vector<std::string> kSpaceList = {"deadline", "kaffee", "kuechentisch", "mars", "mond", "einsamkeit",
                                             "hunger", "odyssee", "falke", "seele", "kuehlschrank"};
const std::vector<std::string> kTreeList = {"zeitdruck", "tee", "wollmaus", "rumpelstilzchen", "schaf", "blumen",
                                            "herz", "toilette", "specht", "philosoph", "geblieben"};

// The answers that vote for a game: the list words, and the longer keywords of the decisions on
// a roulette word (they end in it, "turmfalke" counts as "falke", so that storing them never
// erases a roulette word of the same name).
const std::vector<std::string> kSpaceAnswers = {"vollmond", "missionmars", "turmfalke", "leibundseele"};
const std::vector<std::string> kTreeAnswers = {"mitherz", "buntspecht", "traumschaf", "riesenwollmaus"};

// How a reader decides: a decision offering a preferred keyword gets that answer; every other
// decision gets `otherwise` (1 or 2), so that two readers with opposite habits see both sides.
struct Leaning {
    std::string name;
    std::set<std::string> prefer;
    int otherwise = 1;
    bool watchAdverts = false;
};

std::set<std::string> Union(std::initializer_list<std::vector<std::string>> lists) {
    std::set<std::string> out;
    for (const auto& l : lists)
        out.insert(l.begin(), l.end());
    return out;
}

// The keywords each path wants besides its game's list.
Leaning SpacePineapple() {
    return {"space-ananas", Union({kSpaceList, kSpaceAnswers, {"story", "ananas", "sterne", "cafe", "durchmachen"}}), 1, true};
}
Leaning SpacePizza() {
    return {"space-pizza", Union({kSpaceList, kSpaceAnswers, {"geld", "pizza", "sonne", "wald", "schlafen", "leotest"}}), 2, false};
}
Leaning TreePineapple() {
    return {"tree-ananas", Union({kTreeList, kTreeAnswers, {"geld", "ananas", "geduld", "cafe", "schlafen", "leotest"}}), 1, false};
}
Leaning TreeNeither() {
    return {"tree-neither", Union({kTreeList, kTreeAnswers, {"story", "ohnethema", "duenger", "wald", "durchmachen"}}), 2,
            true};
}

struct Visit {
    std::string script;
    int line;
    std::string typ;
};

class StoryPartOneTest : public StoryScreenRun {
protected:
    void SetUp() override {
        StoryScreenRun::SetUp();
        sink = AddLogSink([this](LogLevel, std::string_view text) { Record(text); });
    }
    void TearDown() override {
        RemoveLogSink(sink);
        StoryScreenRun::TearDown();
    }

    // Every line the interpreter takes up, with the script it belongs to.
    void Record(std::string_view text) {
        static const std::regex line("^nächste Zeile \\+ ([0-9]+) ([A-Za-z_]*)");
        std::match_results<std::string_view::const_iterator> m;
        if (!app || !std::regex_search(text.begin(), text.end(), m, line))
            return;
        Object* content = E().Find("Content");
        auto* script = content ? content->GetComponent<Content_Script>() : nullptr;
        if (script)
            visits.push_back({script->meinCSV, std::stoi(m[1].str()), m[2].str()});
    }

    // The keywords the decision on offer stores for answer 1 and 2.
    std::pair<std::string, std::string> Offered() {
        auto* button = Active("Button1")->GetComponent<BottomButton>();
        entscheidung* decision = button && button->myTarget ? button->myTarget->GetComponent<entscheidung>() : nullptr;
        if (!decision || decision->myParameters.size() < 2)
            return {};
        return {decision->myParameters[0], decision->myParameters[1]};
    }

    // Reads on as this reader would until the script `until` is running, with every word
    // button, arrow, pen, card, answer, roulette, drawing board and chapter end on the way.
    void Read(const Leaning& reader, const std::string& until, std::deque<std::string> words, double seconds = 2400) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (Script().meinCSV == until)
                return;
            if (Ready("Button1") && Ready("Button2")) {
                auto [first, second] = Offered();
                int pick = reader.prefer.count(first) ? 1 : reader.prefer.count(second) ? 2 : reader.otherwise;
                StepFor(0.4);
                std::string why;
                ASSERT_TRUE(driver->Tap("Button" + std::to_string(pick), &why)) << why;
                ++decisions;
                StepUntil([&] { return !Active("Button1"); }, 2);
                continue;
            }
            if (Active("Eingabe")) {
                ASSERT_FALSE(words.empty()) << "more typing fields than planned";
                TypeWord(words.front());
                words.pop_front();
                StepUntil([&] { return !Active("Eingabe"); }, 2);
                continue;
            }
            if (Ready("Start") && !Active("OK")) {
                TapWhenReady("Start");
                StepFor(0.6);
                TapWhenReady("Start");
                TapWhenReady("OK", 3);
                ++roulettes;
                StepUntil([&] { return !Active("Zufall"); }, 2);
                continue;
            }
            if (Active("zeichenbrett") && Ready("Speichern")) {
                Draw();
                continue;
            }
            if (Active("HouseAd")) {
                ++advertsOffered;
                if (reader.watchAdverts) {
                    TapWhenReady("HouseAdWeiter", 10);
                    ++advertsWatched;
                } else {
                    TapWhenReady("HouseAdSkip");
                }
                StepUntil([&] { return !Active("HouseAd"); }, 2);
                continue;
            }
            if (Active("KapitelEnde") && Ready("Weiter")) {
                chapterEnds.push_back(Script().meinCSV + " > " + Script().FolgeKapitel);
                TapWhenReady("Weiter");
                StepUntil([&] { return !Active("KapitelEnde"); }, 5);
                continue;
            }
            bool tapped = false;
            for (const char* name : {"weiterbutton", "Wartepfeil", "Stift", "Weiterlesen", "Juhu"})
                if (Ready(name)) {
                    StepFor(0.3);
                    std::string why;
                    ASSERT_TRUE(driver->Tap(name, &why)) << name << ": " << why;
                    StepFor(0.5);
                    tapped = true;
                    break;
                }
            if (!tapped)
                driver->Step();
        }
        Object* panel = Active("KapitelEnde");
        Object* weiter = Active("Weiter");
        FAIL() << reader.name << ": \"" << until << "\" was not reached; the story stands at " << Script().meinCSV
               << (panel ? " (chapter end panel up" : " (") << (weiter ? ", Weiter at " + weiter->Path() + ")" : ")")
               << " line " << Script().AktuelleZeile << ", the column shows: "
               << (Column().empty() ? "" : Column().back());
    }

    // One stroke across the middle of the board in a colour of its own, then the save button;
    // the story goes on while the board fades.
    void Draw() {
        static const char* colours[] = {"BrushColorRed", "BrushColorYellow", "BrushColorBlue", "BrushColorOrange"};
        StepFor(0.6);
        TapWhenReady(colours[drawings % 4]);
        driver->Press({-170, 140});
        driver->Step();
        for (int k = 1; k <= 17; ++k) {
            driver->Move({-170.0f + 20.0f * static_cast<float>(k), 140.0f});
            driver->Step();
        }
        driver->Release();
        driver->Step();
        TapWhenReady("Speichern");
        ++drawings;
        StepUntil([&] { return !Ready("Speichern"); }, 5);
    }

    bool Held(const std::string& keyword) { return Game().HasItem(keyword); }
    int Count(const std::vector<std::string>& list) {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const std::string& k) { return Held(k); }));
    }

    // Plays from the prologue's first line to the start of "Kapitel04".
    void PlayPartOne(const Leaning& reader, const std::string& lang) {
        LogCapture log;
        Start("Kapitel00", lang);
        Read(reader, "Kapitel04", {"Lena", lang == "en" ? "cosy" : "gemütlich"});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(StepUntil([&] { return Script().AktuelleZeile > 1; }, 5));
        EXPECT_FALSE(log.Contains("script error")) << log.Text();
        EXPECT_FALSE(log.Contains("content error")) << log.Text();
        EXPECT_EQ(chapterEnds, (std::vector<std::string>{"Kapitel00 > Kapitel01", "Kapitel01 > Kapitel02",
                                                         "Kapitel02 > Kapitel03", "Kapitel03 > Kapitel04"}));
        EXPECT_EQ(roulettes, 2);
        EXPECT_EQ(drawings, 2);
        // The ends of Kapitel02 and Kapitel03 offer the advert; this reader watches or skips it.
        EXPECT_EQ(advertsOffered, 2);
        log_ = log.Text();
    }

    std::set<int> LinesOf(const std::string& script) const {
        std::set<int> out;
        for (const Visit& v : visits)
            if (v.script == script)
                out.insert(v.line);
        return out;
    }

    std::vector<Visit> visits;
    int sink = 0;
    int decisions = 0;
    int roulettes = 0;
    int advertsWatched = 0;
    int advertsOffered = 0;
    int drawings = 0;
    std::vector<std::string> chapterEnds;
    std::string log_;
};

std::optional<PngImage> LoadPngImage(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return DecodePng(bytes, path.string());
}

// The alpha of the pixel x, y (y from the bottom, as the board counts).
int AlphaAt(const PngImage& image, int x, int yFromBottom) {
    const int row = image.height - 1 - yFromBottom;
    return image.rgba[(static_cast<std::size_t>(row) * image.width + x) * 4 + 3];
}

struct PathCase {
    const char* name;
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
    Leaning (*reader)();
    const char* lang;
    const char* game;
    const char* theme;  // "ananas", "pizza" or "" for neither
};

class StoryPathTest : public StoryPartOneTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StoryPathTest, Reads) {
    const PathCase& c = GetParam();
    // The English columns go through the same code as the German ones; under the sanitizers the
    // German paths carry the memory checks and the normal build reads both languages.
    if (kap::test::UnderSanitizers() && std::string(c.lang) == "en")
        GTEST_SKIP() << "English paths run in the normal build";
    const Leaning reader = c.reader();
    PlayPartOne(reader, c.lang);
    if (HasFatalFailure())
        return;

    EXPECT_TRUE(Held(c.game)) << Game().myChoices;
    EXPECT_FALSE(Held(std::string(c.game) == "space" ? "baum" : "space")) << Game().myChoices;
    if (std::string(c.game) == "space")
        EXPECT_GT(Count(kSpaceList), Count(kTreeList)) << Game().myChoices;
    else
        EXPECT_GE(Count(kTreeList), Count(kSpaceList)) << Game().myChoices;
    for (const char* theme : {"ananas", "pizza"})
        EXPECT_EQ(Held(theme), std::string(c.theme) == theme) << theme << " in " << Game().myChoices;
    EXPECT_EQ(Held("ohnethema"), std::string(c.theme).empty()) << Game().myChoices;
    EXPECT_TRUE(Held("story") != Held("geld")) << "exactly one motive: " << Game().myChoices;

    // What the slot has kept on the way.
    for (int chapter = 0; chapter <= 4; ++chapter)
        EXPECT_EQ(Store().GetInt("bereitsgespielt-1-" + std::to_string(chapter)), 1) << chapter;
    EXPECT_EQ(Store().GetInt("bereitsgespielt-1-5"), 0);
    EXPECT_EQ(Store().GetString("myData1"), Game().myChoices);
    EXPECT_EQ(Store().GetString("NAME1"), "Lena");
    const int time = Store().GetInt("myTime1");
    EXPECT_GE(time, 110);
    EXPECT_LE(time, 230) << "after chapter 3 every reader can still make the deadline or miss it";
    const std::filesystem::path folder = DataFolder() / "1";
    const bool space = std::string(c.game) == "space";
    for (const char* picture : {"ufo.png", "projektil.png"})
        EXPECT_EQ(std::filesystem::exists(folder / picture), space) << picture;
    for (const char* picture : {"tanne.png", "eichhorn.png"})
        EXPECT_EQ(std::filesystem::exists(folder / picture), !space) << picture;
    // The stroke from (-170, 140) to (170, 140) lies on the picture's middle row, y = 1000 from
    // the bottom, from x = 500 to 1500.
    for (const char* picture : space ? std::vector<const char*>{"ufo.png", "projektil.png"}
                                     : std::vector<const char*>{"tanne.png", "eichhorn.png"}) {
        auto image = LoadPngImage(folder / picture);
        ASSERT_TRUE(image) << picture;
        EXPECT_EQ(image->width, 2000);
        EXPECT_GT(AlphaAt(*image, 1000, 1000), 0) << picture << ": the stroke is not in the picture";
        EXPECT_EQ(AlphaAt(*image, 1000, 1700), 0) << picture << ": paint where nothing was drawn";
    }

    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.find('<'), std::string::npos) << "markup in the transcript";
    if (std::string(c.lang) == "en") {
        for (const char* german : {"Brotfabrik", "Namensschild", "Zettel", " und "})
            EXPECT_EQ(transcript.find(german), std::string::npos) << "German \"" << german << "\" in the English story";
    }
}

// The four German readers together take every line of the three chapters; a line no path
// reaches is named.
TEST_F(StoryPartOneTest, EveryLineOfTheChaptersIsReachedBySomePath) {
    // The other tests of this file play these readers already; under the sanitizers once is enough.
    if (kap::test::UnderSanitizers())
        GTEST_SKIP() << "coverage walk runs in the normal build";
    for (Leaning (*reader)() : {SpacePineapple, SpacePizza, TreePineapple, TreeNeither}) {
        NewFolder();
        chapterEnds.clear();
        roulettes = drawings = advertsOffered = 0;
        PlayPartOne(reader(), "de");
        if (HasFatalFailure())
            return;
    }
    for (const char* script : {"Kapitel01", "Kapitel02", "Kapitel03"}) {
        const auto rows = CSVReader::ReadFile(std::filesystem::path(KAPITEL_CONTENT_DIR) / "csv" / (std::string(script) + ".csv"));
        ASSERT_TRUE(rows) << script;
        const std::set<int> reached = LinesOf(script);
        std::string missed;
        for (int line = 1; line < static_cast<int>(rows->size()); ++line)
            if (!reached.count(line))
                missed += " " + std::to_string(line);
        EXPECT_TRUE(missed.empty()) << script << ": no path reaches line" << missed;
    }
}

// Line 195 of "Kapitel01" is where a resumed chapter starts again from its first line: the name
// tag read aloud, which needs the chapter's first page. The page turn before it stores 195.
TEST_F(StoryPartOneTest, AReaderWhoStopsAtTheNameTagStartsTheChapterAgain) {
    LogCapture log;
    Start("Kapitel01", "de");
    const Leaning reader = SpacePineapple();
    const std::string nameTag =
        "Um zehn steht Viktor wieder an deinem Tisch. Diesmal sieht er nicht auf deinen Bildschirm, sondern auf dein "
        "Namensschild.";
    // Read until the page with the name tag has begun.
    for (int frame = 0; frame < 3000 * 60 && !Shows(nameTag); frame += 1) {
        if (Ready("Button1") && Ready("Button2")) {
            auto [first, second] = Offered();
            StepFor(0.4);
            ASSERT_TRUE(driver->Tap(reader.prefer.count(second) ? "Button2" : "Button1"));
            StepUntil([&] { return !Active("Button1"); }, 2);
        } else if (Ready("weiterbutton") || Ready("Wartepfeil") || Ready("Stift") || Ready("Weiterlesen")) {
            StepFor(0.3);
            for (const char* name : {"weiterbutton", "Wartepfeil", "Stift", "Weiterlesen"})
                if (Ready(name)) {
                    ASSERT_TRUE(driver->Tap(name));
                    break;
                }
            StepFor(0.5);
        } else {
            driver->Step();
        }
    }
    ASSERT_TRUE(Shows(nameTag));
    EXPECT_EQ(Store().GetInt("myZeile1"), 195);
    Store().Save();

    // The next day: the slot resumes, and the chapter begins at its title.
    driver.reset();
    app.reset();
    AppOptions o;
    o.dataDir = DataFolder().string();
    o.screen = "Interpreter";
    o.script = "Kapitel01";
    o.lang = "de";
    o.headless = true;
    app = std::make_unique<App>(o, AppMode::Headless);
    ASSERT_TRUE(app->Start());
    driver = std::make_unique<HeadlessDriver>(*app);
    const auto titleShown = [&] {
        for (const std::string& text : Column())
            if (text.rfind("Die alte Brotfabrik", 0) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(StepUntil(titleShown, 10)) << "the chapter did not start again: line " << Script().AktuelleZeile;
    EXPECT_LT(Script().AktuelleZeile, 10);
    EXPECT_FALSE(Shows(nameTag));
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StoryPathTest,
    ::testing::Values(PathCase{"SpacePineappleGerman", SpacePineapple, "de", "space", "ananas"},
                      PathCase{"SpacePineappleEnglish", SpacePineapple, "en", "space", "ananas"},
                      PathCase{"SpacePizzaGerman", SpacePizza, "de", "space", "pizza"},
                      PathCase{"SpacePizzaEnglish", SpacePizza, "en", "space", "pizza"},
                      PathCase{"TreePineappleGerman", TreePineapple, "de", "baum", "ananas"},
                      PathCase{"TreePineappleEnglish", TreePineapple, "en", "baum", "ananas"},
                      PathCase{"TreeNeitherGerman", TreeNeither, "de", "baum", ""},
                      PathCase{"TreeNeitherEnglish", TreeNeither, "en", "baum", ""}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kap::test

