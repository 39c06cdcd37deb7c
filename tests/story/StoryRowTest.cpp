#include "story/CSVReader.h"
#include "story/StoryValue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace kap {
namespace {

TEST(StoryRow, ReadsLikeAMap) {
    const StoryRow row{{"Typ", "weiter"}, {"Folgetext", 4}, {"Verzoegerung", 0.5f}, {"Typ", "standard"}};
    EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(row.at("Typ"), StoryValue("standard"));
    EXPECT_TRUE(row.contains("Folgetext"));
    EXPECT_EQ(row.count("Verzoegerung"), 1u);
    EXPECT_EQ(row.count("Weiter"), 0u);
    EXPECT_EQ(row.find("Weiter"), row.end());
    ASSERT_NE(row.find("Folgetext"), row.end());
    EXPECT_EQ(row.find("Folgetext")->first, "Folgetext");
    EXPECT_EQ(row.find("Folgetext")->second, StoryValue(4));
    EXPECT_EQ(row.Get("Weiter"), nullptr);
    EXPECT_THROW((void)row.at("Weiter"), std::out_of_range);

    std::vector<std::string> names;
    for (const auto& [name, value] : row) {
        names.push_back(name + "=" + CSVReader::ToText(value));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Typ=standard", "Folgetext=4", "Verzoegerung=0.5"}));
}

TEST(StoryRow, ChangesLikeAMap) {
    StoryRow row;
    EXPECT_TRUE(row.empty());
    EXPECT_TRUE(row.insert_or_assign("Typ", "weiter"));
    EXPECT_FALSE(row.insert_or_assign("Typ", "standard"));
    EXPECT_EQ(row["Folgetext"], StoryValue(0));
    row["Folgetext"] = 7;
    row.at("Typ") = "zeit"s;
    EXPECT_EQ(row, (StoryRow{{"Folgetext", 7}, {"Typ", "zeit"}}));
    EXPECT_EQ(row.erase("Typ"), 1u);
    EXPECT_EQ(row.erase("Typ"), 0u);
    EXPECT_EQ(row, (StoryRow{{"Folgetext", 7}}));
    row.clear();
    EXPECT_TRUE(row.empty());
    EXPECT_FALSE(row.contains("Folgetext"));
}

TEST(StoryRow, EqualityIgnoresColumnOrder) {
    EXPECT_EQ((StoryRow{{"A", 1}, {"B", "x"}}), (StoryRow{{"B", "x"}, {"A", 1}}));
    EXPECT_NE((StoryRow{{"A", 1}, {"B", "x"}}), (StoryRow{{"A", 1}, {"B", "y"}}));
    EXPECT_NE((StoryRow{{"A", 1}}), (StoryRow{{"A", 1}, {"B", "x"}}));
    EXPECT_NE((StoryRow{{"A", 1}}), (StoryRow{{"A", 1.0f}}));
    EXPECT_NE((StoryRow{{"A", 1}}), (StoryRow{{"B", 1}}));
}

TEST(StoryRow, RowsOfOneReadChangeIndependently) {
    std::vector<StoryRow> rows = CSVReader::Parse("A;B;C\nx;1;eins\ny;2\n");
    ASSERT_EQ(rows.size(), 3u);
    const StoryRow copy = rows[1];

    rows[1].at("B") = 10;
    rows[1].insert_or_assign("D", "neu");
    rows[2]["C"] = "drei"s;
    rows[2].erase("A");

    EXPECT_EQ(rows[1], (StoryRow{{"A", "x"}, {"B", 10}, {"C", "eins"}, {"D", "neu"}}));
    EXPECT_EQ(rows[2], (StoryRow{{"B", 2}, {"C", "drei"}}));
    EXPECT_EQ(copy, (StoryRow{{"A", "x"}, {"B", 1}, {"C", "eins"}}));

    // A copy of a changed row is again independent of it.
    StoryRow second = rows[1];
    second.at("A") = "z"s;
    EXPECT_EQ(rows[1].at("A"), StoryValue("x"));
    EXPECT_EQ(second.at("A"), StoryValue("z"));
}

TEST(StoryRow, RowsOutliveTheirRead) {
    StoryRow kept;
    {
        const auto rows = CSVReader::Parse("Typ;Text\nweiter;Hallo\n");
        kept = rows.at(1);
    }
    EXPECT_EQ(kept, (StoryRow{{"Typ", "weiter"}, {"Text", "Hallo"}}));
}

TEST(StoryRow, ManyRowsSpanSeveralSheets) {
    std::string text = "A;B;C;D\n";
    for (int i = 1; i <= 3000; ++i) {
        text += std::to_string(i) + ";b;c;" + std::to_string(-i) + "\n";
    }
    const auto rows = CSVReader::Parse(text);
    ASSERT_EQ(rows.size(), 3001u);
    for (int i = 1; i <= 3000; ++i) {
        ASSERT_EQ(rows[static_cast<std::size_t>(i)], (StoryRow{{"A", i}, {"B", "b"}, {"C", "c"}, {"D", -i}}))
            << i;
    }
}

} // namespace
} // namespace kap
