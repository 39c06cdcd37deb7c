#pragma once
// The reader's drawings as sprites: a PNG file from a user folder (or a library place) decoded
// into a new texture.

#include "engine/reflect/ResourceRefs.h"

#include <filesystem>

namespace kap {

// A sprite covering the whole picture, pivot at its centre, `pixelsPerUnit` picture pixels per
// world unit; empty when the file is missing (quietly) or not a valid PNG (logged).
SpriteRef LoadUserPicture(const std::filesystem::path& file, float pixelsPerUnit);

// Shows the sprite on the object's child picture: the first SpriteRenderer below it, else the
// first Image below it (inactive children included; the object's own image, a button's
// background, is left alone). False when there is neither.
bool ShowPicture(Object& object, const SpriteRef& sprite);

} // namespace kap
