#pragma once
// The fader and keep-alive tests play on the story stage (tests/support/StoryStage.h) without a
// story screen: each test writes the screens it changes between; "0_Menu" and "Interpreter" are
// there from the start.

#include "engine/audio/AudioSource.h"
#include "presentation/PresentationClasses.h"
#include "support/StoryStage.h"

#include <string>

namespace kap::test {

class PresentationStage : public StoryStage {
protected:
    PresentationStage() : StoryStage({.registerClasses = RegisterPresentationClasses}) {}

    void SetUp() override {
        StoryStage::SetUp();
        WriteScene("0_Menu", R"({"objects": [{"name": "Menu"}]})");
        WriteScene("Interpreter", R"({"objects": [{"name": "Story"}]})");
    }
    void WriteSound(const std::string& soundName, int frames = 8000) { StoryStage::WriteSound(soundName, frames); }

    // Loads a screen at once and runs its first frame.
    void Open(const std::string& sceneName) {
        if (!engine->LoadSceneNow(sceneName))
            throw StageError("no screen \"" + sceneName + "\"");
        Step();
    }
    // Asks for a screen load and runs the frame that makes it and the next one.
    void Change(const std::string& sceneName) {
        if (!engine->LoadScene(sceneName))
            throw StageError("no screen \"" + sceneName + "\"");
        Step();
        Step();
    }
    bool IsKept(const Object* o) const {
        for (auto& root : engine->KeptRoots())
            if (root.get() == o)
                return true;
        return false;
    }
};

} // namespace kap::test
