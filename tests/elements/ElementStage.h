/*
 * Builds the common ground for the element tests: one JSON story screen, a fixture that starts the
 * stage with it, and a fader that records instead of fading. AnimWith produces animation
 * components that StoryScreenJson splices into its raw string, and ElementStage hands the finished
 * text to StoryStage together with the class registration and the fixed clock. Its SetUp then
 * writes the templates and the menu scene that the stories rely on. Tests add their own scripts,
 * templates and sounds before they load or start the screen, and reach the objects by the names
 * and paths used here.
 */
#pragma once
// The timed, arrow, random-word, backdrop and decorative elements' tests play on the story stage
// (tests/support/StoryStage.h) with this story screen: "GameSystem", the story column "Content"
// (interpreter, text styles, blackout), the background, the wait arrow with its hint, the chapter
// title, the chapter end panel, the playfield "Spielfeld", the random word panel
// "Knoepfe/Zufall" and the fireworks. Scripts, templates and sounds are written by each test; the
// wall clock stands at 14:45:30.

#include "elements/ElementClasses.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/StoryElements.h"
#include "support/StoryStage.h"

#include <initializer_list>
#include <string>

namespace kap::test {

// An animation component with empty states of these names, each `length` seconds long.
inline std::string AnimWith(std::initializer_list<const char*> states, float length = 0.2f) {
    // The JSON is put together as plain text, so state names go in unescaped and must not contain
    // quotes or backslashes. For the states "a" and "b" the result holds {"name": "a", "length":
    // 0.200000}, {"name": "b", "length": 0.200000}; an empty list gives an empty "states" array.
    std::string out = R"({"type": "Animation", "states": [)";
    bool first = true;
    for (const char* s : states) {
        out += std::string(first ? "" : ", ") + R"({"name": ")" + s + R"(", "length": )" + std::to_string(length) + "}";
        first = false;
    }
    return out + "]}";
}

// Components refer to objects by full path from the root, such as "Canvas/Knoepfe/Zufall/OK", so
// renaming or moving an object means changing each path that names it. The wait arrow, the chapter
// end panel, the word panel and the fireworks start inactive and have to be switched on by the
// story. The OK button of the word panel starts with alpha 0, and its two animation states fade
// that alpha in and out.
inline std::string StoryScreenJson() {
    return std::string(R"({"objects": [
  {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Hintergrund", "rect": {"size": [750, 1334]}, "components": [{"type": "Image"}]},
    {"name": "Content", "rect": {"size": [700, 1000]}, "components": [
      {"type": "Content_Config", "StandardTextFontSize": 30, "StandardAuswahlFontSize": 28},
      {"type": "Content_Script", "StandardVerzoegerungVorWeiter": 0.5, "WartePfeil": "Canvas/Wartepfeil",
       "KapitelEnde": "Canvas/KapitelEnde", "Feuerwerk": "Canvas/Feuerwerk"},
      {"type": "Blackout", "Hintergrund": "Canvas/Hintergrund"}]},
    {"name": "Kapitel-Titel", "rect": {"size": [600, 80]}, "components": [
      {"type": "Text"}, )") + AnimWith({"kapitel_einblenden_neu", "kapitel_ausblenden_neu"}) + R"(,
      {"type": "AudioSource", "enabled": false}, {"type": "kapiteltitel"}]},
    {"name": "Wartepfeil", "active": false, "rect": {"size": [60, 60]}, "components": [
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Canvas/Wartepfeil", "op": "wartepfeil.PfeilGeklickt"}]},
      )" + AnimWith({"wartepfeil_ausblenden"}) + R"(, {"type": "AudioSource", "enabled": false},
      {"type": "wartepfeil", "Extra": "Canvas/Wartepfeil/Hinweis"}],
     "children": [{"name": "Hinweis", "active": false, "rect": {"size": [200, 40]},
                   "components": [{"type": "Text", "text": "Tippe hier"}, )" + AnimWith({"WeiterExtra_Ausblenden"}) + R"(]}]},
    {"name": "KapitelEnde", "active": false, "rect": {"size": [700, 600]}, "components": [
      {"type": "KapitelEnde", "Titel": "Canvas/KapitelEnde/Titel", "Untertitel": "Canvas/KapitelEnde/Untertitel",
       "myWartepfeil": "Canvas/Wartepfeil"}],
     "children": [{"name": "Titel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]},
                  {"name": "Untertitel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]}]},
    {"name": "Spielfeld", "rect": {"size": [750, 1334]}, "components": [
      {"type": "SpielFeldAnim", "Target": "Canvas/Spielfeld/Titel"}, {"type": "AudioSource", "enabled": false},
      )" + AnimWith({"Viewport_Klein", "Seite001_AllesGelbe", "Seite001_AllesGelbe2", "Wolken"}) + R"(],
     "children": [{"name": "Titel", "rect": {"size": [600, 80]}, "components": [{"type": "Text"}]}]},
    {"name": "Knoepfe", "rect": {"size": [750, 200]}, "children": [
      {"name": "Zufall", "active": false, "rect": {"size": [700, 200]}, "components": [
        {"type": "zufallsgenerator", "targetWort": "Canvas/Knoepfe/Zufall/Wort", "StartButton": "Canvas/Knoepfe/Zufall/Start",
         "OKButton": "Canvas/Knoepfe/Zufall/OK", "randomWorte": ["apfel", "birne", "kirsche", "pflaume"],
         "randomWorteEN": ["apple", "pear", "cherry", "plum"]},
        {"type": "Animation", "states": [
          {"name": "Zufall_OK_Einblenden", "length": 0.2, "tracks": [{"path": "OK", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}]},
          {"name": "Zufall_OK_Ausblenden", "length": 0.2, "tracks": [{"path": "OK", "property": "alpha", "keys": [[0, 1], [0.2, 0]]}]}]}],
       "children": [
         {"name": "Wort", "rect": {"size": [400, 80]}, "components": [{"type": "Text"}]},
         {"name": "Start", "rect": {"size": [200, 80]}, "components": [{"type": "Image"},
           {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Zufall", "op": "zufallsgenerator.MacheRandom"}]}],
          "children": [{"name": "Label", "rect": {"size": [200, 80]}, "components": [{"type": "Text"}]}]},
         {"name": "OK", "rect": {"size": [200, 80]}, "components": [{"type": "Image", "color": [1, 1, 1, 0]},
           {"type": "Button", "onClick": [{"target": "Canvas/Knoepfe/Zufall", "op": "zufallsgenerator.SpeichereWort"}]}]}]}]},
    {"name": "Feuerwerk", "active": false, "components": [
      {"type": "Feuerwerk", "MiniMumDelay": 0.5, "MaxiMumDelay": 1.0,
       "Feuerwerke": ["Canvas/Feuerwerk/E0", "Canvas/Feuerwerk/E1", "Canvas/Feuerwerk/E2", "Canvas/Feuerwerk/E3"]}],
     "children": [{"name": "E0", "active": false}, {"name": "E1", "active": false},
                  {"name": "E2", "active": false}, {"name": "E3", "active": false}]}
  ]},
  {"name": "GameSystem", "components": [{"type": "GameSystem"}]}
]})";
}

// A screen fader double: records the screens it was asked to fade to.
class RecordingFader : public Behaviour, public ScreenFader {
public:
    // Scene names in the order they were asked for. A test compares the whole list, so a second
    // request would show up too.
    std::vector<std::string> loads;
    // Nothing is loaded here, so the current scene and its elements stay in place for the checks
    // that follow.
    void FadeAndLoad(const std::string& sceneName) override { loads.push_back(sceneName); }
    // Empty because no field or operation of this class is reached by name; tests use the
    // reference from AddFader.
    static void Describe(ClassInfo<RecordingFader>&) {}
};

// Fixture for the element tests. GoogleTest builds a new one for each test, so a test starts with
// its own stage, while the class registry is shared through its single instance.
class ElementStage : public StoryStage {
protected:
    ElementStage()
        : StoryStage({.screen = StoryScreenJson(),
                      .registerClasses =
                          [] {
                              RegisterElementClasses();
                              // The constructor runs again for each test of the process but the
                              // registry is one shared instance, hence RegisterOnce rather than a
                              // plain registration.
                              ClassRegistry::Instance().RegisterOnce<RecordingFader>("RecordingFader");
                          },
                      .wallClock = At(14, 45, 30)}) {}

    // The base stage has to be set up before templates can be written to it. A fixture that
    // overrides SetUp again must call this one first, as EndScreenTest does, or its story lines
    // lack their templates.
    void SetUp() override {
        StoryStage::SetUp();
        // What every story line needs: an answer echo and a plain text.
        WriteTemplate("antwort", R"({"name": "antwort", "rect": {"size": [600, 60]}, "components": [{"type": "Text"}]})");
        // The AudioSource starts disabled, so a sound is heard from this element only after
        // standardtext has been told to play it.
        WriteTemplate("standard", R"({"name": "standard", "rect": {"size": [600, 60]},
            "components": [{"type": "Text"}, {"type": "AudioSource", "enabled": false}, {"type": "standardtext"}]})");
        // This is the scene that standardtext.LoadLevel goes to. It must exist for the test
        // without a fader, where it really becomes the active scene.
        WriteScene("0_Menu", R"({"objects": [{"name": "Menu"}]})");
    }

    ClipRef Clip(const std::string& soundName) {
        // Sets both the name and the loaded clip, with the folder added here: Clip("cafe") is
        // named "fx/cafe". Callers write the sound with WriteSound first, so that there is
        // something to load.
        ClipRef ref;
        ref.name = "fx/" + soundName;
        ref.clip = engine->resources.LoadClip(ref.name);
        return ref;
    }
    // A recording fader on a fresh "FadeScreen".
    RecordingFader& AddFader() {
        // Tests call this after the story has started, so that the fader stands beside the loaded
        // screen. The object belongs to the engine; the returned reference is just for looking at
        // the recorded loads.
        Object& screen = engine->CreateRoot("FadeScreen");
        return screen.AddComponent<RecordingFader>();
    }
};

} // namespace kap::test
