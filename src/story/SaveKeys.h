#pragma once
// The settings-store keys of the save format, one builder each, exactly as docs/save-format.md
// lists them ("Keys"); tests/story/SaveKeysTest.cpp holds the two together. Every reader and
// writer of a key builds it here, so a key is spelt once.
//
// `slot` is the save slot 1 to 3, written into the key in decimal digits ("myData2").

#include <string>
#include <string_view>

namespace kap::SaveKeys {

// Global keys.
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kSound = "SoundAbspielen";
inline constexpr const char* kFirstRun = "firstrun";
inline constexpr const char* kAlreadyPlayed = "alreadyplayed";
inline constexpr const char* kPreviousLevel = "previousLevel";
inline constexpr const char* kToaster = "Toaster";
// The choices string of the game kept in library place 1 to 3.
inline std::string LibraryChoices(int place) { return "myGameData" + std::to_string(place); }

// Keys per slot.
inline std::string PerSlot(std::string_view stem, int slot) { return std::string(stem) + std::to_string(slot); }
inline std::string Choices(int slot) { return PerSlot("myData", slot); }
inline std::string TimeList(int slot) { return PerSlot("myTimes", slot); }
inline std::string StoryTime(int slot) { return PerSlot("myTime", slot); }
inline std::string ResumeLine(int slot) { return PerSlot("myZeile", slot); }
inline std::string TextSpeed(int slot) { return PerSlot("TextSpeed", slot); }
inline std::string InPrototype(int slot) { return PerSlot("prototype-", slot); }
inline std::string MentorStole(int slot) { return PerSlot("mentorklaut-", slot); }
inline std::string GameStory(int slot) { return PerSlot("story", slot); }
inline std::string Ending(int slot) { return "spielstand" + std::to_string(slot) + "ende"; }
inline std::string Finished(int slot) { return "spielstand" + std::to_string(slot) + "fertig"; }
inline std::string LastEntered(int slot) { return "spielstand" + std::to_string(slot) + "zeit"; }
// 1 once chapter 0 to 5 has been reached in the slot.
inline std::string ChapterReached(int slot, int chapter) {
    return "bereitsgespielt-" + std::to_string(slot) + "-" + std::to_string(chapter);
}
// A word the reader typed: its stem (a typing field's TargetWort, "NAME") and the slot.
inline std::string Word(std::string_view stem, int slot) { return PerSlot(stem, slot); }
// The stems of the typed words, the name field's last.
inline constexpr const char* kWordStems[] = {"NAME",          "ADJEKTIV",   "LIEBLINGSHELD", "AUSRUF",
                                             "SAMMLERSTUECK", "STUDIONAME", "MUSE",          "SPIELERNAME"};
inline std::string PlayerName(int slot) { return PerSlot("SPIELERNAME", slot); }

} // namespace kap::SaveKeys
