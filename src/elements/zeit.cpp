/*
 * Turns three hand objects to the local time once a second and offers the element's template a few
 * operations to call. Awake adjusts the label and starts the clock: the hands are set at once,
 * then a sequence sets them again after each second's wait until laufen is cleared. Both paths go
 * through SchreibeErsteZeit, so the reading and the angles have one source. The remaining
 * operations act outside the clock: they continue the story, fade another element's sound, play
 * this element's sound or remove it.
 */
#include "elements/zeit.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "story/Content_Script.h"

namespace kap {

namespace {

// The shower scene's texts, in the order they are looked for (elements are named after their
// line text).
constexpr const char* kShowerTexts[] = {
    "Also: Dusche... Action!",
    "Ok: Shower... Action!",
    "But now go take a shower.",
    "The fact that it's raining outside shouldn't bother you either.",
    "Jetzt aber ab unter die Dusche.",
    "Dass es draußen gerade etwas regnet, sollte dich auch nicht stören.",
};

// A hand that is missing or already destroyed is skipped, so a clock with fewer hands still runs.
void SetHand(Ref<Object>& hand, float degrees) {
    if (Object* o = hand.Get())
        o->localEulerAngles = {0, 0, degrees};
}

// Sets `Fading` on every continue text and plain text of the element, by class name: the
// continue text lives beside this class and is not named here.
bool StartSoundFade(Object& element) {
    bool any = false;
    for (Behaviour* b : element.GetComponentsInChildren<Behaviour>(IncludeInactive::Yes)) {
        const ClassDesc* desc = ClassRegistry::Instance().ClassOf(*b);
        if (!desc || !(desc->IsA("weitertext") || desc->IsA("standardtext")))
            continue;
        // The field is found by name because the type is only known as a Behaviour here. A
        // component whose class does not describe such a field is passed over.
        const FieldDesc* fading = desc->FindField("Fading");
        if (!fading)
            continue;
        FieldContext ctx;
        ctx.file = "zeit.ChangeText";
        ctx.jsonPath = element.Path() + ".Fading";
        // The set call stands before the "or", so it runs for every match; the other way round,
        // the first success would stop the rest from being set.
        any = fading->set(*b, Json(true), ctx) || any;
    }
    return any;
}

} // namespace

void zeit::Awake() {
    if (Text* label = FirstText(GetObject()))
        label->fontSize -= 2;
    if (!Sekunde || !Minute || !Stunde)
        LogWarning("story clock \"" + GetObject().Path() + "\" lacks a hand (Sekunde, Minute, Stunde)");
    StarteZeit();
}

void zeit::StarteZeit() {
    SchreibeErsteZeit();
    // Started by name, so the text must match the name the sequence is registered under in
    // Describe.
    StartSequence("SchreibeZeit");
}

void zeit::SchreibeErsteZeit() {
    meineZeit = GetEngine().Clock().Local();
    myMinute = meineZeit.minute;
    mySecond = meineZeit.second;
    myHour = meineZeit.hour;
    // Negative angles turn clockwise. A minute or second is 360 / 60 = 6 degrees, so 15 gives -90,
    // a quarter turn.
    SetHand(Minute, -6.0f * static_cast<float>(myMinute));
    SetHand(Sekunde, -6.0f * static_cast<float>(mySecond));
    // An hour is 360 / 12 = 30 degrees. Hours after noon need no reduction: 15 gives -450, the
    // same direction as -90 for 3 o'clock.
    SetHand(Stunde, -30.0f * static_cast<float>(myHour));
}

Sequence zeit::SchreibeZeit() {
    while (laufen) {
        co_await Wait(1);
        // laufen may have been cleared during the wait, so it is tested again before the hands are
        // touched.
        if (!laufen)
            break;
        SchreibeErsteZeit();
    }
}

void zeit::ZeigeNaechste() {
    if (Content_Script* script = FindContentScript(GetEngine(), "story clock"))
        script->NaechsteZeile(0);
}

void zeit::ChangeText() {
    Engine& engine = GetEngine();
    // Only the first text found is handled, even when it turns out to have nothing to fade; the
    // order of the list therefore decides if several exist at once.
    for (const char* name : kShowerTexts)
        if (Object* text = engine.Find(name)) {
            if (!StartSoundFade(*text))
                LogDebug(std::string("story clock: \"") + name + "\" has no sound to fade");
            return;
        }
}

void zeit::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "zeit")); }

void zeit::RemoveMe() {
    // Cleared before the destroy call, so that a clock sequence that still wakes up ends without
    // moving the hands.
    laufen = false;
    GetEngine().Destroy(&GetObject());
}

void zeit::Describe(ClassInfo<zeit>& c) {
    c.field("Sekunde", &zeit::Sekunde)
        .field("Minute", &zeit::Minute)
        .field("Stunde", &zeit::Stunde)
        .field("myMinute", &zeit::myMinute)
        .field("mySecond", &zeit::mySecond)
        .field("myHour", &zeit::myHour)
        .field("laufen", &zeit::laufen)
        .op("StarteZeit", &zeit::StarteZeit)
        .op("SchreibeErsteZeit", &zeit::SchreibeErsteZeit)
        .op("SchreibeZeit", &zeit::SchreibeZeit)
        .op("ZeigeNaechste", &zeit::ZeigeNaechste)
        .op("ChangeText", &zeit::ChangeText)
        .op("PlayMyAudio", &zeit::PlayMyAudio)
        .op("RemoveMe", &zeit::RemoveMe);
}

} // namespace kap
