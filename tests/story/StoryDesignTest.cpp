// The story's fixed lines and the choices made from them, as pure functions of the choices string
// and the story time.
#include "story/StoryDesign.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kap {
namespace {

using namespace StoryDesign;

TEST(StoryDesignTest, StoryVariantByAttackAndTopping) {
    struct Case {
        const char* choices;
        int expected;
    };
    const Case cases[] = {
        {"|angriff|ananas|pizza|", 257}, {"|angriff|ananas|", 257}, {"|angriff|pizza|", 258},
        {"|angriff|", 256},              {"|ananas|pizza|", 272},   {"|ananas|", 272},
        {"|pizza|", 273},                {"", 271},
        // Plain substring tests: the keyword inside another one counts.
        {"|gegenangriffe|", 256},        {"|pizzabote|", 273},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoryVariant(c.choices), c.expected) << c.choices;
}

TEST(StoryDesignTest, EndingByTimeAndChoices) {
    struct Case {
        int time;
        const char* choices;
        int expected;
    };
    const Case cases[] = {
        // Over the time limit: only a submitted game has an ending of its own.
        {241, "", 651},
        {241, "|einreichen|space|geld|", 639},
        {241, "|einreichen|space|geld|beenden|", 651},
        {241, "|einreichen|space|story|", 642},
        {241, "|einreichen|baum|geld|", 645},
        {241, "|einreichen|baum|story|", 648},
        {241, "|einreichen|baum|", 651},
        {241, "|einreichen|space|geld|baum|story|", 639},  // the first rule that applies
        // Within it (240 is still in time).
        {240, "|einreichen|space|geld|", 651},
        {240, "|cooleidee|", 677},
        {240, "|cooleidee|ignorieren|", 677},
        {240, "|cooleidee|ignorieren|vorahnung|endezeichnen|", 680},
        {240, "|cooleidee|ignorieren|vorahnung|", 677},
        {240, "|cooleidee|ignorieren|okay|wiebitte|", 680},
        {240, "|cooleidee|ignorieren|okay|", 677},
        {240, "|cooleidee|prototyp|space|geld|", 677},  // the idea's fate comes before the prototype
        {240, "|prototyp|space|geld|", 662},
        {240, "|prototyp|space|story|", 665},
        {240, "|prototyp|baum|geld|", 668},
        {240, "|prototyp|baum|story|", 671},
        {0, "|prototyp|", 651},
        {-5, "|space|geld|", 651},
    };
    for (const Case& c : cases) {
        bool inTime = true;
        EXPECT_EQ(EndingLine(c.choices, c.time, &inTime), c.expected) << c.time << " " << c.choices;
        EXPECT_EQ(inTime, c.time <= kStoryTimeLimit) << c.time;
    }
}

TEST(StoryDesignTest, TheExitsOverrideABranchByKeywords) {
    struct Case {
        const char* name;
        std::set<std::string> held;
        const char* variable2;
        const char* variable3;
        int expected;
    };
    const Case cases[] = {
        {"nothing to override", {"a"}, "b", "c", 20},
        {"beenden held", {"beenden"}, "b", "c", 651},
        {"Variable2 beenden", {}, "beenden", "c", 651},
        {"einreichen held", {"einreichen"}, "b", "c", 642},
        {"Variable3 einreichen", {}, "b", "einreichen", 642},
        {"giving up wins over submitting", {"einreichen", "beenden"}, "b", "c", 651},
        {"the cells are tested exactly", {}, "einreichen", "beenden", 20},
    };
    for (const Case& c : cases) {
        auto holds = [&c](const char* keyword) { return c.held.count(keyword) > 0; };
        EXPECT_EQ(BranchOverride(20, c.variable2, c.variable3, holds), c.expected) << c.name;
    }
}

TEST(StoryDesignTest, ResumeRulesOfTheChapters) {
    struct Case {
        const char* script;
        int line;
        int resume;
        bool dark;
    };
    const Case cases[] = {
        {"Kapitel01", 195, 1, false},   {"Kapitel01", 194, 194, false}, {"Kapitel01", 196, 196, false},
        {"Kapitel02", 195, 195, false}, {"Kapitel05", 1, 1, true},      {"Kapitel05", 124, 124, true},
        {"Kapitel05", 125, 125, false}, {"Kapitel05", 299, 299, false}, {"Kapitel05", 300, 300, true},
        {"Kapitel05", 416, 416, true},  {"Kapitel05", 417, 417, false}, {"Kapitel04", 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResumeLine(c.script, c.line), c.resume) << c.script << " " << c.line;
        EXPECT_EQ(ResumesInTheDark(c.script, c.line), c.dark) << c.script << " " << c.line;
    }
}

TEST(StoryDesignTest, ChapterNumbersAdvertsAndResultScripts) {
    EXPECT_EQ(ChapterOfTitle(5, 616), 5);
    EXPECT_EQ(ChapterOfTitle(5, 617), 6);
    EXPECT_EQ(ChapterOfTitle(4, 700), 4);
    for (const char* chapter : {"Kapitel00", "Kapitel01", "Kapitel05", "ErgebnisDieb", ""})
        EXPECT_FALSE(OffersAdvert(chapter)) << chapter;
    for (const char* chapter : {"Kapitel02", "Kapitel03", "Kapitel04"})
        EXPECT_TRUE(OffersAdvert(chapter)) << chapter;
    EXPECT_TRUE(IsResultScript("ErgebnisDieb"));
    EXPECT_FALSE(IsResultScript("Kapitel05"));
}

// The explorer keeps states apart by the listed words only, so no other keyword may change a
// selection: every combination of the listed words gives the same line with other keywords added.
TEST(StoryDesignTest, TheSelectionsLookOnlyAtTheirListedWords) {
    const char* others[] = {"mond", "tee", "geblieben", "ohnethema", "sterne", "gravur", "cafe", "leotest"};
    auto join = [](const auto& words, unsigned mask) {
        std::string s = "|";
        for (std::size_t i = 0; i < words.size(); ++i)
            if (mask & (1u << i))
                s += std::string(words[i]) + "|";
        return s;
    };
    for (unsigned mask = 0; mask < (1u << kEndingWords.size()); ++mask) {
        const std::string choices = join(kEndingWords, mask);
        for (int time : {240, 241})
            for (const char* other : others)
                ASSERT_EQ(EndingLine(choices + other + "|", time), EndingLine(choices, time)) << choices << other;
    }
    for (unsigned mask = 0; mask < (1u << kVariantWords.size()); ++mask) {
        const std::string choices = join(kVariantWords, mask);
        for (const char* other : others)
            ASSERT_EQ(StoryVariant(choices + other + "|"), StoryVariant(choices)) << choices << other;
    }
}

} // namespace
} // namespace kap
