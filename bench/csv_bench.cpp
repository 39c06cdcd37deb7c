// Reading a story script: the reader's linear splitters against splitting with the two script
// expressions in std::regex and in PCRE2 (JIT), each followed by the same row building and cell
// typing (CSVReader::RowBuilder), on two generated 1,000-line, 20-column scripts. The *Split
// benchmarks time the splitting alone.

#include "story/CSVReader.h"

// pcre2.h needs the code unit width set before it is included. With 8, the plain pcre2_ names
// stand for the functions that work on bytes, which fits the char text of the scripts.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using kap::CSVReader;
using kap::StoryRow;
using Rows = std::vector<StoryRow>;
using Pieces = std::vector<std::string_view>;

// The two-character breaks come first, so "a\r\nb" gives two pieces. With the single characters
// first, it would give three, the middle one empty.
constexpr const char* kLinePattern = "\\r\\n|\\n\\r|\\n|\\r";
// A semicolon separates cells only if an even number of quotes follows it up to the end of the
// line. In a;"b;c" the first semicolon has two quotes after it and splits, the second has one and
// stays in its cell. The lookahead reads the rest of the line at each semicolon, so long lines
// cost more than their length suggests.
constexpr const char* kCellPattern = R"(;(?=(?:[^"]*"[^"]*")*(?![^"]*")))";

// Both scripts have 1,000 lines of twenty columns, kept to a few hundred characters a line so that
// std::regex's recursive matcher stays within the stack.
class ScriptGenerator {
public:
    explicit ScriptGenerator(std::uint32_t seed) : random_(seed) {}

    // Shaped like an authored chapter: long German and English texts, a line number to follow, and
    // the decision, answer and timing columns filled only on the lines that use them.
    std::string Story(int lines) {
        std::string script = "Typ;Text;Text_EN;Folgetext;Folgetext1;Folgetext2;Variable1;Variable2;"
                             "Antwort1;Antwort1_EN;Antwort2;Antwort2_EN;Entscheidung1;Entscheidung1_EN;"
                             "Entscheidung2;Entscheidung2_EN;Einschub;Weiter;Ton;Verzoegerung\r\n";
        // Repeated names serve as weights: "standard" comes up four times in ten, "weiter" twice,
        // the others once each. The draw below has to match the number of entries.
        static const char* const types[] = {"standard", "standard", "standard", "standard", "weiter",
                                            "weiter",   "entscheidung", "einschub", "zeit", "verzweigung"};
        for (int line = 1; line <= lines; ++line) {
            const std::string type = types[Below(10)];
            const bool decision = type == "entscheidung";
            // Cells not filled below stay empty but keep their separators, so a line has twenty
            // columns whatever its type. The indices follow the header above: 3 is Folgetext, 8 to
            // 15 the answers and decisions, 16 Einschub.
            std::vector<std::string> cells(20);
            cells[0] = type;
            cells[1] = Sentence(8 + Below(12), Below(8) == 0);
            cells[2] = Sentence(8 + Below(12), Below(8) == 0);
            cells[3] = std::to_string(line + 1);
            if (decision || type == "verzweigung") {
                cells[4] = std::to_string(Below(900));
                cells[5] = std::to_string(Below(900));
                cells[6] = Word();
                cells[7] = Word();
            }
            if (decision) {
                for (int k = 8; k < 16; ++k) {
                    cells[k] = Sentence(2 + Below(5), Below(4) == 0);
                }
            }
            if (type == "einschub") {
                cells[16] = Sentence(2 + Below(4), false);
            } else if (type == "zeit") {
                cells[16] = std::to_string(Below(300));
            }
            cells[17] = Below(5) == 0 ? "pause" : "";
            cells[18] = Below(10) == 0 ? "klick" : "";
            // The two draws are joined without padding: 1 and 7 give "1.7", and the largest value
            // is "2.99".
            cells[19] = Below(5) == 0 ? std::to_string(Below(3)) + "." + std::to_string(Below(100)) : "";
            // The last line ends in a break too, so splitting the script leaves an empty piece
            // after it. The row count checked in main includes that piece.
            script += Join(cells) + "\r\n";
        }
        return script;
    }

    // Every column a short text or number a third of the time or more: many small cells.
    std::string Dense(int lines) {
        std::string script = "Typ;Text;Text_EN;Folgetext;Folgetext1;Folgetext2;Folgetext3;Variable1;"
                             "Variable2;Variable3;Variable4;Antwort1;Antwort1_EN;Entscheidung1;"
                             "Entscheidung1_EN;Einschub;Weiter;Ton;Verzoegerung;Prefabname\r\n";
        static const char* const types[] = {"standard", "weiter", "entscheidung", "einschub",
                                            "verzweigung", "zeit", "auswahl"};
        for (int line = 1; line <= lines; ++line) {
            // The text is built before the call, so its random draws are used up even where the
            // cell stays empty.
            auto maybe = [&](const std::string& text) { return Below(3) == 0 ? text : std::string(); };
            std::vector<std::string> cells;
            // These cells are appended, not indexed, so their order has to follow the header.
            cells.push_back(types[Below(7)]);
            cells.push_back(Sentence(3 + Below(6), Below(3) == 0));
            cells.push_back(Sentence(3 + Below(6), Below(3) == 0));
            cells.push_back(std::to_string(line + 1));
            cells.push_back(maybe(std::to_string(Below(900))));
            cells.push_back(maybe(std::to_string(Below(900))));
            cells.push_back(maybe("\"" + std::to_string(Below(900)) + "\""));
            for (int k = 0; k < 4; ++k) {
                cells.push_back(maybe(Word()));
            }
            cells.push_back(maybe(Sentence(3 + Below(6), false)));
            cells.push_back(maybe(Sentence(3 + Below(6), false)));
            cells.push_back(maybe(Sentence(3 + Below(6), true)));
            cells.push_back(maybe(Sentence(3 + Below(6), true)));
            cells.push_back(maybe(std::to_string(Below(300))));
            cells.push_back(maybe("pause"));
            cells.push_back(maybe("klick"));
            cells.push_back(maybe(std::to_string(Below(4)) + "." + std::to_string(Below(100))));
            cells.push_back(maybe("Vorlage"));
            script += Join(cells) + "\r\n";
        }
        return script;
    }

private:
    // The remainder gives the same value with any standard library, which
    // std::uniform_int_distribution does not promise. n must not be 0.
    std::uint32_t Below(std::uint32_t n) { return random_() % n; }

    std::string Word() {
        static const char* const words[] = {"Nebel", "Kaffee", "Bildschirm", "Pixel", "Raumschiff",
                                            "Baum", "Mond", "Idee", "Abend", "Tastatur", "Schöpfer",
                                            "Geräusch"};
        return words[Below(12)];
    }

    // Some sentences carry a rich-text tag, an escaped quote or, quoted, a semicolon.
    std::string Sentence(std::uint32_t words, bool quoted) {
        std::string text = quoted ? "\"" : "";
        for (std::uint32_t i = 0; i < words; ++i) {
            // In a quoted sentence the third word follows a semicolon, as in "Mond Baum; Idee",
            // which a splitter must not take for a separator. Quoted sentences of two words have
            // none.
            text += i == 0 ? "" : (quoted && i == 2 ? "; " : " ");
            text += Word();
        }
        // Three draws in eight decorate the text. Whatever is added must keep the number of quotes
        // in the cell even: the escaped pair counts as two for the cell pattern, and an odd number
        // would turn round its decision on the semicolons to the left.
        switch (Below(8)) {
        case 0: text += "<br>"; break;
        case 1: text = "<i>" + text + "</i>"; break;
        case 2: text += " \\\"ja\\\""; break;
        default: break;
        }
        return text + (quoted ? "\"" : "");
    }

    static std::string Join(const std::vector<std::string>& cells) {
        std::string line;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            // Nothing is escaped here, so a cell that holds a semicolon must already carry its
            // quotes.
            line += (k == 0 ? "" : ";") + cells[k];
        }
        return line;
    }

    // One sequence feeds all draws, so one draw more or less changes the rest of the script.
    std::mt19937 random_;
};

// The read on given splitters, building rows the way the reader does.
template <typename SplitLines, typename SplitCells>
Rows BuildRows(std::string_view text, SplitLines&& splitLines, SplitCells&& splitCells) {
    // The pieces are views into the text, which must outlive them.
    const Pieces lines = splitLines(text);
    // A header without a line after it gives no rows. The regex splitters return one piece even
    // for an empty text.
    if (lines.size() < 2) {
        return {};
    }
    // The first line names the columns, the ones after it become rows.
    CSVReader::RowBuilder builder(splitCells(lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        builder.AddLine(splitCells(lines[i]));
    }
    return builder.TakeRows();
}

// Returns the text between the matches, so n matches give n + 1 pieces, empty ones included.
class StdRegexSplitter {
public:
    explicit StdRegexSplitter(const char* pattern) : regex_(pattern) {}

    Pieces operator()(std::string_view text) const {
        Pieces pieces;
        const char* start = text.data();
        for (std::cregex_iterator it(text.data(), text.data() + text.size(), regex_), end; it != end;
             ++it) {
            // position() counts from the beginning of the text, not from the previous match, hence
            // the subtraction of start.
            pieces.emplace_back(start, static_cast<std::size_t>(text.data() + it->position() - start));
            start = text.data() + it->position() + it->length();
        }
        pieces.emplace_back(start, static_cast<std::size_t>(text.data() + text.size() - start));
        return pieces;
    }

private:
    std::regex regex_;
};

// Gives the same pieces as StdRegexSplitter. It owns the compiled pattern and one match block, and
// is not copyable because both would be freed twice. Each call writes to that block although the
// operator is const, so two threads must not share a splitter.
class Pcre2JitSplitter {
public:
    explicit Pcre2JitSplitter(const char* pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                              &offset, nullptr);
        // The matching below runs JIT code directly and has no interpreter to fall back on, so the
        // program ends here without it.
        if (code_ == nullptr || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0) {
            std::fprintf(stderr, "csv_bench: PCRE2 JIT is not available\n");
            std::exit(1);
        }
        // Sized from the pattern, so the offsets of a match fit.
        match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~Pcre2JitSplitter() {
        pcre2_match_data_free(match_);
        pcre2_code_free(code_);
    }
    Pcre2JitSplitter(const Pcre2JitSplitter&) = delete;
    Pcre2JitSplitter& operator=(const Pcre2JitSplitter&) = delete;

    Pieces operator()(std::string_view text) const {
        static const char empty = 0;
        // An empty view may hold a null pointer, so PCRE2 gets the address of a real byte with
        // length 0.
        const auto* data = reinterpret_cast<PCRE2_SPTR>(text.empty() ? &empty : text.data());
        Pieces pieces;
        std::size_t start = 0;
        // Passing the whole text with an offset lets the lookahead see up to its end. The pattern
        // must consume at least one character, or start would stop moving and the loop would not
        // end. No match, or an error, is negative and leaves the rest as the last piece.
        while (pcre2_jit_match(code_, data, text.size(), start, 0, match_, nullptr) > 0) {
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_);
            // The offsets count from the start of the text. For "a;b" they are 1 and 2: the piece
            // is "a", and the search goes on at "b".
            pieces.push_back(text.substr(start, ovector[0] - start));
            start = ovector[1];
        }
        pieces.push_back(text.substr(start));
        return pieces;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* match_ = nullptr;
};

// Argument 0 picks the story-shaped script, 1 the dense one.
const std::string& Script(std::int64_t shape) {
    // Built once, on first use. Each script has its own generator, so a change to one leaves the
    // other as it was.
    static const std::string story = ScriptGenerator(7).Story(1000);
    static const std::string dense = ScriptGenerator(7).Dense(1000);
    return shape == 0 ? story : dense;
}

// The four splitters are compiled on first use, which is the comparison in main, so the timings do
// not include compiling the patterns.
const StdRegexSplitter& StdLines() {
    static const StdRegexSplitter splitter(kLinePattern);
    return splitter;
}
const StdRegexSplitter& StdCells() {
    static const StdRegexSplitter splitter(kCellPattern);
    return splitter;
}
const Pcre2JitSplitter& PcreLines() {
    static const Pcre2JitSplitter splitter(kLinePattern);
    return splitter;
}
const Pcre2JitSplitter& PcreCells() {
    static const Pcre2JitSplitter splitter(kCellPattern);
    return splitter;
}

Rows ReadWithStdRegex(std::string_view text) { return BuildRows(text, StdLines(), StdCells()); }
Rows ReadWithPcre2(std::string_view text) { return BuildRows(text, PcreLines(), PcreCells()); }

template <Rows (*Read)(std::string_view)>
void BM_Read(benchmark::State& state) {
    const std::string& script = Script(state.range(0));
    for (auto _ : state) {
        Rows rows = Read(script);
        benchmark::DoNotOptimize(rows.data());
        // Freeing the rows is not part of the read: the story keeps them for the whole chapter.
        state.PauseTiming();
        // Without this the destructor would free the rows at the end of the pass, with the clock
        // running again.
        rows = Rows();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
    state.SetLabel(state.range(0) == 0 ? "story" : "dense");
}

// Gives the reader the signature BM_Read takes as its parameter.
Rows ReadWithCSVReader(std::string_view text) { return CSVReader::Parse(text); }

BENCHMARK_TEMPLATE(BM_Read, ReadWithCSVReader)
    ->Name("CSVReaderParse")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ReadWithStdRegex)
    ->Name("StdRegexRead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Read, ReadWithPcre2)
    ->Name("Pcre2JitRead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// The splitting alone, lines and then cells, each split into a fresh list as a regex split gives.
template <typename SplitLines, typename SplitCells>
std::size_t CountCells(std::string_view text, SplitLines&& splitLines, SplitCells&& splitCells) {
    std::size_t count = 0;
    for (const std::string_view line : splitLines(text)) {
        // The sum makes use of each list. With the regex splitters either script gives 20,021:
        // 1,001 lines of twenty cells and one for the empty last piece.
        count += splitCells(line).size();
    }
    return count;
}

std::size_t SplitWithCSVReader(std::string_view text) {
    return CountCells(text, CSVReader::SplitLines, CSVReader::SplitCells);
}
std::size_t SplitWithStdRegex(std::string_view text) { return CountCells(text, StdLines(), StdCells()); }
std::size_t SplitWithPcre2(std::string_view text) { return CountCells(text, PcreLines(), PcreCells()); }

template <std::size_t (*Split)(std::string_view)>
void BM_Split(benchmark::State& state) {
    const std::string& script = Script(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Split(script));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
    state.SetLabel(state.range(0) == 0 ? "story" : "dense");
}

BENCHMARK_TEMPLATE(BM_Split, SplitWithCSVReader)
    ->Name("CSVReaderSplit")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Split, SplitWithStdRegex)
    ->Name("StdRegexSplit")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Split, SplitWithPcre2)
    ->Name("Pcre2JitSplit")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // All three reads must give the same rows, or the timings compare different work.
    for (std::int64_t shape : {0, 1}) {
        const std::string& script = Script(shape);
        const Rows rows = CSVReader::Parse(script);
        // 1,001 is the 1,000 lines and the empty piece after the last break. The fixed number also
        // catches reads that agree on a wrong count.
        if (rows.size() != 1001 || rows != ReadWithStdRegex(script) || rows != ReadWithPcre2(script)) {
            std::fprintf(stderr, "csv_bench: the reads disagree\n");
            return 1;
        }
        std::printf("%s script: %zu bytes, %zu rows\n", shape == 0 ? "story" : "dense", script.size(),
                    rows.size() - 1);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistyped one.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
