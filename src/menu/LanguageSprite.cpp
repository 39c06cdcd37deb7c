/*
 * Does for a SpriteRenderer what LanguageImage does for an Image: Start reads the language once
 * and swaps in the matching picture. The renderer must sit on the object itself, as children are
 * not searched.
 */
#include "menu/LanguageSprite.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/GameSystem.h"

namespace kap {

void LanguageSprite::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    // Anything but "EN", a missing game state included, counts as German.
    bool english = myGameSystem && myGameSystem->MyLanguage == "EN";
    SpriteRenderer* renderer = GetObject().GetComponent<SpriteRenderer>();
    if (!renderer) {
        LogWarning("\"" + GetObject().Path() + "\": LanguageSprite needs a SpriteRenderer");
        return;
    }
    const SpriteRef& picture = english ? EN : DE;
    if (picture)
        renderer->sprite = picture;
}

void LanguageSprite::Describe(ClassInfo<LanguageSprite>& c) {
    c.field("EN", &LanguageSprite::EN).field("DE", &LanguageSprite::DE).field("myGameSystem", &LanguageSprite::myGameSystem);
}

} // namespace kap
