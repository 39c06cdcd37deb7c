/*
 * Works out, without running the story, where each line of a script can lead and which keywords it
 * tests, stores or removes. BuildScriptGraph makes one node per story line, picks its edges by Typ
 * and adds what the element's template does by itself. It then gathers the entries, the lines
 * where reading may begin or be resumed. Reachable walks from those entries along the edges that
 * stay in the script. An edge with an empty script name stays inside; a named one leads to a line
 * of that other script.
 */
#include "authoring/StoryGraph.h"

#include "engine/ui/Utf8.h"
#include "story/CSVReader.h"
#include "story/StoryDesign.h"

#include <algorithm>
#include <deque>

namespace kap::authoring {

namespace {

namespace SD = StoryDesign;

// BuildScriptGraph asks for no template for a Typ in this set. A control Typ missing here would be
// treated as an element and looked up under "UI/".
const std::set<std::string>& ControlTyps() {
    static const std::set<std::string> typs = {
        "verzweigung", "timing", "ZeigeDieStory", "BeendeDasSpiel", "kapitel", "kapitelohnepling",
        "kapitelergebnis", "kapitelende", "zukunft", "ende", "atmostart", "atmoende", "blackout",
        "blackoutende", "farbwechsel", "zeichenbrett", "aufnahme", "zufall", "level", "prototype",
        "hauptmenu", "zumintro", "zummenu", "bewertungen", "feuerwerk", "tafelbild", "ergebnis"};
    return typs;
}

// Gives 0 for a cell that is missing, empty or not a number. Line numbers start at 1, so 0 can
// stand for "no target", and BuildScriptGraph makes no edge from it.
int Target(const ScriptFile& s, int line, const std::string& column) {
    std::string text = s.Cell(line, column);
    if (text.empty())
        return 0;
    return CSVReader::ParseInt32(text).value_or(0);
}

std::string Label(std::string text, std::size_t max = 60) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Near the end of the text compare looks at fewer than four characters and so cannot
        // match. The three skipped here and the loop's own step pass the whole tag: "a<br>b"
        // becomes "a b".
        if (text.compare(i, 4, "<br>") == 0) {
            out += ' ';
            i += 3;
        } else if (text[i] == '\n' || text[i] == '\r') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return Utf8::Shortened(out, max);
}

} // namespace

bool IsControlTyp(const std::string& typ) { return ControlTyps().count(typ) != 0; }

// Each Typ here is also in ControlTyps, so an instant line is a control line, but not the other
// way round. Names are compared exactly, capitals included.
bool IsInstantTyp(const std::string& typ) {
    static const std::set<std::string> typs = {"verzweigung", "timing", "ZeigeDieStory", "BeendeDasSpiel",
                                               "kapitelergebnis", "ende", "atmostart", "atmoende",
                                               "blackout", "blackoutende", "farbwechsel"};
    return typs.count(typ) != 0;
}

// Only "weiter" and "einschub" have a template per language: a "weiter" line with Prefabname
// "Karte" gives "UI/weiter/Karte", or "UI/weiter/KarteEN" in English. For every other Typ the flag
// changes nothing.
std::string TemplateOf(const ScriptFile& script, int line, bool english) {
    const std::string typ = script.Typ(line);
    if (typ == "weiter" || typ == "einschub")
        return "UI/" + typ + "/" + script.Cell(line, "Prefabname") + (english ? "EN" : "");
    if (typ == "artikel")
        return "UI/artikel/" + script.Cell(line, "Prefabname");
    return "UI/" + typ;
}

// Breadth-first search over the lines; the result is indexed by story line number, like lines
// itself.
std::vector<bool> ScriptGraph::Reachable() const {
    std::vector<bool> seen(lines.size(), false);
    std::deque<int> todo;
    for (int e : entries)
        if (Exists(e) && !seen[static_cast<std::size_t>(e)]) {
            // Marked when queued rather than when taken out, so a line enters the queue at most
            // once and loops in the story come to an end.
            seen[static_cast<std::size_t>(e)] = true;
            todo.push_back(e);
        }
    while (!todo.empty()) {
        const int l = todo.front();
        todo.pop_front();
        // Edges into a named script are passed over, because their line number counts in that
        // script and would mark an unrelated line here.
        for (const Edge& edge : (*this)[l].edges)
            if (edge.script.empty() && Exists(edge.line) && !seen[static_cast<std::size_t>(edge.line)]) {
                seen[static_cast<std::size_t>(edge.line)] = true;
                todo.push_back(edge.line);
            }
    }
    return seen;
}

ScriptGraph BuildScriptGraph(const ScriptFile& s, Content& content) {
    ScriptGraph g;
    g.script = s.name;
    // One more than the line count, so that story line N sits at index N; entry 0 stays a default
    // node.
    g.lines.resize(static_cast<std::size_t>(s.LineCount()) + 1);
    const int count = s.LineCount();
    // The fixed line numbers from StoryDesign may lie beyond the end of a short script, so they
    // are checked with this before they are used as exits or entries.
    auto exists = [&](int line) { return line >= 1 && line <= count; };
    bool hasRecorder = false, hasBranches = false;

    for (int l = 1; l <= count; ++l) {
        LineNode& n = g.lines[static_cast<std::size_t>(l)];
        n.typ = s.Typ(l);
        n.control = IsControlTyp(n.typ);
        n.instant = IsInstantTyp(n.typ);
        n.text = Label(s.Cell(l, "Text"));
        // Drops an edge within this script whose line is 0 or less, which is how empty target
        // cells vanish. Whether the line lies within the script is not checked here.
        auto add = [&](Step step, int line, std::string label = {}, std::string script = {}) {
            if (!script.empty() || line > 0)
                n.edges.push_back({step, line, std::move(script), std::move(label)});
        };
        auto next = [&] { add(Step::Next, Target(s, l, "Folgetext")); };
        const std::string& t = n.typ;
        if (t == "zeit")
            n.minutes = CSVReader::ParseInt32(s.Cell(l, "Einschub")).value_or(0);

        if (t == "verzweigung" || t == "gamespeichern") {
            hasBranches = true;
            const std::string v2 = s.Cell(l, "Variable2"), v3 = s.Cell(l, "Variable3");
            for (int k = 1; k <= 3; ++k) {
                const std::string v = s.Cell(l, "Variable" + std::to_string(k));
                // An empty keyword is held whenever any keyword is; that matters only where
                // its branch leads elsewhere than the first one, where every branch ends up
                // when nothing is held.
                const int to = Target(s, l, "Folgetext" + std::to_string(k));
                // With Folgetext1 at 10, an empty Variable2 sets the flag if Folgetext2 is 20, but
                // not if it is 10 or blank.
                if (!v.empty())
                    n.tests.push_back(v);
                else if (k > 1 && to != 0 && to != Target(s, l, "Folgetext1"))
                    n.testsAnyKeyword = true;
            }
            // Added whatever the cells say, since each branch line also looks for the exit
            // keywords.
            for (auto w : SD::kBranchExitWords)
                n.tests.emplace_back(w);
            // "beenden" in Variable2 takes over the whole line: its one edge goes to the give-up
            // line, and the Folgetext cells are ignored.
            if (v2 == "beenden") {
                add(Step::Branch, SD::kGiveUpLine, "beenden");
            } else {
                // "einreichen" in Variable3 likewise replaces the three branches, but the exit to
                // the give-up line is still added below.
                if (v3 == "einreichen")
                    add(Step::Branch, SD::kSubmitLine, "einreichen");
                else
                    for (int k = 1; k <= 3; ++k) {
                        const std::string v = s.Cell(l, "Variable" + std::to_string(k));
                        // A branch that shares the first one's target gets no edge of its own:
                        // targets 10, 20 and 10 give two edges, to 10 and 20.
                        const int to = Target(s, l, "Folgetext" + std::to_string(k));
                        if (to > 0 && (k == 1 || to != Target(s, l, "Folgetext1")))
                            add(Step::Branch, to, v.empty() ? "any keyword" : v);
                    }
                // Once the reader holds an exit keyword, every branch leads there.
                if (exists(SD::kGiveUpLine))
                    add(Step::Exit, SD::kGiveUpLine, "beenden");
                // Left out when Variable3 is "einreichen", because the branch edge to that line
                // already exists.
                if (v3 != "einreichen" && exists(SD::kSubmitLine))
                    add(Step::Exit, SD::kSubmitLine, "einreichen");
            }
            if (t == "gamespeichern")
                n.text = Label(s.Cell(l, "Text"));
        } else if (t == "timing") {
            n.testsTime = true;
            add(Step::Time, Target(s, l, "Folgetext1"), "story time up to " + std::to_string(SD::kStoryTimeLimit));
            add(Step::Time, Target(s, l, "Folgetext2"), "over " + std::to_string(SD::kStoryTimeLimit));
        } else if (t == "ZeigeDieStory") {
            // The targets and words of this Typ are fixed in StoryDesign; no Folgetext cell is
            // read for them.
            for (auto w : SD::kVariantWords)
                n.anywhere.emplace_back(w);
            add(Step::Variant, SD::kVariantAttack, "angriff");
            add(Step::Variant, SD::kVariantAttackPineapple, "angriff, ananas");
            add(Step::Variant, SD::kVariantAttackPizza, "angriff, pizza");
            add(Step::Variant, SD::kVariantPlain, "no angriff");
            add(Step::Variant, SD::kVariantPineapple, "ananas");
            add(Step::Variant, SD::kVariantPizza, "pizza");
        } else if (t == "BeendeDasSpiel") {
            n.testsTime = true;
            for (auto w : SD::kEndingWords)
                n.anywhere.emplace_back(w);
            const std::pair<int, const char*> endings[] = {
                {SD::kEndingLateSpaceMoney, "late: space, geld"}, {SD::kEndingLateSpaceStory, "late: space, story"},
                {SD::kEndingLateTreeMoney, "late: baum, geld"},   {SD::kEndingLateTreeStory, "late: baum, story"},
                {SD::kEndingNextYear, "next year"},               {SD::kEndingSpaceMoney, "space, geld"},
                {SD::kEndingSpaceStory, "space, story"},          {SD::kEndingTreeMoney, "baum, geld"},
                {SD::kEndingTreeStory, "baum, story"},            {SD::kEndingStolen, "cooleidee: stolen"},
                {SD::kEndingProven, "cooleidee: proven"}};
            // Each ending gets an edge, and its label names the condition. The graph does not work
            // out which of them a given reading would reach.
            for (auto& [line, label] : endings)
                add(Step::Ending, line, label);
        } else if (t == "kapitelende") {
            n.stop = Stop::ChapterEnd;
            // The English script gets a separate edge only if it is named and differs from the
            // German one; otherwise one edge serves both languages.
            const std::string de = s.Cell(l, "Text"), en = s.Cell(l, "Text_EN");
            add(Step::Script, 1, "next chapter", de);
            if (!en.empty() && en != de)
                add(Step::Script, 1, "next chapter (English)", en);
        } else if (t == "zukunft") {
            n.stop = Stop::Finished;
            const std::string de = s.Cell(l, "Text"), en = s.Cell(l, "Text_EN");
            add(Step::Script, 1, "the finished slot goes on", de);
            if (!en.empty() && en != de)
                add(Step::Script, 1, "the finished slot goes on (English)", en);
        } else if (t == "prototype") {
            n.stop = Stop::Game;
            // Names the final script even if this is that script, so Reachable does not follow the
            // edge. The return line is therefore among the final script's entries below.
            add(Step::Script, SD::kPrototypeReturnLine, "back from the game", std::string(SD::kFinalScript));
        } else if (t == "level") {
            // This Typ and the ones down to "ergebnis" get a stop and no edge, so no path leads on
            // from them within the graph.
            n.stop = Stop::Game;
        } else if (t == "hauptmenu") {
            n.stop = Stop::Menu;
        } else if (t == "zumintro" || t == "zummenu" || t == "bewertungen") {
            n.stop = Stop::Panel;
        } else if (t == "feuerwerk" || t == "tafelbild" || t == "ergebnis") {
            n.stop = Stop::Halt;
        } else if (t == "aufnahme") {
            hasRecorder = true;
            // Both answers to the permission question become edges: granted goes on at Folgetext,
            // refused at a line fixed in StoryDesign.
            add(Step::Next, Target(s, l, "Folgetext"), "microphone allowed");
            add(Step::NoMicrophone, SD::kNoMicrophoneLine, "microphone refused");
        } else if (t == "zufall") {
            next();
            // The roulette forgets the words it gave before and stores the one it stops at.
            for (const std::string& w : content.RandomWords()) {
                // Any of the words may be the one stored and any may be lost, so each is listed
                // both as written and as removed.
                n.writes.push_back(w);
                n.kills.push_back(w);
            }
        } else if (t == "zeichenbrett") {
            next();
            // For this Typ the "Einschub" cell holds a line to resume at. No edge of this node
            // leads there, so it is made an entry for Reachable to start from.
            const int resume = Target(s, l, "Einschub");
            if (exists(resume))
                g.entries.insert(resume);
        } else if (t == "entscheidung" || t == "entscheidunginvertiert") {
            for (int k = 1; k <= 2; ++k) {
                const std::string kk = std::to_string(k);
                add(Step::Answer, Target(s, l, "Folgetext" + kk), Label(s.Cell(l, "Entscheidung" + kk), 40));
                // The node stands for either answer, so both keywords appear among the writes and
                // among the kills; an empty Variable cell adds nothing.
                if (std::string v = s.Cell(l, "Variable" + kk); !v.empty()) {
                    n.writes.push_back(v);
                    n.kills.push_back(v);
                }
            }
        } else {
            // Every other line goes on at its "Folgetext": the instant control lines, chapter
            // titles, and the elements once they are done.
            next();
        }

        // The German and English templates may differ, so the facts of both are merged into the
        // one node. A word found in both is listed twice.
        if (!n.control && !t.empty())
            for (bool english : {false, true}) {
                const TemplateFacts& facts = content.Template(TemplateOf(s, l, english));
                // A jump to a line the node already leads to adds no second edge, which also
                // covers the same jump found in both languages.
                for (int jump : facts.jumps)
                    if (std::none_of(n.edges.begin(), n.edges.end(), [&](const Edge& e) { return e.line == jump && e.script.empty(); }))
                        add(Step::Jump, jump, "the element goes on here");
                for (const std::string& w : facts.writes)
                    n.writes.push_back(w);
                for (const std::string& w : facts.removes)
                    n.kills.push_back(w);
            }
        // Besides the fixed line number the Typ is tested, so the rule does not apply if another
        // kind of line stands there.
        if (s.name == SD::kThemeScript && l == SD::kThemeResetLine && t == "standard")
            for (const char* w : {"ananas", "pizza"}) {
                n.writes.push_back(w);
                n.kills.push_back(w);
            }
    }

    // Starting the theme script counts the wall and forgets the toppings.
    if (s.name == SD::kThemeScript && count >= SD::kThemeStartLine) {
        // The start line was already filled by the loop, so writes and kills are extended here.
        // Nothing above touches sets, so it can simply be assigned.
        LineNode& first = g.lines[static_cast<std::size_t>(SD::kThemeStartLine)];
        first.countsGames = true;
        for (const char* w : {"space", "baum", "ananas", "pizza"})
            first.writes.push_back(w);
        first.sets = {"space", "baum"};
        first.kills.insert(first.kills.end(), {"ananas", "pizza"});
    }

    g.entries.insert(1);
    if (hasRecorder && exists(SD::kNoMicrophoneLine))
        g.entries.insert(SD::kNoMicrophoneLine);
    // Holding an exit keyword sends the reader to these lines from any branch line, so they count
    // as ways in as soon as the script has one.
    if (hasBranches)
        for (int l : {SD::kGiveUpLine, SD::kSubmitLine})
            if (exists(l))
                g.entries.insert(l);
    // The final script is entered at fixed lines: the return from the game, the story variants and
    // the endings. They count as entries even if no edge reaches them, and those beyond the
    // script's end are left out.
    if (s.name == SD::kFinalScript)
        for (int l : {SD::kPrototypeReturnLine, SD::kVariantAttack, SD::kVariantAttackPineapple, SD::kVariantAttackPizza,
                      SD::kVariantPlain, SD::kVariantPineapple, SD::kVariantPizza, SD::kEndingLateSpaceMoney,
                      SD::kEndingLateSpaceStory, SD::kEndingLateTreeMoney, SD::kEndingLateTreeStory,
                      SD::kEndingNextYear, SD::kEndingSpaceMoney, SD::kEndingSpaceStory, SD::kEndingTreeMoney,
                      SD::kEndingTreeStory, SD::kEndingStolen, SD::kEndingProven})
            if (exists(l))
                g.entries.insert(l);
    return g;
}

} // namespace kap::authoring
