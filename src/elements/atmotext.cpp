/*
 * Connects a text element to the playfield's ambience and to the story script. Awake looks up both
 * once, and the later operations use the stored references and do nothing where one is missing.
 * The playfield and the script therefore have to exist when this object awakes.
 */
#include "elements/atmotext.h"

#include "elements/ElementParts.h"
#include "elements/SpielFeldAnim.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "story/Content_Script.h"

namespace kap {

void atmotext::Awake() {
    Engine& engine = GetEngine();
    myContentScript = FindContentScript(engine, "ambience text");
    if (Object* field = engine.Find("Spielfeld"))
        mySpielfeldAnim = field->GetComponent<SpielFeldAnim>();
    if (!mySpielfeldAnim)
        LogWarning("ambience text \"" + GetObject().Path() + "\": no playfield \"Spielfeld\"");
}

void atmotext::PlayMyAudio() {
    SpielFeldAnim* field = mySpielfeldAnim.Get();
    if (!field)
        return;
    // Enabling comes first, so that PlayAtmo finds the source switched on. A missing source does
    // not keep PlayAtmo from being called.
    if (AudioSource* source = SoundSourceOf(field->GetObject()))
        source->SetEnabled(true);
    field->PlayAtmo();
}

void atmotext::Weitermachen() {
    // The delay is read from the script at the moment of the call, so a changed value takes effect
    // at once.
    if (Content_Script* script = myContentScript.Get())
        script->NaechsteZeile(script->StandardVerzoegerungVorWeiter);
}

void atmotext::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void atmotext::Describe(ClassInfo<atmotext>& c) {
    c.field("myContentScript", &atmotext::myContentScript)
        .field("mySpielfeldAnim", &atmotext::mySpielfeldAnim)
        .op("PlayMyAudio", &atmotext::PlayMyAudio)
        .op("Weitermachen", &atmotext::Weitermachen)
        .op("RemoveMe", &atmotext::RemoveMe);
}

} // namespace kap
