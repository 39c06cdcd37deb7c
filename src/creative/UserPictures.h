#pragma once
// The reader's own pictures and sounds: files in the user folder of a save slot (persistent data
// folder + "/" + slot + "/"), written by the drawing board and the sound recorder and read by the
// sketches and the games.
//
// The picture files are PNG (8-bit RGBA, 2000 x 2000 from the board, but readers take any size);
// the sounds are 16-bit PCM WAV (DrawingController.h and SavWav.h fix the forms).

#include "engine/gfx/Sprite.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Math.h"

#include <memory>
#include <string>

namespace kap {

class Engine;
class Object;

// persistent data folder + "/" + slot + "/".
std::string UserFolder(const Engine& engine, int slot);

// The picture folder + fileName decoded, or nullptr when the file does not exist or the name is
// empty (silently) or it is not a PNG (logged). A fileName with a folder part or ".." is refused (logged), so nothing outside
// the folder is read.
std::shared_ptr<Texture> LoadUserPicture(const std::string& folder, const std::string& fileName);

// A sprite over the whole picture with its pivot at the centre and `pixelsPerUnit` picture pixels
// per world unit; nullptr without a picture.
std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture> picture, float pixelsPerUnit);

// LoadUserPicture and PictureSprite in one. The sprites made by this and by
// LoadUserSpriteReduced share the pixels of one decode per screen start (engine/gfx/
// PictureCache.h), so they are for showing; a picture to paint on comes from LoadUserPicture.
std::shared_ptr<Sprite> LoadUserSprite(const std::string& folder, const std::string& fileName, float pixelsPerUnit);

// A copy made smaller by a whole factor until no side exceeds maxSide, each pixel the mean of its
// block (colours weighted by alpha, so transparent pixels do not darken the strokes). A picture
// shown much smaller than it is looks smooth this way instead of losing its thin lines. The
// picture itself when it is small enough already.
std::shared_ptr<Texture> ReducedPicture(std::shared_ptr<Texture> picture, int maxSide, int* factor = nullptr);
// LoadUserSprite from a reduced copy: the sprite has the same size in the world (its pixels per
// unit shrink with the picture).
std::shared_ptr<Sprite> LoadUserSpriteReduced(const std::string& folder, const std::string& fileName,
                                              float pixelsPerUnit, int maxSide);

// Shows a sprite on the object: on its SpriteRenderer when it has one, else on its Image (a user
// interface picture). `tint` becomes the renderer's colour; it stands for the material a picture
// made from a drawing is given (white leaves the drawing as it is). False (logged) when the object
// has neither.
bool ShowSprite(Object& target, const SpriteRef& sprite);
bool ShowSprite(Object& target, std::shared_ptr<Sprite> sprite);
bool ShowSprite(Object& target, std::shared_ptr<Sprite> sprite, Color tint);

// The colour of the object's SpriteRenderer, else of its Image; nullptr when it has neither.
Color* TintOf(Object& target);

} // namespace kap
