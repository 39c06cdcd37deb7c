// The second half of the story, "Kapitel04", "Kapitel05" and the result scripts, read on the real
// story screen by headless readers. Each reader starts where a chapter-3 reader leaves the slot
// (the store prepared as the end of "Kapitel03" leaves it, continued from the main menu) and
// reads to an ending and its result script, deciding by a set of keywords it prefers. Together
// the readers reach every ending, both sides of the microphone branch and every line of the
// scripts; a line no reader reaches is named.
#include "story_screen/StoryScreenRun.h"
#include "support/Sanitized.h"

#include "engine/gfx/PngCodec.h"
#include "story/StoryDesign.h"
#include "story/StoryLaunch.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace kap::test {
namespace {

namespace fs = std::filesystem;

// The slot as a chapter-3 reader leaves it: the keywords of the prologue to chapter 3, the story
// time so far, the typed words of the prologue and the pictures of chapter 3.
struct Slot {
    std::string game;                 // "space" or "baum"
    std::vector<std::string> choices; // every keyword held, in the order stored
    int time = 0;                     // story time after chapter 3
    std::string times;                // its time list
};

// How a reader of the second half decides: the answer whose keyword it prefers, else answer
// `otherwise`; the microphone allowed or refused.
struct Reader {
    std::string name;
    std::string lang;
    Slot slot;
    std::set<std::string> prefer;
    int otherwise = 1;
    bool microphone = true;
    int ending = 0;
    bool thief = false;   // the result title is "Der Dieb" / "The Thief"
    bool submit = true;   // the last decision: submit the game or not
};

// The chapter-3 keywords of a reader: game, motive, theme and the leanings that later lines test.
Slot MakeSlot(const std::string& game, const std::string& motive, const std::string& theme, int time,
              std::vector<std::string> more) {
    Slot s;
    s.game = game;
    s.time = time;
    const bool space = game == "space";
    std::vector<std::string> k = space ? std::vector<std::string>{"kaffee", "#mond", "odyssee", "vollmond", "durchmachen",
                                                                  "cafe", "missionmars", "deadline", "kuechentisch",
                                                                  "#falke", "turmfalke", "leibundseele"}
                                       : std::vector<std::string>{"tee", "#schaf", "philosoph", "geblieben", "schlafen",
                                                                  "wald", "rumpelstilzchen", "zeitdruck", "toilette",
                                                                  "#wollmaus", "buntspecht", "riesenwollmaus"};
    k.push_back(motive);
    k.insert(k.end(), more.begin(), more.end());
    k.push_back(game);
    k.push_back(space ? "sterne" : "geduld");
    k.push_back(theme);
    s.choices = k;
    // Some entries of the chapters' clocks that add up to the time (one chapter 3 entry).
    s.times = "0:" + std::to_string(space ? 90 : 30) + "|3:" + std::to_string(time - (space ? 90 : 30)) + "|";
    return s;
}

class StoryPartTwoTest : public StoryLinesRun {
protected:

    // Writes the slot into a fresh data folder, as the end of chapter 3 leaves it.
    void PrepareSlot(const Slot& s) {
        auto store = SettingsStore::Open(DataFolder() / "settings.sqlite3");
        ASSERT_TRUE(store);
        std::string choices = "|";
        for (const std::string& k : s.choices)
            choices += k + "|";
        store->SetInt("firstrun", 0);
        store->SetInt("alreadyplayed", 1);
        store->SetString("spielstand1zeit", "17.05.2024 09:00");
        store->SetString("myData1", choices);
        store->SetInt("myTime1", s.time);
        store->SetString("myTimes1", s.times);
        store->SetInt("myZeile1", 1);
        // The chapter end of chapter 3 leads on to chapter 4, whose title records it.
        for (int c = 0; c <= 4; ++c)
            store->SetInt("bereitsgespielt-1-" + std::to_string(c), 1);
        store->SetInt("bereitsgespielt-1-5", 0);
        store->SetString("NAME1", "Lena");
        store->SetString("ADJEKTIV1", "gemütlich");
        store->SetFloat("TextSpeed1", 1.0f);
        store->Save();
        const fs::path folder = DataFolder() / "1";
        fs::create_directories(folder);
        std::vector<uint8_t> rgba(64 * 64 * 4, 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 240;
            rgba[i + 3] = (i / 4) % 64 > 16 && (i / 4) % 64 < 48 ? 255 : 0;
        }
        const std::vector<uint8_t> png = EncodePng(rgba.data(), 64, 64);
        for (const char* picture : s.game == "space" ? std::vector<const char*>{"ufo.png", "projektil.png"}
                                                     : std::vector<const char*>{"tanne.png", "eichhorn.png"}) {
            std::ofstream out(folder / picture, std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }

    std::string Scene() { return E().ActiveSceneName(); }
    std::string ScriptName() {
        Object* content = Scene() == "Interpreter" ? E().Find("Content") : nullptr;
        auto* script = content ? content->GetComponent<Content_Script>() : nullptr;
        return script ? script->meinCSV : std::string();
    }

    // A take of two seconds, listened to, then saved.
    void Record() {
        TapWhenReady("Aufnehmen");
        StepFor(2.0);
        TapWhenReady("Aufnehmen");
        TapWhenReady("AufnahmeSpeichern", 15);
        ++recordings;
        StepUntil([&] { return !Active("AufnahmeSpeichern"); }, 5);
    }

    // Reads as the reader would until the result script has shown its reviews (or the reviews
    // line has been reached where the screen has no reviews panel).
    void Read(const Reader& reader, std::deque<std::string> words, double seconds = 3600) {
        const std::size_t first = visits.size();
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            const std::string scene = Scene();
            if (scene == "UmgekehrtSpaceShooter" || scene == "GrowTree") {
                // The reader plays a little and goes back with the game's own button.
                games.push_back(scene);
                const bool shooter = scene == "UmgekehrtSpaceShooter";
                TapWhenReady(shooter ? "StartKnopf" : "Starten", 30);
                StepFor(6.0);
                TapWhenReady(shooter ? "ZumMenuKnopf" : "Zurueck", 30);
                ASSERT_TRUE(StepUntil([&] { return Scene() == "Interpreter" && Active("Content"); }, 15))
                    << reader.name << ": the game does not lead back to the story";
                continue;
            }
            if (scene != "Interpreter") {
                if (scene.rfind("1_Prolog", 0) == 0 && Ready("Weiter")) {
                    StepFor(0.3);
                    TapWhenReady("Weiter");
                    StepUntil([&] { return Scene() == "Interpreter"; }, 15);
                    continue;
                }
                if (Ready("Spielstand1")) {
                    StepFor(0.3);
                    TapWhenReady("Spielstand1");
                    StepUntil([&] { return Scene() == "Interpreter"; }, 10);
                    continue;
                }
                driver->Step();
                continue;
            }
            if (visits.size() > first && visits.back().typ == "bewertungen" &&
                visits.back().script.find("Ergebnis") != std::string::npos) {
                finished = true;
                return;
            }
            if (Ready("Button1") && Ready("Button2")) {
                auto [first, second] = Offered();
                int pick = reader.prefer.count(first) ? 1 : reader.prefer.count(second) ? 2 : reader.otherwise;
                // The last decision: submit (the answer that is not "beenden") or give up.
                if (first == "beenden" || second == "beenden")
                    pick = (second == "beenden") == reader.submit ? 1 : 2;
                TapAnswer(pick);
                taken.push_back(pick == 1 ? first : second);
                continue;
            }
            if (Active("Eingabe") && Ready("Senden")) {
                TypeNext(words, 3);
                continue;
            }
            if (Active("zeichenbrett") && Ready("Speichern")) {
                DrawStroke("BrushColorYellow");
                ++drawings;
                continue;
            }
            if (Ready("Start") && !Active("OK")) {
                SpinRoulette();
                continue;
            }
            if (reader.microphone && Active("Aufnahme") && Ready("Aufnehmen")) {
                Record();
                continue;
            }
            if (Active("GameOverwrite") && Ready("Ja")) {
                TapWhenReady("Ja");
                continue;
            }
            if (Ready("Platz1") && !saved) {
                StepFor(0.5);
                TapWhenReady("Platz1");
                saved = true;
                StepFor(0.5);
                continue;
            }
            if (Active("HouseAd")) {
                TapWhenReady("HouseAdSkip");
                StepUntil([&] { return !Active("HouseAd"); }, 3);
                continue;
            }
            if (Active("KapitelEnde") && Ready("Weiter")) {
                chapterEnds.push_back(ScriptName());
                TapWhenReady("Weiter");
                StepUntil([&] { return !Active("KapitelEnde"); }, 5);
                continue;
            }
            if (Ready("Zukunft")) {
                StepFor(0.5);
                TapWhenReady("Zukunft");
                StepUntil([&] { return !Active("ZukunftTitel"); }, 5);
                continue;
            }
            if (!TapToGoOn(0.4))
                driver->Step();
        }
        FAIL() << reader.name << ": the result script's reviews were not reached; the story stands at " << ScriptName()
               << " line " << Script().AktuelleZeile << ", the column shows: " << (Column().empty() ? "" : Column().back());
    }

    // Plays one reader from the main menu (slot 1 continued at Kapitel04 line 1) to the reviews
    // of the result script; false when the reader could not get there.
    bool Play(const Reader& reader) {
        LogCapture log;
        PrepareSlot(reader.slot);
        Start("", reader.lang, "0_Menu");
        driver->AnswerMicrophone(reader.microphone);
        finished = false;
        try {
            Read(reader, Words());
        } catch (const ReaderStuck& stuck) {
            ADD_FAILURE() << reader.name << ": " << stuck.what() << " (" << ScriptName() << " line "
                          << Script().AktuelleZeile << ")";
        }
        EXPECT_FALSE(log.Contains("script error")) << reader.name << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("content error")) << reader.name << "\n" << log.Text();
        return finished;
    }

    void CheckReader(const Reader& r);

    static std::deque<std::string> Words() {
        return {"Pixelbäckerei", "Krümel", "Pippi Langstrumpf", "Kronkorken", "Heiliger Bimbam", "Lena L."};
    }

    // Forgets what the last reader did; the lines visited are kept.
    void NextReader() {
        driver.reset();
        app.reset();
        NewFolder();
        taken.clear();
        games.clear();
        chapterEnds.clear();
        drawings = recordings = 0;
        saved = false;
    }

    bool Took(const std::string& keyword) const {
        return std::find(taken.begin(), taken.end(), keyword) != taken.end();
    }

    std::vector<std::string> taken, games, chapterEnds;
    int drawings = 0, recordings = 0;
    bool saved = false;
    bool finished = false;
};

// --- The readers --------------------------------------------------------------------------------

Reader SpaceStoryPineapple() {  // in time, tested, the jury prize
    return {"665", "de",
            MakeSlot("space", "story", "ananas", 150, {"ofenrunde", "hunger", "einsamkeit", "leotest", "aberglaube"}),
            {"spacetoast", "angriff", "nachtschicht", "hamsterspiel", "papier", "stimme", "leohilfe", "knapp", "notizbuch",
             "milaweiss", "mittagessen", "fuermich", "prototyp", "endezeichnen", "vorahnung", "dankbar", "wachbleiben"},
            1, true, 665};
}
Reader SpaceMoneyPizza() {  // in time, no microphone: the audience award
    return {"662", "en",
            MakeSlot("space", "geld", "pizza", 180, {"anfangen", "hunger", "mitherz", "weiterarbeiten", "wissenschaft"}),
            {"deliveryboy", "verteidigung", "traumland", "hamsterkunst", "papier", "fundstueck", "leofreund", "durchhalten",
             "anstand", "nichtsgesagt", "milasummt", "butterbrot", "fuermich", "prototyp", "spaeter", "arglos",
             "schublade", "wachbleiben"},
            2, false, 662};
}
Reader TreeMoneyPineapple() {  // in time, a late afternoon's déjà vu from the notebook
    return {"668", "de",
            MakeSlot("baum", "geld", "ananas", 120, {"anfangen", "traumschaf", "einsamkeit", "leotest", "aberglaube"}),
            {"gravur", "nachtschicht", "hamsterspiel", "akku", "stimme", "leohilfe", "zuschauen", "notizbuch", "milaweiss",
             "mittagessen", "fuermich", "prototyp", "endezeichnen", "vorahnung", "dankbar", "wachbleiben"},
            1, true, 668};
}
Reader TreeStoryNeither() {  // in time, no microphone, a silent game
    return {"671", "en",
            MakeSlot("baum", "story", "ohnethema", 200, {"anfangen", "traumschaf", "mitherz", "weiterarbeiten", "wissenschaft"}),
            {"unberuehrt", "nachtschicht", "hamsterkunst", "papier", "fundstueck", "leofreund", "wiederkommen", "anstand",
             "nichtsgesagt", "stummfilm", "butterbrot", "fuermich", "prototyp", "spaeter", "schublade", "wachbleiben"},
            2, false, 671};
}
Reader SpaceMoneyNeitherLate() {  // late: the ad network
    return {"639", "de",
            MakeSlot("space", "geld", "ohnethema", 200, {"ofenrunde", "hunger", "einsamkeit", "leotest", "aberglaube"}),
            {"angriff", "traumland", "hamsterspiel", "akku", "stimme", "leohilfe", "knapp", "anstand", "nichtsgesagt",
             "butterbrot", "cooleidee", "prototyp", "endezeichnen", "arglos", "dankbar", "wachbleiben", "ignorieren",
             "okay", "wiebitte"},
            1, true, 639};
}
Reader SpaceStoryPizzaLate() {  // late: the cult classic
    return {"642", "en",
            MakeSlot("space", "story", "pizza", 220, {"anfangen", "hunger", "mitherz", "weiterarbeiten", "wissenschaft"}),
            {"delivery", "angriff", "nachtschicht", "hamsterkunst", "papier", "fundstueck", "leofreund", "durchhalten",
             "notizbuch", "milaweiss", "mittagessen", "cooleidee", "prototyp", "spaeter", "vorahnung", "schublade",
             "wachbleiben", "handschlag", "liebernicht", "schweigen"},
            2, true, 642};
}
Reader TreeMoneyPizzaLate() {  // late: the garden centre
    return {"645", "en",
            MakeSlot("baum", "geld", "pizza", 230, {"ofenrunde", "traumschaf", "einsamkeit", "leotest", "aberglaube"}),
            {"gravur", "nachtschicht", "hamsterspiel", "papier", "stimme", "leohilfe", "wiederkommen", "anstand",
             "nichtsgesagt", "butterbrot", "fuermich", "prototyp", "spaeter", "arglos", "dankbar", "nickerchen"},
            1, true, 645};
}
Reader TreeStoryPineappleLate() {  // late: Theo and the reader go on together
    return {"648", "de",
            MakeSlot("baum", "story", "ananas", 210, {"anfangen", "hunger", "mitherz", "weiterarbeiten", "wissenschaft"}),
            {"unberuehrt", "traumland", "hamsterkunst", "papier", "fundstueck", "leofreund", "zuschauen", "anstand",
             "milaweiss", "mittagessen", "fuermich", "prototyp", "endezeichnen", "vorahnung", "schublade",
             "nickerchen"},
            2, true, 648};
}
Reader UntestedInTime() {  // in time, never played: the game crashes at the jury
    return {"651", "de",
            MakeSlot("space", "story", "ananas", 130, {"anfangen", "traumschaf", "einsamkeit", "leotest", "aberglaube"}),
            {"spacecrust", "verteidigung", "nachtschicht", "hamsterspiel", "papier", "stimme", "leohilfe", "knapp",
             "notizbuch", "nichtsgesagt", "butterbrot", "fuermich", "ungetestet", "spaeter", "arglos", "dankbar",
             "wachbleiben"},
            1, true, 651};
}
Reader ThiefHandshake() {  // in time, told Viktor and shook on it
    return {"677", "en",
            MakeSlot("space", "geld", "ananas", 140, {"ofenrunde", "hunger", "mitherz", "leotest", "wissenschaft"}),
            {"spacetoast", "angriff", "nachtschicht", "hamsterkunst", "papier", "stimme", "leohilfe", "knapp", "anstand",
             "nichtsgesagt", "mittagessen", "cooleidee", "prototyp", "endezeichnen", "vorahnung", "dankbar",
             "wachbleiben", "handschlag", "okay", "wiebitte"},
            1, true, 677, true};
}
Reader UnmaskedByTheDrawing() {  // in time, kept it from him, and the dated drawing proves it
    return {"680-drawing", "de",
            MakeSlot("baum", "story", "pizza", 150, {"ofenrunde", "traumschaf", "einsamkeit", "leotest", "aberglaube"}),
            {"gravur", "nachtschicht", "hamsterspiel", "papier", "stimme", "leohilfe", "zuschauen", "notizbuch",
             "milaweiss", "butterbrot", "cooleidee", "prototyp", "endezeichnen", "vorahnung", "dankbar", "wachbleiben",
             "ignorieren", "liebernicht", "schweigen"},
            1, true, 680};
}
Reader UnmaskedByTheReporter() {  // in time, did not submit, the reporter's recording proves it
    return {"680-reporter", "en",
            MakeSlot("space", "story", "ohnethema", 160, {"anfangen", "hunger", "mitherz", "weiterarbeiten", "wissenschaft"}),
            {"verteidigung", "nachtschicht", "hamsterkunst", "papier", "fundstueck", "leofreund", "durchhalten", "anstand",
             "nichtsgesagt", "butterbrot", "cooleidee", "prototyp", "spaeter", "arglos", "schublade", "wachbleiben",
             "ignorieren", "okay", "wiebitte"},
            2, true, 680, false, false};
}

const std::vector<Reader (*)()>& AllReaders() {
    static const std::vector<Reader (*)()> all = {
        SpaceStoryPineapple, SpaceMoneyPizza,      TreeMoneyPineapple, TreeStoryNeither,
        SpaceMoneyNeitherLate, SpaceStoryPizzaLate, TreeMoneyPizzaLate, TreeStoryPineappleLate,
        UntestedInTime,      ThiefHandshake,       UnmaskedByTheDrawing, UnmaskedByTheReporter};
    return all;
}

// What a reader who has reached the reviews of the result script has left in the slot.
void StoryPartTwoTest::CheckReader(const Reader& r) {
    const std::string result = "Ergebnis" + std::to_string(r.ending);
    EXPECT_EQ(Store().GetInt("spielstand1ende"), r.ending) << r.name << " took: " << ::testing::PrintToString(taken);
    EXPECT_EQ(Store().GetString("spielstand1fertig"), result);
    EXPECT_EQ(Store().GetInt("mentorklaut-1"), r.thief ? 1 : 0);
    EXPECT_EQ(ScriptName(), result);
    for (int c = 0; c <= 5; ++c)
        EXPECT_EQ(Store().GetInt("bereitsgespielt-1-" + std::to_string(c)), 1) << c;
    // The result script ran from its first line to the reviews.
    const std::set<int> resultLines = LinesOf(result);
    ASSERT_FALSE(resultLines.empty());
    EXPECT_EQ(*resultLines.begin(), 1);
    // The chapter end of Kapitel04 led on; the ending's line was reached by the ending selection.
    EXPECT_EQ(chapterEnds, std::vector<std::string>{"Kapitel04"});
    EXPECT_TRUE(LinesOf("Kapitel05").count(r.ending));
    // The reader's words and creations.
    EXPECT_EQ(Store().GetString("STUDIONAME1"), "Pixelbäckerei");
    EXPECT_EQ(Store().GetString("MUSE1"), "Krümel");
    EXPECT_EQ(Store().GetString("SPIELERNAME1"), "Lena L.");
    const std::string story = Store().GetString("story1");
    EXPECT_NE(story.find("PIPPI LANGSTRUMPF"), std::string::npos) << story;
    EXPECT_NE(story.find("KRONKORKEN"), std::string::npos) << story;
    const fs::path folder = DataFolder() / "1";
    const bool space = r.slot.game == "space";
    EXPECT_EQ(fs::exists(folder / (space ? "space.wav" : "baum.wav")), r.microphone);
    EXPECT_EQ(recordings, r.microphone ? 1 : 0);
    EXPECT_EQ(Took("endezeichnen"), fs::exists(folder / "ende.png"));
    if (Took("prototyp")) {
        EXPECT_EQ(games, std::vector<std::string>{space ? "UmgekehrtSpaceShooter" : "GrowTree"});
        EXPECT_TRUE(LinesOf("Kapitel05").count(StoryDesign::kPrototypeReturnLine)) << "the game does not lead back to 249";
    } else {
        EXPECT_TRUE(games.empty());
    }
    // The game went into the library place 1.
    EXPECT_TRUE(fs::exists(DataFolder() / "game1" / (space ? "ufo.png" : "tanne.png")));
    EXPECT_NE(Store().GetString("myGameData1").find(space ? "space" : "baum"), std::string::npos);
    // The shooter's title keywords only on the space path.
    if (!space) {
        for (const char* title : {"spacetoast", "spacecrust", "delivery", "deliveryboy"})
            EXPECT_FALSE(Game().HasItem(title)) << title;
    }

    const std::string transcript = Transcript();
    EXPECT_EQ(transcript.find('<'), std::string::npos) << "markup in the transcript";
    if (r.lang == "en") {
        for (const char* german : {"Brotfabrik", "Kühlraum", "Zettel", " und ", " der "})
            EXPECT_EQ(transcript.find(german), std::string::npos) << "German \"" << german << "\" in the English story";
    }
    // For reading: with KAPITEL_TRANSCRIPTS set to a folder, each reader's transcript is kept there.
    if (const char* keep = std::getenv("KAPITEL_TRANSCRIPTS"))
        std::ofstream(fs::path(keep) / ("part-two-" + r.name + "-" + r.lang + ".txt")) << transcript;
}

// Twelve readers from the slot a chapter-3 reader leaves, each to an ending and its result
// script, in German and English; together they reach every ending (639 to 680), both sides of
// the microphone branch, the prototype's trip into each game and back to line 249, and every line
// of the second half: a line that no reader reaches is named. For proof-reading one reader:
// KAPITEL_READER=665 (its name), KAPITEL_READER_LANG=de|en, KAPITEL_TRANSCRIPTS=FOLDER keeps the
// transcripts there.
TEST_F(StoryPartTwoTest, TwelveReadersReachEveryEndingAndEveryLine) {
    const char* only = std::getenv("KAPITEL_READER");
    // Under the sanitizers three readers (space and tree, late, the thief) carry the check; the
    // coverage of every line and ending needs all twelve and runs in the normal build.
    const bool some = kap::test::UnderSanitizers() && !only;
    bool everyone = true;
    int index = 0;
    for (Reader (*make)() : AllReaders()) {
        Reader r = make();
        const int i = index++;
        if (only && r.name != only)
            continue;
        if (some && i != 0 && i != 6 && i != 9)
            continue;
        if (const char* lang = std::getenv("KAPITEL_READER_LANG"))
            r.lang = lang;
        SCOPED_TRACE("reader " + r.name + " (" + r.lang + ")");
        NextReader();
        if (Play(r))
            CheckReader(r);
        else
            everyone = false;
    }
    if (!everyone || only || some)
        return;
    std::vector<std::string> scripts = {"Kapitel04", "Kapitel05"};
    for (int ending : {639, 642, 645, 648, 651, 662, 665, 668, 671, 677, 680})
        scripts.push_back("Ergebnis" + std::to_string(ending));
    for (const std::string& script : scripts)
        ASSERT_NO_FATAL_FAILURE(ExpectEveryLineReached(script, "reader"));
}

// A reader who played the prototype and then does not submit, in time, ends with "Next Year":
// the in-time rules never test "beenden", so the last decision takes the prototype back.
TEST_F(StoryPartTwoTest, NotSubmittingInTimeAfterTheTestLeadsToNextYear) {
    Reader r = SpaceStoryPineapple();
    r.name = "in time, tested, not submitted";
    r.submit = false;
    r.slot.choices.insert(r.slot.choices.end(), {"spacetoast", "angriff", "prototyp", "fuermich"});
    PrepareSlot(r.slot);
    {
        auto store = SettingsStore::Open(DataFolder() / "settings.sqlite3");
        store->SetInt("bereitsgespielt-1-5", 1);
        store->SetInt("myZeile1", 417);
        store->Save();
    }
    LogCapture log;
    Start("", r.lang, "0_Menu");
    // The slot resumes where it was left, not where a command line would start it.
    E().Get<StoryLaunch>().startLine = 0;
    Read(r, {});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(*LinesOf("Kapitel05").begin(), 417) << "the slot resumes at the last hour";
    EXPECT_TRUE(Took("beenden"));
    EXPECT_FALSE(Game().HasItem("prototyp")) << Game().myChoices;
    EXPECT_EQ(Store().GetInt("spielstand1ende"), 651);
    EXPECT_EQ(Store().GetString("spielstand1fertig"), "Ergebnis651");
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
}

// Once "beenden" or "einreichen" is held, every branch by keywords leads to 651 or 642. A reader
// who holds one of them and starts chapter 5 again (from the chapter list, before the slot is
// finished) lands there at the first branch: the two endings read well for either game.
struct OverrideCase {
    const char* name;
    const char* keyword;
    const char* game;
    const char* lang;
    int ending;
    friend void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.name; }
};

class StoryOverrideTest : public StoryPartTwoTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(StoryOverrideTest, TheFirstBranchLeadsToItsEndingAndTheResultScript) {
    const OverrideCase& c = GetParam();
    Reader r = TreeStoryNeither();
    r.lang = c.lang;
    r.slot = MakeSlot(c.game, "story", "ohnethema", 150, {"anfangen", "traumschaf", "mitherz", "leotest", "wissenschaft"});
    r.slot.choices.push_back(c.keyword);
    PrepareSlot(r.slot);
    {
        auto store = SettingsStore::Open(DataFolder() / "settings.sqlite3");
        store->SetInt("bereitsgespielt-1-5", 1);
        store->Save();
    }
    LogCapture log;
    Start("", r.lang, "0_Menu");
    Read(r, {});
    if (HasFatalFailure())
        return;
    const std::set<int> lines = LinesOf("Kapitel05");
    EXPECT_FALSE(lines.count(StoryDesign::kPrototypeReturnLine)) << "the branch did not lead to the ending";
    EXPECT_TRUE(lines.count(c.ending));
    EXPECT_EQ(Store().GetInt("spielstand1ende"), c.ending);
    EXPECT_EQ(Store().GetString("spielstand1fertig"), "Ergebnis" + std::to_string(c.ending));
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
    EXPECT_FALSE(log.Contains("content error")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Overrides, StoryOverrideTest,
    ::testing::Values(OverrideCase{"GaveUpTreeGerman", "beenden", "baum", "de", 651},
                      OverrideCase{"SubmittedTreeEnglish", "einreichen", "baum", "en", 642},
                      OverrideCase{"SubmittedSpaceGerman", "einreichen", "space", "de", 642}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

// The whole story, from the very first start of the program (the prologue screen) to a result
// script, read by one reader who leans towards the tree and a story, without a script or content
// error on the way.
TEST_F(StoryPartTwoTest, TheWholeStoryFromTheFirstStartToAResultScript) {
    // The halves run under the sanitizers above and in the first half's paths; the walk through
    // both in one go runs in the normal build.
    if (kap::test::UnderSanitizers())
        GTEST_SKIP() << "the whole story in one go runs in the normal build";
    Reader r;
    r.name = "whole story";
    r.lang = "de";
    r.prefer = {"tee", "philosoph", "geblieben", "schlafen", "wald", "story", "rumpelstilzchen", "mitherz", "zeitdruck",
                "toilette", "anfangen", "umarmung", "suppe", "wissenschaft", "geheim", "buntspecht", "traumschaf",
                "riesenwollmaus", "geduld", "ananas", "weiterarbeiten", "gravur", "nachtschicht", "papier", "stimme",
                "leohilfe", "zuschauen", "anstand", "nichtsgesagt", "butterbrot", "fuermich", "prototyp", "endezeichnen",
                "dankbar", "wachbleiben"};
    r.otherwise = 1;
    LogCapture log;
    Start("", r.lang, "");
    driver->AnswerMicrophone(true);
    std::deque<std::string> words = Words();
    words.push_front("gemütlich");
    words.push_front("Lena");
    Read(r, words, 7200);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(log.Contains("script error")) << log.Text();
    EXPECT_FALSE(log.Contains("content error")) << log.Text();
    EXPECT_EQ(chapterEnds, (std::vector<std::string>{"Kapitel00", "Kapitel01", "Kapitel02", "Kapitel03", "Kapitel04"}));
    EXPECT_TRUE(Game().HasItem("baum")) << Game().myChoices;
    EXPECT_EQ(games, std::vector<std::string>{"GrowTree"});
    EXPECT_EQ(Store().GetInt("spielstand1ende"), 671);
    EXPECT_EQ(ScriptName(), "Ergebnis671");
    EXPECT_LE(Store().GetInt("myTime1"), StoryDesign::kStoryTimeLimit);
    for (const char* file : {"tanne.png", "eichhorn.png", "baum.wav", "ende.png"})
        EXPECT_TRUE(fs::exists(DataFolder() / "1" / file)) << file;
}

} // namespace
} // namespace kap::test
