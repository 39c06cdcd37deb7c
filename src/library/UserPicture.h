#pragma once
// Puts a picture on a library entry or place look: on its child picture, leaving the entry's own
// image (a button's background) alone.

#include "engine/reflect/ResourceRefs.h"

namespace kap {

// Shows the sprite on the first SpriteRenderer below the object, else on the first Image below it
// (inactive children included). False when there is neither.
bool ShowPicture(Object& object, const SpriteRef& sprite);

} // namespace kap
