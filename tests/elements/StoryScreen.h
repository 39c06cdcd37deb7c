#pragma once
// The continue, decision, insert and typing tests play on the story stage
// (tests/support/StoryStage.h) with a small story screen: "GameSystem", the story column
// "Content" with the interpreter and its text styles, the wait arrow, the fireworks and the bottom
// bar "Knoepfe" with its two answer buttons. The element templates come from
// tests/fixtures/elements/ui.

#include "elements/ElementClasses.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "support/StoryStage.h"

#include <string>
#include <vector>

namespace kap::test {

inline const char* kStoryScreen = R"({"objects": [
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Content", "rect": {"size": [700, 1000]}, "components": [
      {"type": "Content_Config", "StandardTextFont": "DejaVuSans", "StandardAuswahlFont": "DejaVuSerif",
       "StandardTextFontSize": 30, "StandardAuswahlFontSize": 28},
      {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5,
       "WartePfeil": "Canvas/WartePfeil", "Feuerwerk": "Canvas/Feuerwerk"}]},
    {"name": "WartePfeil", "active": false, "rect": {"size": [50, 50]}},
    {"name": "Feuerwerk", "active": false},
    {"name": "Knoepfe", "rect": {"size": [750, 200]}, "position": [0, -560], "children": [
      {"name": "Button1", "active": false, "rect": {"size": [300, 100]}, "position": [-180, 0],
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Button1", "op": "BottomButton.CallButton"}]},
                      {"type": "BottomButton"},
                      {"type": "AudioSource", "enabled": false}],
       "children": [{"name": "Label", "rect": {"size": [280, 80]}, "components": [{"type": "Text"}]}]},
      {"name": "Button2", "active": false, "rect": {"size": [300, 100]}, "position": [180, 0],
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Button2", "op": "BottomButton.CallButton"}]},
                      {"type": "BottomButton"},
                      {"type": "AudioSource", "enabled": false}],
       "children": [{"name": "Label", "rect": {"size": [280, 80]}, "components": [{"type": "Text"}]}]}
    ]}
  ]},
  {"name": "GameSystem", "components": [{"type": "GameSystem"}]}
]})";

class StoryScreen : public StoryStage {
protected:
    StoryScreen()
        : StoryStage({.screen = kStoryScreen,
                      .contentFolders = {std::filesystem::path(KAPITEL_TEST_FIXTURES) / "elements"},
                      .registerClasses = RegisterElementClasses}) {}

    // The labels of the column's active elements, in order.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> out;
        for (auto& child : Column()->Children())
            if (child->ActiveSelf())
                if (Text* t = child->GetComponentInChildren<Text>(IncludeInactive::Yes))
                    out.push_back(t->GetText());
        return out;
    }
    int ChildCount() const { return static_cast<int>(Column()->Children().size()); }
    void Tap(Object& o) { engine->Get<UiInput>().Tap(o); }
};

} // namespace kap::test
