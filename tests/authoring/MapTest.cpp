// kapitel map: the graph a script makes, and its picture through Graphviz.
#include "app/App.h"
#include "authoring/StoryMap.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kap::authoring {
namespace {

// A small chapter: a run, a decision whose answers meet again, an unreachable line, an ending.
const char* kScript =
    "Typ;Text;Text_EN;Folgetext;Folgetext1;Folgetext2;Variable1;Variable2;Entscheidung1;Entscheidung1_EN;"
    "Entscheidung2;Entscheidung2_EN\n"
    "kapitel;Probe;Test;2;;;;;;;;\n"
    "standard;Es regnet.;It rains.;3;;;;;;;;\n"
    "standard;Du gehst los.;You go.;4;;;;;;;;\n"
    "entscheidung;Links oder rechts?;Left or right?;;5;6;links;rechts;Links;Left;Rechts;Right\n"
    "standard;Links ist es trocken.;Dry on the left.;7;;;;;;;;\n"
    "standard;Rechts ist eine Pfütze.;A puddle on the right.;7;;;;;;;;\n"
    "kapitelende;Kapitel01;Kapitel01;;;;;;;;;\n"
    "standard;Vergessen.;Forgotten.;7;;;;;;;;\n";

class MapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameClasses(); }
    // The script is parsed from memory; "Probe00.csv" is only a name and no such file is read.
    // `english` selects the language of the labels.
    std::string Dot(bool english = false) {
        Content content({});
        ScriptFile s = ParseScriptText("Probe00", "Probe00.csv", kScript);
        return StoryMapDot(s, BuildScriptGraph(s, content), MapOptions{english});
    }
};

// Nodes are named after the first story line they hold, and the header is not counted: the title
// is L1.
TEST_F(MapTest, RunsAreBoxesAndAnswersAreLabelledArrows) {
    const std::string dot = Dot();
    // Lines 2 and 3 follow one another: one box; the title and the decision stand alone.
    EXPECT_NE(dot.find("L1 [label=\"1  title: Probe\""), std::string::npos) << dot;
    // In Graphviz \l ends a line and aligns it left, while \n centres it, so the texts of a run
    // read as a left-aligned list.
    EXPECT_NE(dot.find("L2 [label=\"2–3\\lEs regnet.\\lDu gehst los.\\l\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("L4 [label=\"4  decision\\nLinks oder rechts?\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("L4 -> L5 [label=\" Links \"]"), std::string::npos) << dot;
    EXPECT_NE(dot.find("L4 -> L6 [label=\" Rechts \"]"), std::string::npos) << dot;
    EXPECT_NE(dot.find("7  chapter end\\n→ Kapitel01"), std::string::npos) << dot;
    // Nothing leads to line 8: it is drawn grey and dashed.
    const auto grey = dot.find("L8 [label=");
    // Has to stop the test here: substr from npos would throw.
    ASSERT_NE(grey, std::string::npos);
    // Cut at the line's end, so that a dashed node elsewhere in the picture cannot satisfy the
    // check.
    EXPECT_NE(dot.substr(grey, dot.find('\n', grey) - grey).find("dashed"), std::string::npos) << dot;
    EXPECT_NE(Dot(true).find("L4 [label=\"4  decision\\nLeft or right?\""), std::string::npos);
}

// Needs Graphviz's dot program on the machine, since the picture is really drawn.
TEST_F(MapTest, GraphvizDrawsTheMapOfThePrologue) {
    test::TempFolder folder;
    Content content({});
    // The script is reached through a pointer got from `content`, so `content` stays alive for the
    // whole test.
    const ScriptFile* s = content.Script("Kapitel00");
    ASSERT_NE(s, nullptr);
    const std::string svg = (folder / "Kapitel00.svg").string();
    std::string error;
    ASSERT_TRUE(RenderDot(StoryMapDot(*s, BuildScriptGraph(*s, content), {}), "svg", svg, error)) << error;
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
    EXPECT_NE(text.str().find("the reader types NAME"), std::string::npos);
    // The graph's brace is never closed, so dot must refuse it. This comes last because it names
    // the same output file, which has been read by then.
    EXPECT_FALSE(RenderDot("digraph {", "svg", svg, error));
    EXPECT_NE(error.find("dot failed"), std::string::npos) << error;
}

} // namespace
} // namespace kap::authoring
