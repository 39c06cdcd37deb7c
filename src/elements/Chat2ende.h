#pragma once
// The end of a chat sequence: calls up the wait arrow or hides it again.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Content_Script;

class Chat2ende : public Behaviour {
public:
    Ref<Content_Script> myContentScript;

    void Awake() override;
    // The interpreter shows the wait arrow with no delay: active with kind 1 from the next frame.
    void ZeigePfeil();
    // Plays "wartepfeil_ausblenden" on the scene object "Wartepfeil".
    void ChatEndeWeiter();
    // The given object's image (a button's image) becomes plain white.
    void Entfaerben(Object* myKnopf);
    void RemoveMe();

    static void Describe(ClassInfo<Chat2ende>& c);
};

} // namespace kap
