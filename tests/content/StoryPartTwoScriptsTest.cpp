// The second half of the story as the interpreter will meet it: the lines "Kapitel05" must hold
// where the interpreter fixes them (the dark stretches, the recorder and its branch at 186, the
// prototype and its return at 249, the story variants, the chapter title of the finale, the
// endings), the traps of the fixed rules designed around (no branch by keywords once the reader
// has given up or submitted; the shooter's title keywords only on the space path), and result
// scripts that are short epilogues ending with the reviews. Each problem names its script and line.
#include "story/CSVReader.h"
#include "story/StoryDesign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;
namespace D = StoryDesign;

struct Script {
    std::string name;
    std::vector<StoryRow> rows;

    std::string Cell(int line, const std::string& column) const {
        if (line < 1 || line >= static_cast<int>(rows.size()))
            return {};
        const StoryValue* v = rows[static_cast<std::size_t>(line)].Get(column);
        return v ? CSVReader::ToText(*v) : std::string();
    }
    int Int(int line, const std::string& column) const {
        const std::string cell = Cell(line, column);
        auto v = CSVReader::ParseInt32(cell);
        return v ? *v : 0;
    }
    std::string Typ(int line) const { return Cell(line, "Typ"); }
    int Lines() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
};

Script Load(const std::string& name) {
    Script s{name, {}};
    if (auto rows = CSVReader::ReadFile(fs::path(KAPITEL_CONTENT_DIR) / "csv" / (name + ".csv")))
        s.rows = std::move(*rows);
    return s;
}

// A line that shows a story text (rather than branching or opening a panel).
bool IsText(const std::string& typ) {
    static const std::set<std::string> texts = {"standard", "auswahl", "einfuege", "standardtimed", "weiter", "zitat"};
    return texts.count(typ) > 0;
}

const std::set<std::string> kEndings = {"639", "642", "645", "648", "651", "662", "665", "668", "671", "677", "680"};

// The lines that can follow `line`: every branch of it (a keyword branch as all its targets).
std::vector<int> Next(const Script& s, int line) {
    const std::string typ = s.Typ(line);
    if (typ == "entscheidung" || typ == "entscheidunginvertiert" || typ == "timing")
        return {s.Int(line, "Folgetext1"), s.Int(line, "Folgetext2")};
    if (typ == "verzweigung") {
        std::vector<int> out;
        for (const char* c : {"Folgetext1", "Folgetext2", "Folgetext3"})
            if (s.Int(line, c))
                out.push_back(s.Int(line, c));
        return out;
    }
    if (typ == "ZeigeDieStory")
        return {D::kVariantAttack, D::kVariantAttackPineapple, D::kVariantAttackPizza, D::kVariantPlain,
                D::kVariantPineapple, D::kVariantPizza};
    if (typ == "BeendeDasSpiel") {
        std::vector<int> out;
        for (const std::string& e : kEndings)
            out.push_back(std::stoi(e));
        return out;
    }
    if (typ == "aufnahme")
        return {s.Int(line, "Folgetext"), D::kNoMicrophoneLine};
    if (typ == "prototype")
        return {D::kPrototypeReturnLine};
    if (typ == "zukunft" || typ == "bewertungen" || typ == "kapitelende")
        return {};
    return {s.Int(line, "Folgetext")};
}

// Every line reachable from `from`; a branch on "space"/"baum" follows only the game's side.
std::set<int> Reach(const Script& s, std::vector<int> from, const std::string& game = "") {
    std::set<int> seen;
    while (!from.empty()) {
        const int line = from.back();
        from.pop_back();
        if (line < 1 || line > s.Lines() || !seen.insert(line).second)
            continue;
        if (!game.empty() && s.Typ(line) == "verzweigung") {
            bool byGame = false;
            for (int k = 1; k <= 3; ++k) {
                const std::string v = s.Cell(line, "Variable" + std::to_string(k));
                if (v == "space" || v == "baum") {
                    byGame = true;
                    if (v == game)
                        from.push_back(s.Int(line, "Folgetext" + std::to_string(k)));
                }
            }
            if (byGame)
                continue;
        }
        for (int n : Next(s, line))
            from.push_back(n);
    }
    return seen;
}

class StoryPartTwoScriptsTest : public ::testing::Test {
protected:
    void Problem(const Script& s, int line, const std::string& what) {
        problems += s.name + " line " + std::to_string(line) + ": " + what + "\n";
    }
    void ExpectNone() { EXPECT_TRUE(problems.empty()) << problems; }
    std::string problems;
};

TEST_F(StoryPartTwoScriptsTest, ChapterFiveHoldsWhatTheInterpreterExpectsAtItsFixedLines) {
    const Script k5 = Load("Kapitel05");
    ASSERT_GE(k5.Lines(), D::kEndingProven) << "Kapitel05 is missing or too short";

    // The dark stretches: the background is dark wherever a resumed reader starts with the
    // blackout blinking, and light wherever not. A page turn stores the line it leads to.
    auto darkAt = [&](int line) {
        for (int m = line; m >= 1; --m) {
            if (k5.Typ(m) == "blackout")
                return true;
            if (k5.Typ(m) == "blackoutende")
                return false;
        }
        return true;  // the chapter starts in the dark
    };
    for (int line = 1; line <= k5.Lines(); ++line) {
        const std::string typ = k5.Typ(line);
        int stored = 0;
        if (k5.Cell(line, "Weiter") == "pause" || k5.Cell(line, "Weiter") == "loeschen" ||
            k5.Cell(line, "Prefabname") == "Seite")
            stored = k5.Int(line, "Folgetext");
        if (typ == "zeichenbrett")
            stored = k5.Int(line, "Einschub");
        if (stored && darkAt(stored) != D::ResumesInTheDark("Kapitel05", stored))
            Problem(k5, line, "a reader resuming at " + std::to_string(stored) + " sees the wrong background");
    }
    EXPECT_EQ(k5.Typ(3), "blackout") << "the morning's blackout opens the chapter";

    // The recorder before 186, one for each game, and the story of a reader without a microphone
    // at 186.
    std::map<std::string, int> recorders;
    for (int line = 1; line <= k5.Lines(); ++line)
        if (k5.Typ(line) == "aufnahme") {
            recorders[k5.Cell(line, "Text")] = line;
            if (k5.Cell(line, "Text_EN") != k5.Cell(line, "Text"))
                Problem(k5, line, "the recorder's file is named differently in English");
            if (line >= D::kNoMicrophoneLine || k5.Int(line, "Folgetext") == D::kNoMicrophoneLine)
                Problem(k5, line, "the recorder must come before 186 and not lead into it");
        }
    EXPECT_EQ(recorders.size(), 2u);
    EXPECT_TRUE(recorders.count("space.wav") && recorders.count("baum.wav"));
    EXPECT_EQ(Reach(k5, {1}, "space").count(recorders["baum.wav"]), 0u) << "the space game records baum.wav";
    EXPECT_EQ(Reach(k5, {1}, "baum").count(recorders["space.wav"]), 0u) << "the tree game records space.wav";
    EXPECT_TRUE(IsText(k5.Typ(D::kNoMicrophoneLine))) << "186 tells the story of a reader without a microphone";

    // The prototype of each game before 249, and 249 a text that reads as the way back.
    std::map<std::string, int> prototypes;
    for (int line = 1; line <= k5.Lines(); ++line)
        if (k5.Typ(line) == "prototype")
            prototypes[k5.Cell(line, "Text")] = line;
    EXPECT_EQ(prototypes.size(), 2u);
    for (const char* screen : {"UmgekehrtSpaceShooter", "GrowTree"}) {
        ASSERT_TRUE(prototypes.count(screen)) << screen;
        EXPECT_LT(prototypes[screen], D::kPrototypeReturnLine);
    }
    EXPECT_EQ(Reach(k5, {1}, "baum").count(prototypes["UmgekehrtSpaceShooter"]), 0u);
    EXPECT_EQ(Reach(k5, {1}, "space").count(prototypes["GrowTree"]), 0u);
    EXPECT_TRUE(IsText(k5.Typ(D::kPrototypeReturnLine))) << "249 is the first thing a reader reads after playing";

    // The story variants are texts, reached from a ZeigeDieStory line.
    int variants = 0;
    for (int line = 1; line <= k5.Lines(); ++line)
        variants += k5.Typ(line) == "ZeigeDieStory";
    EXPECT_EQ(variants, 1);
    for (int line : {D::kVariantAttack, D::kVariantAttackPineapple, D::kVariantAttackPizza, D::kVariantPlain,
                     D::kVariantPineapple, D::kVariantPizza})
        if (!IsText(k5.Typ(line)))
            Problem(k5, line, "a story variant must be a text, not \"" + k5.Typ(line) + "\"");

    // The library, a time branch, the finale's chapter title and the ending selection.
    std::set<std::string> typs;
    for (int line = 1; line <= k5.Lines(); ++line)
        typs.insert(k5.Typ(line));
    for (const char* typ : {"gamespeichern", "timing", "zeichenbrett", "BeendeDasSpiel", "kapitelergebnis"})
        EXPECT_TRUE(typs.count(typ)) << typ;
    bool finale = false;
    for (int line = 1; line <= k5.Lines(); ++line)
        if ((k5.Typ(line) == "kapitel" || k5.Typ(line) == "kapitelohnepling") &&
            D::ChapterOfTitle(5, k5.Int(line, "Folgetext")) == D::kLastPartChapter)
            finale = true;
    EXPECT_TRUE(finale) << "no chapter title line leads past 616";

    // Every ending: its "ende" line with its number, a result title, and a "zukunft" line that
    // names the ending's result script, which exists.
    for (const std::string& ending : kEndings) {
        const int line = std::stoi(ending);
        if (k5.Typ(line) != "ende" || k5.Cell(line, "Text") != ending) {
            Problem(k5, line, "not the ende line of its ending");
            continue;
        }
        std::set<std::string> met;
        std::string future, title;
        for (int n : Reach(k5, {line})) {
            met.insert(k5.Typ(n));
            if (k5.Typ(n) == "zukunft")
                future = k5.Cell(n, "Text");
            if (k5.Typ(n) == "kapitelergebnis")
                title = k5.Cell(n, "Text") + "/" + k5.Cell(n, "Text_EN");
            if (k5.Typ(n) == "ende" && n != line)
                Problem(k5, line, "the ending runs into another ending at " + std::to_string(n));
        }
        if (future != "Ergebnis" + ending)
            Problem(k5, line, "the ending leads to the result script \"" + future + "\"");
        if (!fs::exists(fs::path(KAPITEL_CONTENT_DIR) / "csv" / (future + ".csv")))
            Problem(k5, line, "the result script \"" + future + "\" does not exist");
        if (title.empty())
            Problem(k5, line, "the ending shows no result title");
        if ((ending == "677") != (title == "Der Dieb/The Thief"))
            Problem(k5, line, "the result title \"" + title + "\" (the thief's ending is 677)");
    }

    // Once "beenden" or "einreichen" is held, a branch by keywords (or the library) would lead to
    // 651 or 642: none may stand between the last decision and the ending selection.
    std::vector<int> after;
    for (int line = 1; line <= k5.Lines(); ++line) {
        const std::string typ = k5.Typ(line);
        if ((typ == "entscheidung" || typ == "entscheidunginvertiert")) {
            const std::set<std::string> stores = {k5.Cell(line, "Variable1"), k5.Cell(line, "Variable2")};
            if (stores.count("beenden") || stores.count("einreichen"))
                for (int n : Next(k5, line))
                    after.push_back(n);
        }
    }
    EXPECT_FALSE(after.empty());
    std::set<int> seen;
    while (!after.empty()) {
        const int line = after.back();
        after.pop_back();
        if (!seen.insert(line).second || k5.Typ(line) == "BeendeDasSpiel")
            continue;
        if (k5.Typ(line) == "verzweigung" || k5.Typ(line) == "gamespeichern" || k5.Typ(line) == "ZeigeDieStory")
            Problem(k5, line, "a " + k5.Typ(line) + " after the reader has given up or submitted");
        for (int n : Next(k5, line))
            after.push_back(n);
    }
    ExpectNone();
}

TEST_F(StoryPartTwoScriptsTest, ChapterFourKeepsTheGamesKeywordsOnTheirGamesPath) {
    const Script k4 = Load("Kapitel04");
    ASSERT_GT(k4.Lines(), 0);
    std::map<std::string, int> storedAt;
    std::set<std::string> words;
    for (int line = 1; line <= k4.Lines(); ++line) {
        const std::string typ = k4.Typ(line);
        if (typ == "entscheidung")
            for (const char* c : {"Variable1", "Variable2"})
                storedAt[k4.Cell(line, c)] = line;
        if (typ == "tippfeld")
            words.insert(k4.Cell(line, "Text"));
    }
    EXPECT_EQ(words, (std::set<std::string>{"STUDIONAME", "MUSE", "LIEBLINGSHELD", "SAMMLERSTUECK", "AUSRUF"}));
    const std::set<int> tree = Reach(k4, {1}, "baum");
    const std::set<int> space = Reach(k4, {1}, "space");
    for (const char* title : {"spacetoast", "spacecrust", "delivery", "deliveryboy", "angriff", "verteidigung"}) {
        ASSERT_TRUE(storedAt.count(title)) << title;
        EXPECT_FALSE(tree.count(storedAt[title])) << title << " can be stored on the tree path";
        EXPECT_TRUE(space.count(storedAt[title])) << title;
    }
    ASSERT_TRUE(storedAt.count("gravur"));
    EXPECT_FALSE(space.count(storedAt["gravur"])) << "gravur can be stored on the space path";
    EXPECT_TRUE(tree.count(storedAt["gravur"]));
    int gapTexts = 0, nameFields = 0;
    for (int line = 1; line <= k4.Lines(); ++line) {
        gapTexts += k4.Typ(line) == "lueckentext";
        nameFields += k4.Typ(line) == "namensfeld";
        if (k4.Typ(line) == "kapitelende") {
            EXPECT_EQ(k4.Cell(line, "Text"), "Kapitel05");
        }
    }
    EXPECT_EQ(gapTexts, 2) << "one game story for each game";
    EXPECT_EQ(nameFields, 1);
}

TEST_F(StoryPartTwoScriptsTest, TheResultScriptsAreEpiloguesThatEndWithTheReviews) {
    for (const std::string& ending : kEndings) {
        const Script s = Load("Ergebnis" + ending);
        if (s.Lines() == 0) {
            ADD_FAILURE() << s.name << " is missing";
            continue;
        }
        if (s.Typ(1) != "kapitelergebnis")
            Problem(s, 1, "a result script opens with its result title");
        for (int line = 1; line <= s.Lines(); ++line) {
            const std::string typ = s.Typ(line);
            // A chapter title would rewrite the chapters reached; a branch by keywords would lead
            // to a line of chapter 5, since every finished reader holds "beenden" or "einreichen".
            if (typ == "kapitel" || typ == "kapitelohnepling" || typ == "verzweigung" || typ == "gamespeichern" ||
                typ == "zukunft" || typ == "kapitelende")
                Problem(s, line, "no \"" + typ + "\" in a result script");
        }
        const std::set<int> reached = Reach(s, {1});
        if (reached.size() != static_cast<std::size_t>(s.Lines()))
            Problem(s, 1, "not every line follows from the first");
        bool reviews = false;
        for (int line : reached)
            reviews = reviews || s.Typ(line) == "bewertungen";
        if (!reviews || s.Typ(s.Lines()) != "bewertungen")
            Problem(s, s.Lines(), "a result script ends with the reviews");
    }
    ExpectNone();
}

} // namespace
} // namespace kap
