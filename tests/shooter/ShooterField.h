/*
 * Builds the scene text that the shooter tests hand to Open. Two helpers produce JSON fragments,
 * and ShooterField splices them into a list of three root objects, separated by commas and without
 * enclosing brackets, so that a test could append more. Objects refer to one another by full path,
 * such as Welt/Canvas/Ufo, so renaming or moving one means changing each path that leads to it.
 * Speeds, positions and picture names are counted on by the tests, which repeat many of them as
 * expected values.
 */
#pragma once
// A small shooter field for the unit tests, built like the real screen: the camera, the
// playfield layer "Canvas" with the ship "Ufo", the moon "Mond", the rocket "Rakete", the two
// templates and the borders; a user-interface layer with the life icons, the energy bar, the
// result label, the buttons (the start button carries the shot row) and the shot positions
// "Schuss0".."Schuss10" on the moon's rim. Animation states are there by name, short and empty.

#include <string>

namespace kap::stage {

// Returns one Animation component with a state of 0.1 s for each name and no events:
// States({"SVP_Aus"}) gives {"type": "Animation", "states": [{"name": "SVP_Aus", "length": 0.1}]}.
// An empty list still gives valid JSON. Names go in unescaped, so they must not contain a quote or
// a backslash.
inline std::string States(std::initializer_list<const char*> names) {
    std::string out = R"({"type": "Animation", "states": [)";
    bool first = true;
    for (const char* n : names) {
        // The comma goes before each state but the first, because JSON allows none after the last.
        out += std::string(first ? "" : ", ") + R"({"name": ")" + n + R"(", "length": 0.1})";
        first = false;
    }
    return out + "]}";
}

// Returns the eleven objects joined by commas, with none at either end, so the caller has to write
// the comma that separates them from their neighbours.
inline std::string ShotPositions() {
    // The two rows are read by the same index and mirror each other around Schuss5 at (0, 240),
    // the lowest point of the rim; Schuss0 and Schuss10 lie highest, at 365. The ship's tests
    // expect shots to start 100 below these heights and check the x values by number, so a change
    // here has to be made there too.
    static const int xs[11] = {-190, -160, -120, -80, -40, 0, 40, 80, 120, 160, 190};
    static const int ys[11] = {365, 320, 280, 255, 245, 240, 245, 255, 280, 320, 365};
    std::string out;
    for (int i = 0; i < 11; ++i) {
        std::string n = std::to_string(i);
        // The index goes into the object's name and into the target of its own button, so a tap on
        // Schuss3 fires from Schuss3. The coordinates are written twice as well, once as the place
        // on the screen and once as PositionX and PositionY for the shot; the two pairs have to
        // stay equal. The objects start inactive.
        out += std::string(i ? ", " : "") + R"({"name": "Schuss)" + n + R"(", "tag": "schuss", "active": false,
          "rect": {"size": [60, 60]}, "position": [)" + std::to_string(xs[i]) + ", " + std::to_string(ys[i]) + R"(],
          "components": [{"type": "Image", "color": "#ffeb04ff"},
            {"type": "Button", "onClick": [{"target": "UI/Feld/Schuss)" + n + R"(", "op": "ChangeSchuss.SpielerSchiesst"}]},
            {"type": "ChangeSchuss", "PositionX": )" + std::to_string(xs[i]) + R"(, "PositionY": )" +
               std::to_string(ys[i]) + R"(, "PlayerShot": "Welt/Canvas/Spielergeschoss", "Canvas": "Welt/Canvas",
             "Ananasscheibe": "menu/badge", "Salamischeibe": "menu/card"},
            )" + States({"Schuss_Aus"}) + "]}";
    }
    return out;
}

// Takes no arguments: every test gets the same field, and the modes, themes and language come from
// what is passed to Open beside it.
inline std::string ShooterField() {
    std::string positions;
    // Collects the quoted paths for the start button's list Schuesse in the order 0 to 10, so that
    // an entry's index equals the number in its name. The count has to match the loop in
    // ShotPositions, or a path would lead to no object.
    for (int i = 0; i < 11; ++i)
        positions += std::string(i ? ", " : "") + "\"UI/Feld/Schuss" + std::to_string(i) + "\"";
    // The templates projektil and Spielergeschoss wait at x -2000 and 2000, beyond even the
    // borders, which reach 1500 to either side, so the originals meet nothing while their copies
    // fly. The rocket starts at (-370, -150), the place it is parked at again. The start button's
    // three calls run the match, refill the moon and show the shot row; tests that skip the button
    // make those they need themselves. A raw string ends at the first closing bracket followed by
    // a quote, so no value in it may end in a bracket.
    return R"(
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 667}]},
  {"name": "Welt", "children": [
    {"name": "Canvas", "position": [0, -100, 0], "components": [{"type": "Animation", "states": [
       {"name": "Zeige_Ufo", "length": 0.1, "events": [{"time": 0.1, "target": "Ufo", "op": "Spieler.SchiessenAn"}]},
       {"name": "Zeige_Explosion", "length": 0.1}]}],
     "children": [
      {"name": "Mond", "position": [0, 447, 0], "components": [
         {"type": "SpriteRenderer", "sprite": "menu/badge"}, {"type": "Mondreset"},
         {"type": "CircleCollider2D", "radius": 200},
         )" + States({"Mond_Explodiert", "Mond_Reset", "Mond_Reset_Ananas", "Mond_Reset_Pizza", "Mondbewegung_Standard",
                      "Mondbewegung_Ananas", "Mondbewegung_Pizza"}) + R"(]},
      {"name": "Ufo", "position": [0, -370, 0], "components": [
         {"type": "SpriteRenderer", "sprite": "menu/emblem"},
         {"type": "Spieler", "Canvas": "Welt/Canvas", "Projektile": "Welt/Canvas/projektil",
          "PlayerShot": "Welt/Canvas/Spielergeschoss", "Leben": ["UI/Ufos/Leben1", "UI/Ufos/Leben2", "UI/Ufos/Leben3"],
          "GameOver": "UI/Ergebnis", "StartKnopf": "UI/StartKnopf", "StopKnopf": "UI/StopKnopf",
          "ZumMenuKnopf": "UI/ZumMenuKnopf", "ExitKnopf": "UI/ExitKnopf", "SVP_Anzeige": "UI/SVP_Anzeige",
          "SchussOhne": "UI/SchussOhne", "SchussMit": "UI/SchussMit",
          "Raumschiff_Sprite": "menu/emblem", "Raumschiff_Explosion": "menu/reset",
          "Ananas": "menu/badge", "Pizza": "menu/card", "Explosion": "fx/explosion"},
         {"type": "ChangeUFO", "Ananas": "menu/badge", "Pizza": "menu/card"},
         {"type": "BoxCollider2D", "size": [100, 60], "isTrigger": true},
         {"type": "Rigidbody2D", "bodyType": "kinematic"}]},
      {"name": "projektil", "position": [-2000, 0, 0], "components": [
         {"type": "ChangeProjektil", "Ananasscheibe": "menu/badge", "Salamischeibe": "menu/card"},
         {"type": "SpriteRenderer", "sprite": "menu/pill"},
         {"type": "Projektil", "Richtung": 10, "fxShot": "fx/laser", "fxEplosion": "fx/explosion", "fxTreffer": "fx/pop"},
         {"type": "BoxCollider2D", "size": [20, 20], "isTrigger": true},
         {"type": "Rigidbody2D", "bodyType": "kinematic"}]},
      {"name": "Spielergeschoss", "position": [2000, 0, 0], "components": [
         {"type": "ChangeSpielerProjektil", "Toast": "menu/badge", "Pizzastueck": "menu/card",
          "mySonne": "menu/chapter", "myStern": "menu/pill"},
         {"type": "SpriteRenderer", "sprite": "menu/pill", "color": "#ff8080ff"},
         {"type": "Geschoss_Fallen", "Richtung": -4, "fxShot": "fx/pop"},
         {"type": "CircleCollider2D", "radius": 12, "isTrigger": true},
         {"type": "Rigidbody2D", "bodyType": "kinematic"}]},
      {"name": "Rakete", "position": [-370, -150, 0], "components": [
         {"type": "SpriteRenderer", "sprite": "menu/pill"},
         {"type": "Raketen_Beweger", "AdderX": 4, "AdderY": 0.5, "Content": "UI/Feld", "SVQ_Normal": "UI/Feld/SVP_Normal"},
         {"type": "AudioSource", "clip": "fx/whoosh", "playOnAwake": false},
         {"type": "BoxCollider2D", "size": [60, 20], "isTrigger": true},
         {"type": "Rigidbody2D", "bodyType": "kinematic"}]},
      {"name": "Plane", "position": [0, 760, 0], "components": [{"type": "BoxCollider2D", "size": [3000, 20]}]},
      {"name": "Plane_U", "position": [0, -620, 0], "components": [{"type": "BoxCollider2D", "size": [3000, 20]}]}
    ]}]},
  {"name": "UI", "rect": {"size": [750, 1334]}, "children": [
    {"name": "Feld", "rect": {"size": [750, 1334]}, "position": [0, -100], "children": [
      {"name": "SVP_Normal", "active": false, "rect": {"size": [80, 80]}, "components": [
        {"type": "Image"}, {"type": "Button", "onClick": [{"target": "UI/Feld/SVP_Normal", "op": "SVP_Fly.SVP_Machen"}]},
        {"type": "SVP_Fly", "Ananas": "menu/badge", "Pizza": "menu/card", "Normal": "menu/chapter"},
        )" + States({"SVP_Aus"}) + R"(]},
      )" + ShotPositions() + R"(]},
    {"name": "Ufos", "rect": {"size": [300, 60]}, "components": [)" + States({"LebenAnim_Raus"}) + R"(], "children": [
      {"name": "Leben1", "rect": {"size": [60, 40]}, "components": [{"type": "Image", "imageType": 3}]},
      {"name": "Leben2", "rect": {"size": [60, 40]}, "components": [{"type": "Image", "imageType": 3}]},
      {"name": "Leben3", "rect": {"size": [60, 40]}, "components": [{"type": "Image", "imageType": 3}]}]},
    {"name": "Boss", "rect": {"size": [300, 40]}, "components": [)" + States({"LebenAnim_Raus"}) + R"(], "children": [
      {"name": "Mondenergie", "rect": {"size": [300, 20]},
       "components": [{"type": "Image", "imageType": 3}, {"type": "Mondenergie", "FX_Explosion": "fx/explosion"}]}]},
    {"name": "Mond+Schuss", "rect": {"size": [100, 40]}, "components": [)" + States({"Energie_An", "Energie_Aus"}) + R"(]},
    {"name": "Story", "rect": {"size": [600, 100]}, "components": [)" + States({"StoryMover_Start", "StoryMover_HochGeld"}) + R"(]},
    {"name": "Ergebnis", "rect": {"size": [600, 100]}, "components": [{"type": "Text"}, )" +
           States({"Gameover_An", "Gameover_Aus"}) + R"(]},
    {"name": "SchussOhne", "active": false, "rect": {"size": [600, 60]}, "components": [{"type": "Text"}, )" +
           States({"Schuss_Weg"}) + R"(]},
    {"name": "SchussMit", "active": false, "rect": {"size": [600, 60]}, "components": [{"type": "Text"}]},
    {"name": "SVP_Anzeige", "active": false, "rect": {"size": [200, 60]}, "components": [)" + States({"SVP_Ausmachen"}) + R"(]},
    {"name": "StartKnopf", "rect": {"size": [200, 80]}, "components": [
       {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Welt/Canvas/Ufo", "op": "Spieler.Los"},
                                                         {"target": "UI/Boss/Mondenergie", "op": "Mondenergie.MondNeu"},
                                                         {"target": "UI/StartKnopf", "op": "Schusseinblenden.ShowSchuesse"}]},
       {"type": "Schusseinblenden", "Schuesse": [)" + positions + R"(]}]},
    {"name": "StopKnopf", "active": false, "rect": {"size": [200, 80]}, "components": [
       {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Welt/Canvas/Ufo", "op": "Spieler.HideGame", "arg": false}]},
       )" + States({"Button_Stop_An"}) + R"(]},
    {"name": "ZumMenuKnopf", "rect": {"size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "ExitKnopf", "active": false, "rect": {"size": [200, 80]}, "components": [{"type": "Image"}, {"type": "Button"}]}
  ]})";
}

} // namespace kap::stage
