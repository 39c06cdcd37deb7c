#pragma once
// The drawing panel "zeichenbrett": its fade-out ends with Verstecken, which puts the chapter
// title back and hides the panel; its show animation makes the save button tappable again.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Button;
class GameSystem;

class Zeichenbrett_Verstecken : public Behaviour {
public:
    Ref<Button> SpeichernKnopf;
    // The object that holds the board.
    Ref<Object> DrawingController;
    Ref<GameSystem> myGameSystem;

    void Awake() override;

    // The chapter title label shows the running script's name with every "0" as a space
    // ("Kapitel02" as "Kapitel 2", "Chapter 2" in English); then the panel's animation is reset
    // and the panel deactivated. When the story has already opened the board for the next
    // drawing, the panel plays "Zeichenbrett_einblenden" instead and stays.
    void Verstecken();
    void SpeichernAktivieren();
    // Clears the board.
    void MalenLoeschen();

    static void Describe(ClassInfo<Zeichenbrett_Verstecken>& c);
};

} // namespace kap
