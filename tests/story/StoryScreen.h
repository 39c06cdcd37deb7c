#pragma once
// The interpreter's tests play on the story stage (tests/support/StoryStage.h) with a story screen
// of doubles: "Content" with Content_Script, Content_Config and Blackout; "Spielfeld",
// "Kapitel-Titel", "Knoepfe" with "Button1", "Button2" and "Zufall", the arrow and the panels,
// each element and panel a test double (tests/story/StoryDoubles.h). The element templates come
// from tests/fixtures/story/ui.

#include "engine/anim/AnimClasses.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "story/Blackout.h"
#include "story/Content_Config.h"
#include "story/StoryDoubles.h"
#include "support/StoryStage.h"

#include <functional>
#include <string>
#include <vector>

namespace kap {

using test::Line;
using test::NumberedLines;

class StoryScreenTest : public test::StoryStage {
protected:
    StoryScreenTest()
        : StoryStage({.screen = ScreenJson(),
                      .contentFolders = {std::filesystem::path(KAPITEL_TEST_FIXTURES) / "story"},
                      .registerClasses = [] {
                          RegisterAnimClasses();
                          RegisterStoryDoubles();
                      }}) {}

    void SetUp() override {
        StoryStage::SetUp();
        // The sounds the fixture templates name: a short click and a one-second tone.
        WriteSound("klick", 8000 / 100);
        WriteSound("lang", 8000);
    }

    // Makes the game state and the story screen, lets `before` adjust them, and runs the first
    // frame, in which the interpreter's creation runs.
    void Open(const std::string& script, const std::function<void()>& before = {}) {
        Object& g = engine->CreateRoot("GameSystem");
        engine->DontDestroyOnLoad(g);
        g.SetActive(false);
        gs = &g.AddComponent<GameSystem>();
        g.SetActive(true);

        Json doc = ParseJson(ScreenJson(), "the story screen");
        doc["objects"][0]["components"][0]["meinCSV"] = script;
        LoadScreen(doc);
        column = engine->Find("Content");
        cs = column ? column->GetComponent<Content_Script>() : nullptr;
        if (!cs)
            throw test::StageError("the story screen has no \"Content\" with Content_Script");
        if (before)
            before();
        Step();
    }

    // The names of the story column's elements, in placing order.
    std::vector<std::string> Elements() const {
        std::vector<std::string> names;
        for (auto& child : column->Children())
            if (!child->IsDestroyed())
                names.push_back(child->name);
        return names;
    }
    Object* LastElement() const { return column->Children().empty() ? nullptr : column->Children().back().get(); }
    static std::string LabelOf(Object* o) {
        Text* t = o ? o->GetComponentInChildren<Text>(IncludeInactive::Yes) : nullptr;
        return t ? t->text : "<no label>";
    }
    Object* Scene(const std::string& name) const { return engine->FindIncludingInactive(name); }
    template <class T> T& On(const std::string& name) const {
        Object* o = Scene(name);
        T* t = o ? o->GetComponent<T>() : nullptr;
        if (!t)
            throw test::StageError("no \"" + name + "\" with the component asked for");
        return *t;
    }
    std::string TitleText() const { return On<Text>("Kapitel-Titel").text; }
    std::string TitleState() const { return On<Animation>("Kapitel-Titel").CurrentState(); }

    static std::string ScreenJson() {
        return R"({"objects": [
  {"name": "Content", "rect": {"size": [700, 1200]}, "components": [
    {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5,
     "WartePfeil": "Wartepfeil", "meinZeichenBrett": "Zeichenbrett", "AufnahmeFeld": "Aufnahme",
     "KapitelEnde": "KapitelEnde", "ZukunftTitel": "Zukunft", "Bewertungen": "Bewertungen",
     "ZumIntro": "ZumIntro", "ZumMenu": "ZumMenu", "Feuerwerk": "Feuerwerk", "WeisseLinie": "WeisseLinie",
     "meinFortschritt": "Fortschritt", "meinSpeed": "Speed", "myFadeScreen": "FadeScreen"},
    {"type": "Content_Config", "StandardTextFarbe": [0.1, 0.2, 0.3, 1], "StandardTextFont": "DejaVuSerif",
     "StandardTextFontSize": 30, "StandardTextFontLineSpacing": 1.1, "AuswahlTextFarbe": [0.9, 0.5, 0.1, 1],
     "StandardAuswahlFont": "DejaVuSans-Bold", "StandardAuswahlFontSize": 34, "StandardAuswahlFontLineSpacing": 1.3},
    {"type": "Blackout", "Hintergrund": "Hintergrund"}]},
  {"name": "Hintergrund", "components": [{"type": "Image"}]},
  {"name": "Spielfeld", "components": [{"type": "FakeBackdrop"}]},
  {"name": "Kapitel-Titel", "components": [
    {"type": "Text"}, {"type": "AudioSource", "clip": "fx/lang", "playOnAwake": false},
    {"type": "Animation", "playOnEnable": false, "states": [
      {"name": "kapitel_einblenden_neu", "length": 1}, {"name": "kapitel_ausblenden_neu", "length": 1}]}]},
  {"name": "Knoepfe", "children": [
    {"name": "Button1"}, {"name": "Button2"},
    {"name": "Zufall", "active": false, "components": [{"type": "FakeRandomWords"}]}]},
  {"name": "Wartepfeil", "active": false, "components": [{"type": "FakeWaitArrow"}]},
  {"name": "Zeichenbrett", "active": false, "components": [{"type": "FakeDrawingBoard"}]},
  {"name": "Aufnahme", "active": false, "components": [{"type": "FakeRecorder"}]},
  {"name": "KapitelEnde", "active": false, "components": [{"type": "FakeChapterEnd"}]},
  {"name": "Zukunft", "active": false},
  {"name": "Bewertungen", "active": false},
  {"name": "ZumIntro", "active": false},
  {"name": "ZumMenu", "active": false},
  {"name": "Feuerwerk", "active": false},
  {"name": "WeisseLinie"},
  {"name": "Fortschritt", "components": [{"type": "Slider", "maxValue": 7}]},
  {"name": "Speed", "components": [{"type": "Slider",
    "onValueChanged": [{"target": "Content", "op": "Content_Script.SetTextSpeed"}]}]},
  {"name": "FadeScreen", "components": [{"type": "FakeFader"}]}
]})";
    }

    GameSystem* gs = nullptr;
    Object* column = nullptr;
    Content_Script* cs = nullptr;
};

} // namespace kap
