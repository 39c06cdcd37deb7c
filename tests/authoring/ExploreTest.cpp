// kapitel explore: small scripts whose lines, ends and faults are known, the state merging on a
// long script, and the shipped story walked through.
#include "app/App.h"
#include "authoring/Explorer.h"
#include "support/Sanitized.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace kap::authoring {
namespace {

const char* kColumns[] = {"Typ", "Text", "Text_EN", "Folgetext", "Folgetext1", "Folgetext2", "Folgetext3", "Variable1",
                          "Variable2", "Variable3", "Variable4", "Antwort1", "Antwort1_EN", "Antwort2", "Antwort2_EN",
                          "Antwort3", "Antwort3_EN", "Antwort4", "Antwort4_EN", "Entscheidung1", "Entscheidung1_EN",
                          "Entscheidung2", "Entscheidung2_EN", "Sound1", "Sound2", "Einschub", "Einschub_EN",
                          "Weiter", "Ton", "Verzoegerung", "Prefabname"};

using Line = std::map<std::string, std::string>;

// One script line; the English cells repeat the German ones.
std::string Row(Line cells) {
    for (const char* c : {"Text", "Entscheidung1", "Entscheidung2", "Einschub"})
        if (cells.count(c))
            cells[std::string(c) + "_EN"] = cells[c];
    std::string row;
    for (const char* c : kColumns)
        row += (row.empty() ? "" : ";") + cells[c];
    return row + "\n";
}

Line Text(const std::string& text, int next) { return {{"Typ", "standard"}, {"Text", text}, {"Folgetext", std::to_string(next)}}; }

Line Decision(const std::string& question, int to1, int to2, const std::string& word1, const std::string& word2) {
    return {{"Typ", "entscheidung"}, {"Text", question}, {"Folgetext1", std::to_string(to1)}, {"Folgetext2", std::to_string(to2)},
            {"Variable1", word1}, {"Variable2", word2}, {"Entscheidung1", "Ja " + word1}, {"Entscheidung2", "Nein " + word2}};
}

// Goes to `held` when the word is held, else (with another keyword held) to `otherwise`.
Line Branch(const std::string& word, int held, int otherwise) {
    return {{"Typ", "verzweigung"}, {"Folgetext1", std::to_string(held)}, {"Folgetext2", std::to_string(otherwise)},
            {"Variable1", word}};
}

Line ChapterEnd(const std::string& next) {
    return {{"Typ", "kapitelende"}, {"Text", next}, {"Einschub", "Geschafft!"}, {"Weiter", "Kapitel Probe"}};
}

class ExploreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameClasses(); }

    // Writes the script (lines numbered from 1) into the test's content folder.
    void Script(const std::string& name, const std::vector<Line>& lines) {
        std::filesystem::create_directories(folder_ / "csv");
        std::ofstream out(folder_ / "csv" / (name + ".csv"), std::ios::binary);
        std::string header;
        for (const char* c : kColumns)
            header += (header.empty() ? "" : ";") + std::string(c);
        out << header << "\n";
        for (const Line& l : lines)
            out << Row(l);
    }

    ExploreReport Walk(std::vector<std::string> scripts) {
        ExploreOptions o;
        o.contentDirs = {folder_.Path()};
        o.scripts = std::move(scripts);
        o.patience = 5;
        o.frameSeconds = 0.1f;
        o.jobs = 2;
        ExploreReport r = Explore(o);
        EXPECT_EQ(r.setupError, "");
        return r;
    }

    test::TempFolder folder_;
};

std::string Describe(const ExploreReport& r) { return FormatExploreReport(r); }

const ExploreFinding* Find(const ExploreReport& r, ExploreFinding::Kind kind) {
    for (const ExploreFinding& f : r.findings)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

std::string Path(const ExploreFinding* f) {
    std::string s;
    if (f)
        for (const std::string& p : f->path)
            s += (s.empty() ? "" : " / ") + p;
    return s;
}

// A decision that comes round again, a chapter end, a halt with nothing to tap, two texts that
// lead to each other, and a line nothing leads to.
TEST_F(ExploreTest, FindsTheEndsTheFaultsAndTheLinesNeverReached) {
    Script("Probe01", {
        {{"Typ", "kapitel"}, {"Text", "Probe"}, {"Folgetext", "2"}},  // 1
        Text("Es regnet.", 3),                                        // 2
        Decision("Links?", 4, 6, "links", "rechts"),                  // 3
        Text("Links ist es trocken.", 5),                             // 4
        ChapterEnd("Probe02"),                                        // 5: not walked
        Decision("Noch einmal?", 3, 7, "nochmal", "weiter"),          // 6: back to 3
        Decision("Feuerwerk?", 8, 9, "feuer", "kreis"),               // 7
        {{"Typ", "feuerwerk"}},                                       // 8: stops the story
        Text("Im Kreis.", 10),                                        // 9
        Text("Und wieder.", 9),                                       // 10
        Text("Vergessen.", 5),                                        // 11: unreachable
    });
    const ExploreReport r = Walk({"Probe01"});
    ASSERT_EQ(r.coverage.size(), 1u);
    EXPECT_EQ(r.coverage[0].lines, 11);
    EXPECT_EQ(r.coverage[0].unreached, std::vector<int>{11}) << Describe(r);
    EXPECT_FALSE(r.boundHit);

    const ExploreFinding* end = Find(r, ExploreFinding::Kind::ChapterEnd);
    ASSERT_NE(end, nullptr) << Describe(r);
    EXPECT_EQ(end->line, 5);
    EXPECT_EQ(end->detail, "Probe02");
    // The shortest way, though going round through line 6 arrives there too.
    EXPECT_EQ(Path(end), "Probe01:3 answer 1 \"Ja links\"");

    const ExploreFinding* stuck = Find(r, ExploreFinding::Kind::Stuck);
    ASSERT_NE(stuck, nullptr) << Describe(r);
    EXPECT_EQ(stuck->line, 8);
    EXPECT_EQ(Path(stuck), "Probe01:3 answer 2 \"Nein rechts\" / Probe01:6 answer 2 \"Nein weiter\" / "
                           "Probe01:7 answer 1 \"Ja feuer\"");

    const ExploreFinding* loop = Find(r, ExploreFinding::Kind::NeverEnds);
    ASSERT_NE(loop, nullptr) << Describe(r);
    EXPECT_TRUE(loop->line == 9 || loop->line == 10) << loop->line;
    EXPECT_EQ(Path(loop), "Probe01:3 answer 2 \"Nein rechts\" / Probe01:6 answer 2 \"Nein weiter\" / "
                          "Probe01:7 answer 2 \"Nein kreis\"");
    // Going round from 6 back to 3 is no fault: the way out is always there.
    EXPECT_EQ(r.Faults(), 2) << Describe(r);
    EXPECT_EQ(Find(r, ExploreFinding::Kind::Error), nullptr);
}

// Every choice leads back: the reader can never leave.
TEST_F(ExploreTest, ChoicesThatAllLeadBackNeverEnd) {
    Script("Probe01", {
        {{"Typ", "kapitel"}, {"Text", "Probe"}, {"Folgetext", "2"}},
        Decision("Tür?", 3, 4, "links", "rechts"),
        Text("Die Tür ist zu.", 2),
        Text("Auch zu.", 2),
        ChapterEnd("Probe02"),
    });
    const ExploreReport r = Walk({"Probe01"});
    const ExploreFinding* trap = Find(r, ExploreFinding::Kind::NeverEnds);
    ASSERT_NE(trap, nullptr) << Describe(r);
    EXPECT_EQ(trap->line, 2);
    EXPECT_EQ(Find(r, ExploreFinding::Kind::ChapterEnd), nullptr);
    EXPECT_EQ(r.coverage[0].unreached, std::vector<int>{5}) << Describe(r);
}

// Thirty decisions, each keyword tested once right after its decision: no later line can tell
// the ways apart, so each decision is one state, though 2^30 ways lead through. Only the first
// keyword, which the last branch tests again, keeps two kinds of state apart to the end.
TEST_F(ExploreTest, KeywordsNoLaterLineTestsDoNotMultiplyTheStates) {
    constexpr int kDecisions = 30;
    std::vector<Line> lines = {{{"Typ", "kapitel"}, {"Text", "Probe"}, {"Folgetext", "2"}}};
    for (int i = 0; i < kDecisions; ++i) {
        const int at = 2 + 4 * i;  // the decision, its branch, the two texts
        const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
        lines.push_back(Decision("Frage " + std::to_string(i), at + 1, at + 1, a, b));
        lines.push_back(Branch(a, at + 2, at + 3));
        lines.push_back(Text("Ja " + std::to_string(i), at + 4));
        lines.push_back(Text("Nein " + std::to_string(i), at + 4));
    }
    const int last = 2 + 4 * kDecisions;
    lines.push_back(Branch("a0", last + 1, last + 2));
    lines.push_back(ChapterEnd("ProbeA"));
    lines.push_back(ChapterEnd("ProbeB"));
    Script("Probe01", lines);

    const ExploreReport r = Walk({"Probe01"});
    EXPECT_TRUE(r.coverage[0].unreached.empty()) << Describe(r);
    EXPECT_EQ(r.Faults(), 0) << Describe(r);
    EXPECT_EQ(r.states, 1 + 2 * (kDecisions - 1)) << Describe(r);
    EXPECT_EQ(r.paths, std::pow(2.0, kDecisions));
    int ends = 0;
    for (const ExploreFinding& f : r.findings)
        ends += f.kind == ExploreFinding::Kind::ChapterEnd ? 1 : 0;
    EXPECT_EQ(ends, 2);
}

// Story time is kept only as far as the comparison ahead can tell it apart: 5 and 10 minutes
// both stay below the limit with or without the 240 that may follow, so they are one state.
TEST_F(ExploreTest, StoryTimesTheLimitCannotTellApartAreOneState) {
    auto clock = [](int minutes, int next) {
        return Line{{"Typ", "zeit"}, {"Text", "Später."}, {"Einschub", std::to_string(minutes)}, {"Folgetext", std::to_string(next)}};
    };
    Script("Probe01", {
        {{"Typ", "kapitel"}, {"Text", "Probe"}, {"Folgetext", "2"}},  // 1
        Decision("Kurz?", 3, 4, "kurz", "lang"),                      // 2
        clock(5, 5),                                                  // 3
        clock(10, 5),                                                 // 4
        Decision("Schlafen?", 6, 7, "schlafen", "wach"),              // 5
        clock(240, 7),                                                // 6
        {{"Typ", "timing"}, {"Folgetext1", "8"}, {"Folgetext2", "9"}},  // 7
        Text("Noch Zeit.", 10),                                       // 8
        Text("Zu spät.", 10),                                         // 9
        ChapterEnd("Probe02"),                                        // 10
    });
    const ExploreReport r = Walk({"Probe01"});
    EXPECT_TRUE(r.coverage[0].unreached.empty()) << Describe(r);
    EXPECT_EQ(r.Faults(), 0) << Describe(r);
    EXPECT_EQ(r.states, 2) << Describe(r);
}

// The story's first chapters, every choice merged only where nothing ahead can tell the ways
// apart: every line reached that can be, nothing stuck. The sanitizer build walks the prologue only.
TEST_F(ExploreTest, EveryLineOfTheFirstChaptersIsReached) {
    ExploreOptions o;
    o.scripts = {"Kapitel00", "Kapitel01", "Kapitel02"};
    if (test::UnderSanitizers())
        o.scripts = {"Kapitel00"};
    o.jobs = 2;
    o.frameSeconds = 0.1f;
    const ExploreReport r = Explore(o);
    ASSERT_EQ(r.setupError, "");
    EXPECT_FALSE(r.boundHit);
    for (const ScriptCoverage& c : r.coverage)
        EXPECT_EQ(c.unreached, std::vector<int>{}) << c.script << "\n" << Describe(r);
    EXPECT_EQ(r.Faults(), 0) << Describe(r);
    const ExploreFinding* end = Find(r, ExploreFinding::Kind::ChapterEnd);
    ASSERT_NE(end, nullptr) << Describe(r);
    EXPECT_EQ(end->detail, o.scripts.size() == 1 ? "Kapitel01" : "Kapitel03");
}

// The whole story with the merging looking one script ahead: every chapter is entered, endings
// are reached, and no way it walks gets stuck, fails or loops.
TEST_F(ExploreTest, TheWholeStoryHasNoWayThatGetsStuck) {
    if (test::UnderSanitizers())
        GTEST_SKIP() << "the first chapters stand for it in the sanitizer build";
    ExploreOptions o;
    o.horizon = 1;
    o.jobs = 2;
    o.frameSeconds = 0.1f;
    const ExploreReport r = Explore(o);
    ASSERT_EQ(r.setupError, "");
    EXPECT_FALSE(r.boundHit);
    EXPECT_EQ(r.Faults(), 0) << Describe(r);
    for (const ScriptCoverage& c : r.coverage) {
        if (c.script.starts_with("Kapitel")) {
            EXPECT_GT(c.reached, c.lines / 2) << Describe(r);
        }
    }
    int endings = 0;
    for (const ExploreFinding& f : r.findings)
        endings += f.kind == ExploreFinding::Kind::Finished ? 1 : 0;
    EXPECT_GE(endings, 3) << Describe(r);
}

}  // namespace
}  // namespace kap::authoring
