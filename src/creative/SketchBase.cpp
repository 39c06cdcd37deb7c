/*
 * Manages the slot folder, the drawings and the chapter title bar that all sketches share. For the
 * bar, KapitelAusblenden saves the title, MachKapitel writes the heading and takes a turn number,
 * and KapitelUmblenden writes the title back. The turn numbers let overlapping sketches agree on
 * who owns the bar: the highest one does, and 0 means no heading is up.
 */
#include "creative/SketchBase.h"

#include "creative/UserPictures.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

#include <algorithm>

namespace kap {

// May run more than once; each run reads the slot again. A GameSystem set earlier is kept when the
// search finds none. targetFolder ends in a slash, so file names can be appended directly.
void SketchBase::FindUserFolder() {
    Engine& engine = GetEngine();
    if (GameSystem* gs = GameSystem::Find(engine))
        myGameSystem = gs;
    if (!myGameSystem)
        LogWarning("sketch \"" + GetObject().name + "\": no \"GameSystem\"; drawings are looked for in slot 1");
    CurrentGame = myGameSystem ? myGameSystem->CurrentSavegame : 1;
    CurrentFolder = "/" + std::to_string(CurrentGame) + "/";
    targetFolder = engine.services.dataDir + CurrentFolder;
}

void SketchBase::FindTitle() {
    if (Object* title = GetEngine().Find("Kapitel-Titel"))
        KapitelTitel = title;
}

bool SketchBase::Has(const std::string& keyword) const { return myGameSystem && myGameSystem->HasItem(keyword); }

bool SketchBase::English() const { return myGameSystem && myGameSystem->MyLanguage == "EN"; }

// Replaces mySprite even when nothing is found, so a caller must show one drawing before loading
// the next.
void SketchBase::LoadPNG(const std::string& filePath, float pixels) {
    mySprite = LoadUserSpriteReduced(targetFolder, filePath, pixels, kShownPictureSide);
}

Text* SketchBase::TitleText() const {
    // The sketch's animation may call before the first frame, so the bar is looked up when needed.
    if (!KapitelTitel)
        const_cast<SketchBase*>(this)->FindTitle();
    Object* title = KapitelTitel.Get();
    return title ? title->GetComponent<Text>() : nullptr;
}

void SketchBase::PlayOnTitle(const char* state) {
    if (!KapitelTitel)
        FindTitle();
    Object* title = KapitelTitel.Get();
    auto* animation = title ? title->GetComponent<Animation>() : nullptr;
    if (animation)
        animation->Play(state);
    else
        LogWarning("sketch \"" + GetObject().name + "\": no chapter title bar to play \"" + state + "\" on");
}

// Inactive objects are searched too, so a heading put up by a sketch that has since been
// deactivated still counts.
std::vector<SketchBase*> SketchBase::OtherSketches() const {
    std::vector<SketchBase*> out;
    GetEngine().ForEachObject(
        [&](Object& o) {
            for (SketchBase* s : o.GetComponents<SketchBase>())
                if (s != this)
                    out.push_back(s);
            return true;
        },
        IncludeInactive::Yes);
    return out;
}

// Turns of shown headings differ, because MachKapitel always goes above the highest other one, so
// there are no ties to settle.
SketchBase* SketchBase::NewestHeading() const {
    SketchBase* newest = nullptr;
    for (SketchBase* s : OtherSketches())
        if (s->headingTurn_ > 0 && (!newest || s->headingTurn_ > newest->headingTurn_))
            newest = s;
    return newest;
}

// Must run before this sketch's own MachKapitel: NewestHeading leaves out the sketch itself, so a
// later call could save its own "Skizze 1/3" as the title.
void SketchBase::KapitelAusblenden() {
    PlayOnTitle("kapitel_ausblenden_neu");
    // While an earlier sketch still shows its heading, the title to come back to is the one
    // that sketch saved, not its heading.
    if (SketchBase* showing = NewestHeading())
        alterKapitelTitel = showing->alterKapitelTitel;
    else if (Text* t = TitleText())
        alterKapitelTitel = t->text;
}

void SketchBase::KapitelAusblendenOhneText() { PlayOnTitle("kapitel_ausblenden_neu"); }

void SketchBase::KapitelUmblenden() {
    // The turn is remembered and then cleared, so that other sketches no longer count this
    // heading. Say A has turn 1 and B turn 2: A finishes first and returns below without touching
    // the bar. When B finishes, no newer heading is left, and it writes back the title it took
    // over from A.
    const int turn = headingTurn_;
    headingTurn_ = 0;
    // A newer sketch has taken the bar over: its heading stays until that sketch is done.
    if (SketchBase* newest = NewestHeading(); turn > 0 && newest && newest->headingTurn_ > turn)
        return;
    // Writes whatever KapitelAusblenden saved, so that method has to come earlier in the sketch's
    // animation.
    if (Text* t = TitleText())
        t->SetText(alterKapitelTitel);
    PlayOnTitle("kapitel_einblenden_neu");
}

void SketchBase::MachKapitel() {
    // With no other heading up this gives 1; with others at 1 and 2 it gives 3. The turn is taken
    // even if the name matches no heading or the bar is missing.
    int turn = 1;
    for (SketchBase* s : OtherSketches())
        turn = std::max(turn, s->headingTurn_ + 1);
    headingTurn_ = turn;
    const std::string& name = GetObject().name;
    Text* t = TitleText();
    if (t) {
        for (char n : {'1', '2', '3'})
            if (name == std::string("> Grafik Baum ") + n || name == std::string("> Grafik Space ") + n)
                t->SetText(std::string("Skizze ") + n + "/3");
        // Works on the text now in the bar, so in English "Skizze 2/3" becomes "Sketch 2/3", and a
        // title without that word is unchanged.
        if (English())
            t->SetText(ReplaceAll(t->text, "Skizze", "Sketch"));
    }
    PlayOnTitle("kapitel_einblenden_neu");
}

void SketchBase::PlayMyAudio() {
    if (auto* source = GetObject().GetComponent<AudioSource>())
        source->SetEnabled(true);
}

// KapitelUmblenden has to run before Destroy, since it needs this sketch's saved title. It also
// resets the turn, so a repeated call does not restore the bar twice.
void SketchBase::RemoveMe() {
    // Taken away (a page turn) before its animation gave the bar back: it gives it back now.
    if (headingTurn_ > 0)
        KapitelUmblenden();
    GetEngine().Destroy(&GetObject());
}

} // namespace kap
