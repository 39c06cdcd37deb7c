// The story scripts of content/csv read as the story screen will read them: both languages
// complete, every template, variant and sound a line names there, every line a line points to
// within the script, the clock lines' time the same in both columns, the covered word of a
// continue text where its button can find it, and the lines the interpreter fixes holding what
// it expects. Each problem is listed with its script and line.
#include "engine/ui/RichText.h"
#include "story/CSVReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

// Reads the CSV scripts of content/csv as plain tables and looks for cells that do not fit the
// other cells, the files in content or the lines the interpreter fixes. The fixture loads the
// scripts before each test, and the tests walk them line by line. Most findings go through Problem
// into one list, so a single run shows them together instead of stopping at the first. ExpectNone
// turns that list into a test failure, so a test that calls Problem must end with it.
const fs::path kContent{KAPITEL_CONTENT_DIR};

// Lines that change state or jump; every other Typ places a template.
const std::set<std::string> kControl = {
    "verzweigung", "timing",   "ZeigeDieStory", "BeendeDasSpiel", "kapitel",     "kapitelohnepling", "kapitelergebnis",
    "kapitelende", "zukunft",  "ende",          "atmostart",      "atmoende",    "blackout",         "blackoutende",
    "farbwechsel", "zeichenbrett", "aufnahme",  "zufall",         "level",       "prototype",        "hauptmenu",
    "zumintro",    "zummenu",  "bewertungen",   "feuerwerk",      "tafelbild",   "ergebnis"};

// Columns with an English twin.
const std::vector<std::string> kBilingual = {"Text",     "Antwort1",      "Antwort2",      "Antwort3", "Antwort4",
                                             "Einschub", "Entscheidung1", "Entscheidung2"};

// Keywords the game tests by plain substring: no other keyword of ours may contain them.
const std::vector<std::string> kFixed = {"space",   "baum",       "geld",      "story",     "ananas",     "pizza",
                                         "angriff", "verteidigung", "prototyp", "einreichen", "beenden",   "cooleidee",
                                         "ignorieren", "vorahnung", "endezeichnen", "okay",   "wiebitte",  "gravur"};
// The shooter's titles contain "space" by design (they are stored on the space path only).
const std::set<std::string> kTitles = {"spacetoast", "spacecrust", "delivery", "deliveryboy"};

// The header stays in rows as row 0, so rows[n] is line n, counted the way the Folgetext cells
// count.
struct Script {
    std::string name;
    std::vector<StoryRow> rows;

    // The line is not checked against the size of rows, so callers must keep it between 1 and
    // Lines(). A column the row does not have reads as empty text, the same as an empty cell.
    std::string Cell(std::size_t line, const std::string& column) const {
        const StoryValue* v = rows[line].Get(column);
        return v ? CSVReader::ToText(*v) : std::string();
    }
    std::size_t Lines() const { return rows.empty() ? 0 : rows.size() - 1; }
};

// Only files directly in the folder are taken, and one that ReadFile returns nothing for is left
// out of the list. The name is the file's stem, which is also how a "kapitelende" line names the
// next script.
std::vector<Script> Scripts() {
    std::vector<Script> out;
    for (auto& entry : fs::directory_iterator(kContent / "csv"))
        if (entry.path().extension() == ".csv")
            if (auto rows = CSVReader::ReadFile(entry.path()))
                out.push_back({entry.path().stem().string(), std::move(*rows)});
    // A directory is walked in no fixed order; sorting keeps the list of problems the same from
    // run to run.
    std::sort(out.begin(), out.end(), [](const Script& a, const Script& b) { return a.name < b.name; });
    return out;
}

// The pointer leads into the given vector and holds only as long as that vector is not changed. A
// name no script has gives null, which callers must test for.
const Script* Find(const std::vector<Script>& scripts, const std::string& name) {
    for (const Script& s : scripts)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool TemplateExists(const std::string& name) { return fs::exists(kContent / "ui" / (name + ".json")); }

bool SoundExists(const std::string& name) {
    for (const char* ext : {".fx.json", ".wav", ".ogg"})
        if (fs::exists(kContent / "fx" / (name + ext)))
            return true;
    return false;
}

// The words of a text as the reader sees it: tags out, "<br>" a space, pieces of a timed text
// joined.
std::vector<std::string> Words(const std::string& text) {
    std::string shown = RichText::StripTags(text);
    std::vector<std::string> out;
    // Splitting at white space leaves punctuation on the word: "Es ist gut." ends with "gut.",
    // which is not equal to "gut".
    std::istringstream in(shown);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Must come before std::stoul, which throws on text without a number and reads "12a" as 12. The
// empty cell needs its own test because all_of is true for an empty range. "0" passes, so callers
// check the range themselves.
bool IsLineNumber(const std::string& cell) {
    return !cell.empty() && std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class StoryScriptsTest : public ::testing::Test {
protected:
    void SetUp() override { scripts = Scripts(); }

    void Problem(const Script& s, std::size_t line, const std::string& what) {
        problems.push_back(s.name + " line " + std::to_string(line) + ": " + what);
    }
    // Joins the findings into one failure message, one problem to a line, with their number in
    // front.
    void ExpectNone() {
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
    }

    std::vector<Script> scripts;
    std::vector<std::string> problems;
};

TEST_F(StoryScriptsTest, BothLanguagesAreComplete) {
    // Without any script the loops would have nothing to check and the test would pass.
    ASSERT_FALSE(scripts.empty());
    for (const Script& s : scripts)
        for (std::size_t line = 1; line <= s.Lines(); ++line) {
            // Goes from the plain column to its "_EN" twin: "Antwort2" with text needs text in
            // "Antwort2_EN", while a pair that is empty on both sides is fine.
            for (const std::string& column : kBilingual)
                if (!s.Cell(line, column).empty() && s.Cell(line, column + "_EN").empty())
                    Problem(s, line, "\"" + column + "\" has no English (\"" + column + "_EN\" is empty)");
            const std::string typ = s.Cell(line, "Typ");
            if ((typ == "zeit" || typ == "zeit_dusche") && s.Cell(line, "Einschub") != s.Cell(line, "Einschub_EN"))
                Problem(s, line, "a clock line's time differs between \"Einschub\" and \"Einschub_EN\"");
            // Files and screens are named the same in both languages.
            if ((typ == "zeichenbrett" || typ == "aufnahme" || typ == "level" || typ == "prototype" ||
                 typ == "kapitelende" || typ == "zukunft" || typ.rfind("grafik_", 0) == 0) &&
                s.Cell(line, "Text") != s.Cell(line, "Text_EN"))
                Problem(s, line, typ + ": \"Text\" and \"Text_EN\" must name the same thing");
        }
    ExpectNone();
}

TEST_F(StoryScriptsTest, EveryTemplateSoundAndLineNamedExists) {
    for (const Script& s : scripts)
        for (std::size_t line = 1; line <= s.Lines(); ++line) {
            const std::string typ = s.Cell(line, "Typ");
            const std::string prefab = s.Cell(line, "Prefabname");
            // The Typ decides how the template is named: "weiter" and "einschub" use Prefabname
            // and the language, "artikel" uses Prefabname alone, and the others use the Typ
            // itself. A new Typ that places no template must be added to kControl, or each of its
            // lines is reported here.
            if (typ == "weiter" || typ == "einschub") {
                // Each language has its own template, so Prefabname "X" on a "weiter" line needs
                // both weiter/X and weiter/XEN.
                for (const char* lang : {"", "EN"})
                    if (!TemplateExists(typ + "/" + prefab + lang))
                        Problem(s, line, "no template \"UI/" + typ + "/" + prefab + lang + "\"");
            } else if (typ == "artikel") {
                if (!TemplateExists("artikel/" + prefab))
                    Problem(s, line, "no template \"UI/artikel/" + prefab + "\"");
            } else if (!kControl.count(typ) && !TemplateExists(typ)) {
                Problem(s, line, "no template \"UI/" + typ + "\" for the Typ \"" + typ + "\"");
            }
            // A drawing board line's "Ton" is its English heading, not a sound.
            std::vector<std::string> sounds = {s.Cell(line, "Sound1"), s.Cell(line, "Sound2")};
            if (typ != "zeichenbrett")
                sounds.push_back(s.Cell(line, "Ton"));
            for (const std::string& sound : sounds)
                if (!sound.empty() && !SoundExists(sound))
                    Problem(s, line, "no sound \"fx/" + sound + "\"");
            for (const char* column : {"Folgetext", "Folgetext1", "Folgetext2", "Folgetext3"}) {
                const std::string cell = s.Cell(line, column);
                // An empty cell means that the line names no target in this column. The two Typs
                // left out go on to fixed line numbers instead of their cells; Next in
                // StoryPartTwoScriptsTest.cpp lists them.
                if (cell.empty() || (typ == "BeendeDasSpiel" || typ == "ZeigeDieStory"))
                    continue;
                // The digits are tested first so that std::stoul only sees a number. In a script
                // of 40 lines "40" passes, while "0", "41" and "12a" are reported.
                if (!IsLineNumber(cell) || std::stoul(cell) < 1 || std::stoul(cell) > s.Lines())
                    Problem(s, line, std::string(column) + " " + cell + " is no line of the script");
            }
            if (typ == "zeichenbrett") {
                // Unlike the Folgetext cells this one may not be empty, since IsLineNumber refuses
                // an empty cell.
                const std::string resume = s.Cell(line, "Einschub");
                if (!IsLineNumber(resume) || std::stoul(resume) > s.Lines())
                    Problem(s, line, "the drawing board's resume line \"" + resume + "\" is no line of the script");
                if (s.Cell(line, "Weiter").empty() || s.Cell(line, "Ton").empty())
                    Problem(s, line, "the drawing board needs its German (Weiter) and English (Ton) heading");
            }
        }
    ExpectNone();
}

TEST_F(StoryScriptsTest, TheCoveredWordOfAContinueTextIsItsLastWordAndOccursOnce) {
    for (const Script& s : scripts)
        for (std::size_t line = 1; line <= s.Lines(); ++line) {
            if (s.Cell(line, "Typ") != "weiter")
                continue;
            for (const char* suffix : {"", "_EN"}) {
                const std::string word = s.Cell(line, std::string("Einschub") + suffix);
                // No covered word means nothing to find in this language. A word given only in the
                // plain column is reported by BothLanguagesAreComplete.
                if (word.empty())
                    continue;
                const std::vector<std::string> words = Words(s.Cell(line, std::string("Text") + suffix));
                // The test for an empty list has to come first, as back() may not be called on an
                // empty vector.
                if (words.empty() || words.back() != word)
                    Problem(s, line, "the covered word \"" + word + "\" is not the text's last word");
                // Whole words are compared with their case, so in "Ja oder ja Ja" the word "Ja"
                // counts twice and is reported. A count of 0 needs no message here, because the
                // check above has already failed.
                if (std::count(words.begin(), words.end(), word) > 1)
                    Problem(s, line, "the covered word \"" + word + "\" occurs more than once");
            }
        }
    ExpectNone();
}

TEST_F(StoryScriptsTest, NoKeywordHidesAKeywordTheGameTestsBySubstring) {
    for (const Script& s : scripts)
        for (std::size_t line = 1; line <= s.Lines(); ++line) {
            const std::string typ = s.Cell(line, "Typ");
            // Only these two Typs are looked at as storing a keyword. On a "verzweigung" line the
            // same columns hold the keywords it branches on.
            if (typ != "entscheidung" && typ != "entscheidunginvertiert")
                continue;
            for (const char* column : {"Variable1", "Variable2"}) {
                const std::string keyword = s.Cell(line, column);
                // A keyword may equal a fixed one but not contain it: "pizzaofen" would also
                // answer a substring test for "pizza". The names in kTitles are exempt from the
                // whole list, not only from "space".
                for (const std::string& fixed : kFixed)
                    if (keyword != fixed && !kTitles.count(keyword) && keyword.find(fixed) != std::string::npos)
                        Problem(s, line, "the keyword \"" + keyword + "\" contains \"" + fixed +
                                             "\", which the game tests as a plain substring");
            }
        }
    ExpectNone();
}

TEST_F(StoryScriptsTest, TheLinesTheInterpreterFixesHoldWhatItExpects) {
    if (const Script* k1 = Find(scripts, "Kapitel01")) {
        // Resuming at 195 starts the chapter again: a page turns just before it.
        ASSERT_GE(k1->Lines(), 195u);
        // The assertion on the length comes first because Cell does not check its line. A page
        // turn stores the line it leads to, so 195 is where a reader who stops here resumes.
        EXPECT_EQ(k1->Cell(194, "Folgetext"), "195");
        EXPECT_EQ(k1->Cell(194, "Weiter"), "pause");
    }
    if (const Script* k3 = Find(scripts, "Kapitel03")) {
        ASSERT_GE(k3->Lines(), 56u);
        EXPECT_EQ(k3->Cell(1, "Typ"), "kapitel") << "line 1 starts the chapter that decides the game";
        EXPECT_EQ(k3->Cell(56, "Typ"), "standard") << "line 56 removes the theme keywords before they are chosen";
        // The theme is chosen after line 56, and only there.
        for (std::size_t line = 1; line <= k3->Lines(); ++line)
            for (const char* column : {"Variable1", "Variable2"}) {
                const std::string keyword = k3->Cell(line, column);
                const std::string typ = k3->Cell(line, "Typ");
                // rfind from position 0 matches only at the start of the text, so this takes in
                // both "entscheidung" and "entscheidunginvertiert".
                if ((keyword == "ananas" || keyword == "pizza") && typ.rfind("entscheidung", 0) == 0) {
                    EXPECT_GT(line, 56u) << "Kapitel03 line " << line << " stores " << keyword;
                }
            }
        std::set<std::string> boards;
        for (std::size_t line = 1; line <= k3->Lines(); ++line)
            if (k3->Cell(line, "Typ") == "zeichenbrett")
                boards.insert(k3->Cell(line, "Text"));
        // The sets must be equal, so an extra board fails just as a missing one does. A board that
        // stands on several lines counts once.
        EXPECT_EQ(boards, (std::set<std::string>{"ufo.png", "projektil.png", "tanne.png", "eichhorn.png"}));
    }
    // Every chapter that has a next one names a script that exists.
    for (const Script& s : scripts)
        for (std::size_t line = 1; line <= s.Lines(); ++line)
            if (s.Cell(line, "Typ") == "kapitelende" && !Find(scripts, s.Cell(line, "Text")))
                Problem(s, line, "the chapter end leads to \"" + s.Cell(line, "Text") + "\", which does not exist");
    // The chapter ends are reported only through the list, so this call is needed besides the
    // EXPECT checks above. A failed ASSERT further up leaves the test before it gets here.
    ExpectNone();
}

} // namespace
} // namespace kap
