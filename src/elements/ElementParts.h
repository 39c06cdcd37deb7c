#pragma once
// Look-ups the story elements share: the parts of an element's own tree (its text label, sound
// source, animation states) and the collaborators of the story screen found by object name.
// Each reports a missing part with a log line naming the element, so that a template without an
// optional child logs and keeps running.

#include "engine/tasks/Sequence.h"

#include <functional>
#include <string>

namespace kap {

class Animation;
class AudioSource;
class Behaviour;
class Content_Config;
class Content_Script;
class Engine;
class GameSystem;
class Object;
class Text;

// The element's text label: the first text in its tree, self first, inactive parts included
// (the same label the interpreter's builders fill).
Text* FirstText(Object& element);

// The element's sound source: the first in its tree, self first, inactive parts included.
AudioSource* SoundSourceOf(Object& element);

// Enables the element's sound source so that its clip plays (and plays it when enabling alone
// does not start it). Logs when the element has no sound source.
void PlayElementSound(Object& element, const std::string& who);

// The first animation in the element's tree (self first) that has the state.
Animation* AnimationWithState(Object& element, const std::string& state);

// Plays the state on that animation; logs and returns false when there is none.
bool PlayElementState(Object& element, const std::string& state, const std::string& who);

// The interpreter and its text styles on the scene object "Content", and the game state on
// "GameSystem"; null (and logged, naming who asked) when absent.
Content_Script* FindContentScript(Engine& engine, const std::string& who);
Content_Config* FindContentConfig(Engine& engine, const std::string& who);
GameSystem* FindGameSystem(Engine& engine, const std::string& who);

// Fades to another screen through the screen fader on "FadeScreen"; without one the screen is
// loaded at once (logged).
void FadeToScreen(Engine& engine, const std::string& sceneName, const std::string& who);

// "weitertext on \"Content/Frage\"", for log lines.
std::string ElementLabel(const Behaviour& element, const char* className);

// The fade of a button's word in an element's label, one hex step every 0.025 s: out from 15 down
// to 0, or in from 0 to 15 (the continue text and the insert text share it). label is asked
// each step; oldText keeps the label's text before the step, as the elements' field does.
enum class FadeDirection { Out, In };
Sequence FadeButtonText(FadeDirection direction, std::function<Text*()> label, const std::string& buttonText,
                        const std::string& hex, std::string& oldText);

} // namespace kap
