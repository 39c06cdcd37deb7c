#pragma once
// The settings keys of one save slot as the menu reads them, and two helpers the menu's
// behaviours share: the date stamp of a slot and the screen change through the fader.
//
// A slot is new while it has no date key, in progress once it has one, and finished once the
// story has stored the result script it continues with (the "fertig" key).

#include "story/SaveKeys.h"

#include <string>

namespace kap {

class Engine;
class Object;
class SettingsStore;

struct SaveSlot {
    int number = 1;

    std::string Digits() const { return std::to_string(number); }
    // When the slot was last entered ("dd.MM.yyyy HH:mm").
    std::string DateKey() const { return SaveKeys::LastEntered(number); }
    // The result script of a finished slot.
    std::string FinishedKey() const { return SaveKeys::Finished(number); }
    std::string EndingKey() const { return SaveKeys::Ending(number); }
    // 1 once the chapter has been reached.
    std::string ChapterKey(int chapter) const { return SaveKeys::ChapterReached(number, chapter); }

    // The highest chapter 0 to 5 reached in the slot; 0 when none is marked.
    int ChapterReached(const SettingsStore& store) const;

    // Only slots 1 to 3 have keys and a user folder; anything else is a content fault.
    static bool Valid(int number) { return number >= 1 && number <= 3; }
};

// The local date and time as the slot buttons show it: "dd.MM.yyyy HH:mm".
std::string SlotDateStamp(const Engine& engine);

// Fades out and loads the screen through the ScreenFader on faderObject (or on "FadeScreen"
// when that is null); without a fader the screen is loaded at once.
void FadeToScreen(Engine& engine, Object* faderObject, const std::string& sceneName);

} // namespace kap
