/*
 * Closes the drawing panel after a save, or brings it back when the board already has another
 * task. The hiding path writes the chapter title anew from the running script's name, resets the
 * panel's animation and switches the panel off. The remaining operations unlock the save button
 * and clear the board. Scene objects are looked up at each call, and missing ones are skipped or
 * logged, so an incomplete scene does not stop the panel from hiding.
 */
#include "creative/Zeichenbrett_Verstecken.h"

#include "creative/DrawingController.h"
#include "engine/anim/Animation.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

void Zeichenbrett_Verstecken::Awake() {
    // An already set reference is kept when the search finds nothing.
    if (GameSystem* gs = GameSystem::Find(GetEngine()))
        myGameSystem = gs;
}

void Zeichenbrett_Verstecken::Verstecken() {
    Engine& engine = GetEngine();
    // The story went on at once after the save; when its next line opened the board again while
    // the panel was fading out, the panel comes back for that drawing instead of hiding (the
    // header already shows the new task).
    Object* holder = DrawingController.Get();
    // The member DrawingController hides the class of the same name in here, hence the kap:: in
    // front of the type.
    kap::DrawingController* board = holder ? holder->GetComponent<kap::DrawingController>() : nullptr;
    if (board && board->HasNewTask()) {
        if (auto* animation = GetObject().GetComponent<Animation>())
            animation->Play("Zeichenbrett_einblenden");
        // Leaving here keeps the title and the active state untouched, since both belong to the
        // drawing that comes next.
        return;
    }
    Object* titleObject = engine.Find("Kapitel-Titel");
    Text* title = titleObject ? titleObject->GetComponent<Text>() : nullptr;
    Object* content = engine.Find("Content");
    Content_Script* script = content ? content->GetComponent<Content_Script>() : nullptr;
    if (title && script) {
        // The script's own name stays unchanged, as only the copy is rewritten. "Kapitel02"
        // becomes "Kapitel 2", and in English the word is then swapped to give "Chapter 2".
        std::string shown = ReplaceAll(script->meinCSV, "0", " ");
        // A second search, for the case that Awake found no game system. Without one the German
        // title stands.
        if (!myGameSystem)
            if (GameSystem* gs = GameSystem::Find(engine))
                myGameSystem = gs;
        if (myGameSystem && myGameSystem->MyLanguage == "EN")
            shown = ReplaceAll(shown, "Kapitel", "Chapter");
        title->SetText(shown);
    } else {
        LogWarning("drawing panel: no chapter title \"Kapitel-Titel\" or story column \"Content\" to restore the title");
    }
    // The reset comes before the deactivation, and a panel without an animation is hidden all the
    // same.
    if (auto* animation = GetObject().GetComponent<Animation>())
        animation->ResetToInitial();
    GetObject().SetActive(false);
}

void Zeichenbrett_Verstecken::SpeichernAktivieren() {
    if (Button* button = SpeichernKnopf.Get())
        button->SetInteractable(true);
}

void Zeichenbrett_Verstecken::MalenLoeschen() {
    Object* holder = DrawingController.Get();
    kap::DrawingController* board = holder ? holder->GetComponent<kap::DrawingController>() : nullptr;
    if (board)
        board->ClearPanel();
    else
        LogWarning("drawing panel: no board to clear");
}

void Zeichenbrett_Verstecken::Describe(ClassInfo<Zeichenbrett_Verstecken>& c) {
    c.field("SpeichernKnopf", &Zeichenbrett_Verstecken::SpeichernKnopf)
        .field("DrawingController", &Zeichenbrett_Verstecken::DrawingController)
        .op("Verstecken", &Zeichenbrett_Verstecken::Verstecken)
        .op("SpeichernAktivieren", &Zeichenbrett_Verstecken::SpeichernAktivieren)
        .op("MalenLoeschen", &Zeichenbrett_Verstecken::MalenLoeschen);
}

} // namespace kap
