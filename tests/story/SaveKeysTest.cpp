// The key builders against the key tables of docs/save-format.md: every key the document lists is
// built, and every builder builds a key the document lists.
#include "story/SaveKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace kap {
namespace {

// The first cells of the rows under "### Global keys" and "### Keys per slot", spelt out for
// slot 2, chapter 3 and library place 1 ("`myData` + slot" is "myData2"; a cell listing several
// keys, "`NAME`, `ADJEKTIV` + slot", gives each of them).
std::set<std::string> DocumentedKeys() {
    std::ifstream in(std::filesystem::path(KAPITEL_CONTENT_DIR).parent_path() / "docs" / "save-format.md");
    std::set<std::string> keys;
    bool inTables = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("### "))
            inTables = line == "### Global keys" || line == "### Keys per slot";
        if (!inTables || !line.starts_with("| `"))
            continue;
        std::string cell = line.substr(2, line.find(" |", 2) - 2);
        std::string suffix;
        // The stems (every backticked word before the first " + "), then what follows them.
        const std::size_t plus = cell.find(" + ");
        const std::string stems = cell.substr(0, plus);
        std::string rest = plus == std::string::npos ? "" : cell.substr(plus);
        static const std::regex part(R"( \+ (`([^`]*)`|slot|chapter|number))");
        for (std::sregex_iterator it(rest.begin(), rest.end(), part), end; it != end; ++it) {
            const std::string piece = (*it)[1];
            suffix += piece == "slot" ? "2" : piece == "chapter" ? "3" : piece == "number" ? "1" : (*it)[2].str();
        }
        static const std::regex word("`([^`]+)`");
        for (std::sregex_iterator it(stems.begin(), stems.end(), word), end; it != end; ++it)
            keys.insert((*it)[1].str() + suffix);
    }
    return keys;
}

TEST(SaveKeysTest, TheBuildersMakeTheKeysTheSaveFormatLists) {
    using namespace SaveKeys;
    std::set<std::string> built = {kLanguage,     kSound,           kFirstRun,          kAlreadyPlayed,
                                   kPreviousLevel, kToaster,        LibraryChoices(1),  Choices(2),
                                   TimeList(2),    StoryTime(2),    ResumeLine(2),      TextSpeed(2),
                                   InPrototype(2), MentorStole(2),  Ending(2),          Finished(2),
                                   LastEntered(2), ChapterReached(2, 3), GameStory(2), PlayerName(2)};
    for (const char* stem : kWordStems)
        built.insert(Word(stem, 2));
    const std::set<std::string> documented = DocumentedKeys();
    ASSERT_GT(documented.size(), 20u) << "the key tables of docs/save-format.md were not found";
    EXPECT_EQ(built, documented);
    // The shapes themselves, as a reader of the file sees them.
    EXPECT_EQ(Ending(3), "spielstand3ende");
    EXPECT_EQ(ChapterReached(1, 0), "bereitsgespielt-1-0");
    EXPECT_EQ(Word("NAME", 1), "NAME1");
}

} // namespace
} // namespace kap
