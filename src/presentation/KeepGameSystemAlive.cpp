/*
 * Links the current screen's content object into the game state once at start. The game state can
 * outlive the screen, and its reference to destroyed content then reads as null, which lets the
 * next screen fill it again.
 */
#include "presentation/KeepGameSystemAlive.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/GameSystem.h"

namespace kap {

void KeepGameSystemAlive::Start() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    Object* content = engine.Find("Content");
    if (content)
        textContent = content;
    GameSystem* gs = myGameSystem.Get();
    if (!gs) {
        LogWarning("KeepGameSystemAlive on \"" + GetObject().Path() + "\": no \"GameSystem\"");
        return;
    }
    // A live reference is left alone, so the first content handed over wins.
    if (!gs->textContent && textContent)
        gs->textContent = textContent;
}

void KeepGameSystemAlive::Describe(ClassInfo<KeepGameSystemAlive>& c) {
    c.field("myGameSystem", &KeepGameSystemAlive::myGameSystem).field("textContent", &KeepGameSystemAlive::textContent);
}

} // namespace kap
