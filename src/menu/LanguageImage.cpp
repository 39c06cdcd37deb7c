/*
 * Picks one of two pictures by the language of the game state and puts it on the Image of the same
 * object. It does so only in Start, so a later language change shows once the screen is loaded
 * again.
 */
#include "menu/LanguageImage.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"

namespace kap {

void LanguageImage::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    bool english = myGameSystem && myGameSystem->MyLanguage == "EN";
    Image* image = GetObject().GetComponent<Image>();
    if (!image) {
        LogWarning("\"" + GetObject().Path() + "\": LanguageImage needs an Image");
        return;
    }
    const SpriteRef& picture = english ? EN : DE;
    // An unset picture keeps the image's present one.
    if (picture)
        image->sprite = picture;
}

void LanguageImage::Describe(ClassInfo<LanguageImage>& c) {
    c.field("EN", &LanguageImage::EN).field("DE", &LanguageImage::DE).field("myGameSystem", &LanguageImage::myGameSystem);
}

} // namespace kap
