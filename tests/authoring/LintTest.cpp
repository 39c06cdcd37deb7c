// kapitel lint on a fixture folder with one script per kind of fault, each finding at its file
// line, and on the shipped content, which must be clean.
#include "app/App.h"
#include "authoring/Lint.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace kap::authoring {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(KAPITEL_TEST_FIXTURES) / "authoring" / "lint";

struct Finding {
    int fileLine;
    Severity severity;
    std::string says;  // a piece of the message
};

struct Case {
    const char* script;
    std::vector<Finding> findings;  // all of them, in file order
};

std::string Describe(const LintReport& r) {
    std::string s = FormatDiagnostics(r);
    return s.empty() ? "(nothing)" : s;
}

class LintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameClasses(); }
};

TEST_F(LintTest, EachKindOfFaultIsFoundAtItsLine) {
    constexpr Severity E = Severity::Error, W = Severity::Warning;
    const Case cases[] = {
        {"UnbekannterTyp", {{3, E, "unknown Typ \"standart\""}}},
        {"FolgetextLeer", {{3, E, "Folgetext is empty"}, {4, W, "no line, answer or branch leads to this line"}}},
        {"FolgetextNull", {{3, E, "Folgetext is 0"}, {4, W, "no line, answer or branch leads"}}},
        // The decision is story line 2 but file line 4: a skipped row stands before it.
        {"FolgetextHinterDemEnde", {{4, E, "line 2 (entscheidung): Folgetext2 (answer 2) 9 lies past the end"}}},
        {"KeineZahl",
         {{2, E, "Verzoegerung \"1,5\" must be a number"},
          {3, E, "Einschub \"zehn\" must be a whole number"},
          {4, E, "Text \"drei\" must be a whole number"}}},
        {"VorlageFehlt", {{3, E, "no template \"UI/weiter/NurEN\" for Prefabname \"Nur\" (English)"}}},
        {"VorlageOhneVerhalten",
         {{3, E, "\"UI/einschub/Ohne\" has no insert text"}, {3, E, "\"UI/einschub/OhneEN\" has no insert text"}}},
        {"TonFehlt", {{2, E, "no sound \"fx/klingeling\""}}},
        {"EnglischLeer", {{3, E, "Text_EN is empty where Text is filled"}}},
        {"UhrzeitVerschieden", {{3, E, "Einschub \"30\" and Einschub_EN \"20\" differ"}}},
        {"Steuerkreis", {{3, E, "control lines 2, 3 can lead into one another in a cycle"}}},
        {"Unerreichbar", {{3, W, "no line, answer or branch leads to this line"}}},
        {"Abgeschnitten", {{3, E, "the line has 4 cells, the header 31: it is cut short"}}},
        {"SpalteFehlt", {{1, E, "no column \"Sound1\""}, {1, E, "no column \"Sound2\""}}},
        {"AufnahmeOhne186", {{3, E, "refuses the microphone goes on at line 186, which the script lacks"}}},
        {"WortNichtImText", {{2, W, "the covered word \"Wort\" is not in the text"}}},
        {"Kapitel03", {{57, E, "line 56 (weiter): this line must be a standard text"}}},
    };
    Content content({kFixtures});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const LintReport r = LintScripts(content, {c.script});
        ASSERT_EQ(r.diagnostics.size(), c.findings.size()) << Describe(r);
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            const Diagnostic& d = r.diagnostics[i];
            EXPECT_EQ(d.fileLine, c.findings[i].fileLine) << d.message;
            EXPECT_EQ(d.severity, c.findings[i].severity) << d.message;
            EXPECT_NE(d.message.find(c.findings[i].says), std::string::npos) << d.message;
        }
    }
}

// Kapitel05 carries the interpreter's fixed lines: every ending, every story variant and the
// return from the prototype game.
TEST_F(LintTest, TheLastChapterMustHoldTheFixedLines) {
    Content content({kFixtures});
    const LintReport r = LintScripts(content, {"Kapitel05"});
    std::set<std::string> missing;
    for (const Diagnostic& d : r.diagnostics) {
        EXPECT_EQ(d.severity, Severity::Error) << d.message;
        EXPECT_EQ(d.fileLine, 1) << d.message;
        missing.insert(d.message.substr(0, d.message.find(' ', 5)));
    }
    EXPECT_EQ(r.Errors(), 11 + 6 + 1) << Describe(r);
    for (const char* line : {"line 639", "line 680", "line 256", "line 273", "line 249"})
        EXPECT_TRUE(missing.count(line)) << line << " not reported\n" << Describe(r);
}

TEST_F(LintTest, TheFormatsAreForEditorsAndForTools) {
    Content content({kFixtures});
    const LintReport r = LintScripts(content, {"TonFehlt", "Nirgends"});
    const std::string text = FormatDiagnostics(r);
    EXPECT_NE(text.find("TonFehlt.csv:2: error: line 1 (standard): Ton: no sound"), std::string::npos) << text;
    EXPECT_NE(text.find("Nirgends.csv:1: error: no script \"Nirgends\""), std::string::npos) << text;
    const std::string json = DiagnosticsJson(r);
    EXPECT_NE(json.find("\"errors\": 2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"fileLine\": 2"), std::string::npos) << json;
}

// Whatever story is shipped checks out: no error and no warning. A chapter end into a chapter not
// written yet is a note.
TEST_F(LintTest, TheShippedContentIsClean) {
    Content content({});
    const std::vector<std::string> scripts = content.DefaultScripts();
    ASSERT_FALSE(scripts.empty());
    const LintReport r = LintScripts(content, scripts);
    EXPECT_EQ(r.Errors() + r.Warnings(), 0) << Describe(r);
}

} // namespace
} // namespace kap::authoring
