#pragma once
// Small helpers the reviews and credits share: a scene object found by name near the behaviour,
// the reader's words of the active slot, and appending a line to a label.

#include <string>

namespace kap {

class Behaviour;
class GameSystem;
class Object;
class Text;

// The object of that name in the same tree as `from` (inactive ones included), else anywhere
// on the screen; null when there is none.
Object* FindNear(const Behaviour& from, const std::string& name);
// The first text label of the object (itself or below it).
Text* LabelOf(Object* object);
// The settings-store text key + slot of the active slot; "" when missing.
std::string SlotWord(const GameSystem& game, const std::string& key);
// Appends `line` to the label's text on a line of its own: a line break is put first unless the
// text is empty or already ends with one.
void AppendLine(Text& label, const std::string& line);

} // namespace kap
