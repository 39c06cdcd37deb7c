#pragma once
// Small look-ups the shooter's behaviours share: the game state and its keywords, animation
// states by name, pictures and colours of sprites and images, sounds at the world origin and the
// reader's pictures of the user folder.

#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Math.h"

#include <memory>
#include <string>

namespace kap {

class Engine;
class GameSystem;
class Object;
struct Sprite;

// In a namespace of their own: other libraries have helpers of the same names.
namespace shooter {

// The game state on "GameSystem"; null (logged, naming who asked) when the screen has none.
GameSystem* FindShooterGameSystem(Engine& engine, const std::string& who);
// The choices string holds the keyword (false without a game state).
bool Holds(const GameSystem* gs, const std::string& keyword);

// Plays the state on the object's own animation, or the first one below it that has the state.
// An inactive object plays nothing (quietly: the match often hides what it would animate); a
// missing state is logged.
bool PlayState(Object* object, const std::string& state, const std::string& who);

// Plays the sound once at the world origin, as the match's explosions and shots do.
void PlayAtOrigin(Engine& engine, const ClipRef& clip);

// The picture of an object: its sprite renderer's, else its image's. False when it has neither.
bool ShowPicture(Object& object, const SpriteRef& sprite);
bool SetPictureColor(Object& object, Color color);
Color PictureColor(Object& object);

// The reader's picture targetFolder + fileName (a plain file name) as a sprite over the whole
// picture, pivot at the centre, `pixels` picture pixels per world unit, shown from a smoothly
// reduced copy; none when the file is missing or broken. The pixels are decoded once per screen
// start and shared with every other behaviour of the screen that shows the file
// (engine/gfx/PictureCache.h); StartPictureLoad begins decoding when a behaviour wakes, so that
// the pictures of a screen decode side by side.
void StartPictureLoad(Engine& engine, const std::string& targetFolder, const std::string& fileName);
SpriteRef LoadUserPicture(const std::string& targetFolder, const std::string& fileName, float pixels);

// The yellow of a hit (the ship, the moon, a ready shot position).
constexpr Color kHitYellow{1, 0.92156863f, 0.015686275f, 1};

} // namespace shooter
} // namespace kap
