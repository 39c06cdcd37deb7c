#pragma once
// What the explorer's reader and terminal play both do with the story screen: find what a reader
// could tap, and tap it where a finger would land.

#include "app/HeadlessDriver.h"

#include <functional>
#include <string>

namespace kap {
class Engine;
class Object;
} // namespace kap

namespace kap::authoring {

// Active, interactable where it is a button, and where a tap would land.
bool ReadyToTap(Engine& engine, Object* o);

// The first active object of this name below an active parent (depth first), or null.
Object* ActiveChildNamed(Object* parent, const std::string& name);

// Presses and releases where a tap on the object would land, a frame each. False, with the reason
// in `why` when given, when there is nothing or the tap would not reach it.
bool TapAsAReader(Engine& engine, HeadlessDriver& driver, Object* o, std::string* why = nullptr);

// Steps frames until ok() holds, for at most `seconds` of frames of `frameSeconds`.
bool StepUntil(HeadlessDriver& driver, double frameSeconds, const std::function<bool()>& ok, double seconds);

} // namespace kap::authoring
