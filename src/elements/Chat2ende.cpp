/*
 * Ends a chat by asking the story script for the wait arrow or playing the arrow's fade-out, with
 * two small helpers that whiten an image and remove the object.
 */
#include "elements/Chat2ende.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "story/Content_Script.h"

namespace kap {

void Chat2ende::Awake() { myContentScript = FindContentScript(GetEngine(), "chat end"); }

void Chat2ende::ZeigePfeil() {
    // The script is searched for again if Awake did not find it; when this fails too, no arrow is
    // requested.
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), "chat end");
    if (Content_Script* script = myContentScript.Get())
        script->ZeigeWartePfeilGo(0);
}

void Chat2ende::ChatEndeWeiter() {
    if (Object* arrow = GetEngine().Find("Wartepfeil"))
        PlayElementState(*arrow, "wartepfeil_ausblenden", ElementLabel(*this, "Chat2ende"));
    else
        LogWarning(ElementLabel(*this, "Chat2ende") + ": no \"Wartepfeil\" on screen");
}

void Chat2ende::Entfaerben(Object* myKnopf) {
    // A null object and one without an image take the same path: a warning, and nothing changes.
    Image* image = myKnopf ? myKnopf->GetComponent<Image>() : nullptr;
    if (!image) {
        LogWarning("chat end on \"" + GetObject().Path() + "\": Entfaerben needs an object with an image");
        return;
    }
    // White as a tint leaves the picture in its own colours, with full opacity.
    image->color = Color{1, 1, 1, 1};
}

// This destroys the whole object that carries the component, not the component alone.
void Chat2ende::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void Chat2ende::Describe(ClassInfo<Chat2ende>& c) {
    c.field("myContentScript", &Chat2ende::myContentScript)
        .op("ZeigePfeil", &Chat2ende::ZeigePfeil)
        .op("ChatEndeWeiter", &Chat2ende::ChatEndeWeiter)
        .op("Entfaerben", &Chat2ende::Entfaerben)
        .op("RemoveMe", &Chat2ende::RemoveMe);
}

} // namespace kap
