/*
 * Turns a script name, a line number or the choices string into the line, chapter or yes/no answer
 * that the story's design fixes for it. The functions keep no state, so they can be called in any
 * order. Keywords are looked for anywhere in the choices string, and where several match, the
 * order of the tests decides.
 */
#include "story/StoryDesign.h"

#include <algorithm>

namespace kap::StoryDesign {

namespace {

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

} // namespace

bool IsResultScript(std::string_view script) { return Contains(script, kResultScriptMark); }

bool OffersAdvert(std::string_view chapterScript) {
    return std::find(kAdvertChapters.begin(), kAdvertChapters.end(), chapterScript) != kAdvertChapters.end();
}

int ResumeLine(std::string_view script, int line) {
    return script == kRestartScript && line == kRestartLine ? 1 : line;
}

bool ResumesInTheDark(std::string_view script, int line) {
    if (script != kFinalScript)
        return false;
    // Both ends count: 124 and 300 are dark, 125 to 299 are not.
    return std::any_of(kBlackoutStretches.begin(), kBlackoutStretches.end(),
                       [line](const LineRange& r) { return r.Holds(line); });
}

int ChapterOfTitle(int chapter, int nextLine) {
    return chapter == 5 && nextLine > kLastPartAfterLine ? kLastPartChapter : chapter;
}

int StoryVariant(std::string_view choices) {
    const bool angriff = Contains(choices, "angriff");
    const bool ananas = Contains(choices, "ananas");
    const bool pizza = Contains(choices, "pizza");
    // Pineapple is tested before pizza, so "|ananas|pizza|" gives 272, or 257 with "angriff".
    if (angriff)
        return ananas ? kVariantAttackPineapple : pizza ? kVariantAttackPizza : kVariantAttack;
    return ananas ? kVariantPineapple : pizza ? kVariantPizza : kVariantPlain;
}

int EndingLine(std::string_view choices, int storyTime, bool* inTime) {
    auto has = [choices](std::string_view keyword) { return Contains(choices, keyword); };
    // Exactly 240 is still in time; 241 is late.
    const bool late = storyTime > kStoryTimeLimit;
    if (inTime)
        *inTime = !late;
    if (late) {
        if (has("beenden") || !has("einreichen"))
            return kEndingNextYear;
        // The order settles mixed choices: "space" beats "baum", and "geld" beats "story".
        if (has("space") && has("geld"))
            return kEndingLateSpaceMoney;
        if (has("space") && has("story"))
            return kEndingLateSpaceStory;
        if (has("baum") && has("geld"))
            return kEndingLateTreeMoney;
        if (has("baum") && has("story"))
            return kEndingLateTreeStory;
        return kEndingNextYear;
    }
    // Tested before "prototyp", so with this keyword the ending is 677 or 680 even without a
    // prototype.
    if (has("cooleidee")) {
        if (!has("ignorieren"))
            return kEndingStolen;
        if (has("vorahnung") && has("endezeichnen"))
            return kEndingProven;
        // Either pair is enough, but half of each is not: "vorahnung" with "okay" gives 677.
        if (has("okay") && has("wiebitte"))
            return kEndingProven;
        return kEndingStolen;
    }
    if (!has("prototyp"))
        return kEndingNextYear;
    if (has("space") && has("geld"))
        return kEndingSpaceMoney;
    if (has("space") && has("story"))
        return kEndingSpaceStory;
    if (has("baum") && has("geld"))
        return kEndingTreeMoney;
    if (has("baum") && has("story"))
        return kEndingTreeStory;
    return kEndingNextYear;
}

} // namespace kap::StoryDesign
