#pragma once
// The line numbers and script names the story's design fixes, in one place. The interpreter and a
// few elements act on them, so the chapter scripts must hold at these lines what docs/story.md
// ("Fixed line numbers") says: an author who moves such a line moves its number here too.
//
// Beside the table, the choices the story makes from them, as pure functions of the choices
// string (GameSystem.myChoices) and the story time (GameSystem.MeineZeit). The keyword tests of
// the variant and ending selections are plain substring tests ("|space|" holds "space", and so
// does "|spacey|"); the branch overrides test held keywords ("space|").

#include <array>
#include <climits>
#include <string_view>

namespace kap::StoryDesign {

// Story time (minutes of the story's Sunday) up to which the reader is in time: "timing" lines
// take their first branch, and the ending selection its "in time" rules.
inline constexpr int kStoryTimeLimit = 240;

// Result scripts are named with this; they are chapter 7 and always start at line 1.
inline constexpr std::string_view kResultScriptMark = "Ergebnis";

// Kapitel00 is shown as the prologue in the chapter title; the wait arrow shows its hint there up
// to this line.
inline constexpr std::string_view kPrologueScript = "Kapitel00";
inline constexpr int kArrowHintLastLine = 9;

// A chapter title line whose follow-up is at most this line opens its chapter: the slot resumes
// at line 1 from then on.
inline constexpr int kChapterOpeningLastLine = 9;

// Resuming Kapitel01 at 195 (the name tag read aloud, a call-back to the first page) starts the
// chapter again at line 1.
inline constexpr std::string_view kRestartScript = "Kapitel01";
inline constexpr int kRestartLine = 195;

// Kapitel03 decides the reader's game: line 1 (the script's start) and the standard text at 56
// remove "ananas" and "pizza"; starting it counts the wall ("space" or "baum").
inline constexpr std::string_view kThemeScript = "Kapitel03";
inline constexpr int kThemeStartLine = 1;
inline constexpr int kThemeResetLine = 56;

// Kapitel05, the last chapter.
inline constexpr std::string_view kFinalScript = "Kapitel05";
// Resuming within these stretches starts with the blackout blinking.
struct LineRange {
    int first, last;
    constexpr bool Holds(int line) const { return line >= first && line <= last; }
};
inline constexpr std::array<LineRange, 2> kBlackoutStretches = {{{INT_MIN, 124}, {300, 416}}};
// The recorder's branch for readers without a microphone.
inline constexpr int kNoMicrophoneLine = 186;
// Where the story resumes after the prototype game ("prototype" line, then the game's return).
inline constexpr int kPrototypeReturnLine = 249;
// A chapter title line whose follow-up lies after this line starts chapter 6, the last part.
inline constexpr int kLastPartAfterLine = 616;
inline constexpr int kLastPartChapter = 6;
inline constexpr int kResultChapter = 7;

// The six story variants of "ZeigeDieStory".
inline constexpr int kVariantAttack = 256;
inline constexpr int kVariantAttackPineapple = 257;
inline constexpr int kVariantAttackPizza = 258;
inline constexpr int kVariantPlain = 271;
inline constexpr int kVariantPineapple = 272;
inline constexpr int kVariantPizza = 273;

// The endings of "BeendeDasSpiel", each an "ende" and a "zukunft" line.
inline constexpr int kEndingLateSpaceMoney = 639;
inline constexpr int kEndingLateSpaceStory = 642;
inline constexpr int kEndingLateTreeMoney = 645;
inline constexpr int kEndingLateTreeStory = 648;
inline constexpr int kEndingNextYear = 651;
inline constexpr int kEndingSpaceMoney = 662;
inline constexpr int kEndingSpaceStory = 665;
inline constexpr int kEndingTreeMoney = 668;
inline constexpr int kEndingTreeStory = 671;
inline constexpr int kEndingStolen = 677;
inline constexpr int kEndingProven = 680;

// Once the reader has given up ("beenden") or submitted ("einreichen"), every branch by keywords
// leads to these lines.
inline constexpr int kGiveUpLine = kEndingNextYear;
inline constexpr int kSubmitLine = kEndingLateSpaceStory;

// The chapter end panel offers the video advert after these chapters.
inline constexpr std::array<std::string_view, 3> kAdvertChapters = {"Kapitel02", "Kapitel03", "Kapitel04"};

bool IsResultScript(std::string_view script);
bool OffersAdvert(std::string_view chapterScript);
// Where a resume at `line` of `script` really starts: line 1 for the restart line, else line.
int ResumeLine(std::string_view script, int line);
// Whether resuming `script` at `line` starts with the blackout blinking.
bool ResumesInTheDark(std::string_view script, int line);
// The chapter a title line of chapter `chapter` shows when its follow-up is `nextLine`.
int ChapterOfTitle(int chapter, int nextLine);

// The words the two selections below look for in the choices string (anywhere in it); nothing
// else of the string changes their result. The story explorer keeps states apart by them.
inline constexpr std::array<std::string_view, 3> kVariantWords = {"angriff", "ananas", "pizza"};
inline constexpr std::array<std::string_view, 13> kEndingWords = {
    "beenden", "einreichen", "space", "geld", "story", "baum", "cooleidee",
    "ignorieren", "vorahnung", "endezeichnen", "okay", "wiebitte", "prototyp"};
// The keywords that win over every branch by keywords (BranchOverride).
inline constexpr std::array<std::string_view, 2> kBranchExitWords = {"beenden", "einreichen"};

// "ZeigeDieStory": the variant line for the choices.
int StoryVariant(std::string_view choices);
// "BeendeDasSpiel": the ending line for the choices and the story time. `inTime` tells which
// half of the rules applied (the interpreter logs "drunter" or "drüber").
int EndingLine(std::string_view choices, int storyTime, bool* inTime = nullptr);
// A branch by keywords ("verzweigung", a game-saving element) that chose `chosen`: the exits win
// when the line names them (Variable2 "beenden", Variable3 "einreichen") or the reader holds them
// (`holds` tells whether a keyword is held, GameSystem::HasItem).
template <class Holds>
int BranchOverride(int chosen, std::string_view variable2, std::string_view variable3, const Holds& holds) {
    if (variable2 == "beenden" || holds("beenden"))
        return kGiveUpLine;
    if (variable3 == "einreichen" || holds("einreichen"))
        return kSubmitLine;
    return chosen;
}

} // namespace kap::StoryDesign
