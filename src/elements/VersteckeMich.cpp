/*
 * Offers small operations on the object it sits on: hiding keeps the object so that it can be
 * shown again, while removing destroys it.
 */
#include "elements/VersteckeMich.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"

namespace kap {

void VersteckeMich::Verstecken() { GetObject().SetActive(false); }

void VersteckeMich::RemoveMe() { GetEngine().Destroy(&GetObject(), 0.25f); }

void VersteckeMich::NaechsteZeile() {
    // No reference to the script is kept, so it is looked up on each call; without a script
    // nothing happens.
    if (Content_Script* script = FindContentScript(GetEngine(), "VersteckeMich on \"" + GetObject().Path() + "\""))
        script->NaechsteZeile(1);
}

void VersteckeMich::RemoveInfo() {
    // Text and arrow are checked separately, so an object that has just one of them works too.
    if (Object* info = InfoText.Get())
        GetEngine().Destroy(info);
    if (Object* arrow = InfoPfeil.Get())
        GetEngine().Destroy(arrow);
}

void VersteckeMich::Describe(ClassInfo<VersteckeMich>& c) {
    c.field("InfoText", &VersteckeMich::InfoText)
        .field("InfoPfeil", &VersteckeMich::InfoPfeil)
        .op("Verstecken", &VersteckeMich::Verstecken)
        .op("RemoveMe", &VersteckeMich::RemoveMe)
        .op("NaechsteZeile", &VersteckeMich::NaechsteZeile)
        .op("RemoveInfo", &VersteckeMich::RemoveInfo);
}

} // namespace kap
