/*
 * Sets up a sketch with a squirrel and a fir tree, and adds story texts or decorations when its
 * chapter is made. Start shows the authored pictures first and puts the reader's drawings over
 * them where they load, so a missing drawing leaves the authored picture in place. MachKapitel
 * then chooses by the object's name and the "story" choice. It has to run after Start, which hides
 * the decorations it may show.
 */
#include "creative/grafik.h"

#include "creative/SpaceSketch.h"
#include "creative/UserPictures.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

namespace kap {

void grafik::Start() {
    // 1.
    FindUserFolder();
    // 2.
    if (Hoernchen)
        ShowSprite(*Hoernchen, HoernchenSprite);
    if (Tanne)
        ShowSprite(*Tanne, TanneSprite);
    // 3.
    LoadPNG(HoerchenName, 5);
    // Both drawings arrive through mySprite, so the squirrel must be finished before the tree is
    // loaded. The scale changes only along with a drawing; an authored picture keeps its own.
    if (mySprite && Hoernchen) {
        LogDebug("hörnchen da");
        ShowSprite(*Hoernchen, mySprite, HoernchenMaterial);
        ScaleTo(*Hoernchen, 0.8f);
    }
    // 4.
    LoadPNG(TannenName, 5);
    if (mySprite && Tanne) {
        // No tint is passed, so the tree keeps the colour its component already has.
        ShowSprite(*Tanne, mySprite);
        ScaleTo(*Tanne, 3);
    }
    // 5.
    FindTitle();
    if (Fuesse)
        Fuesse->SetActive(false);
    if (Kreis)
        Kreis->SetActive(false);
}

void grafik::MachKapitel() {
    // The base class does its part first, for every sketch; the names below only add to it.
    SketchBase::MachKapitel();
    const std::string& name = GetObject().name;
    const bool english = English();
    const bool story = Has("story");
    Text* text = StoryText.Get();
    // The object's name is compared exactly, so renaming the object in the scene switches its
    // texts off without a message.
    if (name == "> Grafik Baum 2") {
        if (story && text)
            text->SetText(english ? "Create good story." : "Gute Story ausdenken!");
    } else if (name == "> Grafik Baum 3") {
        // Circle and feet exclude each other: without the story choice only the circle appears,
        // with it the hint and the feet.
        if (!story) {
            if (Kreis)
                Kreis->SetActive(true);
        } else {
            if (text)
                text->SetText(english ? "  STORY:\nAnimal or\nplant" : "  STORY:\nTier oder\nPflanze");
            if (Fuesse)
                Fuesse->SetActive(true);
        }
    }
}

void grafik::Describe(ClassInfo<grafik>& c) {
    // KapitelTitel and the operations other than MachKapitel are inherited, and are registered
    // here under this class.
    c.field("KapitelTitel", &grafik::KapitelTitel)
        .field("Hoernchen", &grafik::Hoernchen)
        .field("Tanne", &grafik::Tanne)
        .field("HoerchenName", &grafik::HoerchenName)
        .field("TannenName", &grafik::TannenName)
        .field("HoernchenSprite", &grafik::HoernchenSprite)
        .field("TanneSprite", &grafik::TanneSprite)
        .field("HoernchenMaterial", &grafik::HoernchenMaterial)
        .field("StoryText", &grafik::StoryText)
        .field("Fuesse", &grafik::Fuesse)
        .field("Kreis", &grafik::Kreis)
        .op("KapitelAusblenden", &grafik::KapitelAusblenden)
        .op("KapitelAusblendenOhneText", &grafik::KapitelAusblendenOhneText)
        .op("KapitelUmblenden", &grafik::KapitelUmblenden)
        .op("MachKapitel", &grafik::MachKapitel)
        .op("PlayMyAudio", &grafik::PlayMyAudio)
        .op("RemoveMe", &grafik::RemoveMe);
}

} // namespace kap
