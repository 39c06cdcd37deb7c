/*
 * Grows a tree phase by phase on a one-second tick. Start finds the slot's user folder and takes
 * in the reader's drawings and recording. RunTimer starts the tick; setDiff changes TimerLeft and
 * writes the countdown until zero moves Phase on and SpielStandSpeichern redraws tree, labels and
 * buttons. A boost runs beside the tick: myDebug locks out further boosts, and Boost lowers
 * TimerLeft 2 seconds later, leaving a phase change to the next tick. Start must run before a
 * relative picture name is loaded, since it sets targetFolder.
 */
#include "tree/MammutTimer.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLoader.h"
#include "creative/UserPictures.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"

#include <filesystem>

namespace kap {

namespace {

// The reader's drawings are 2000 x 2000 pixels; at 3.5 pixels per unit they fill the full tree's
// place (scale 3) as the built-in tree does at scale 1.5.
constexpr float kDrawingPixelsPerUnit = 3.5f;
// Shown far smaller than the board, a drawing is first reduced (each pixel the mean of its
// block), so thin strokes stay whole instead of breaking up in the filtering. The fir fills most
// of the screen, the squirrel a small part.
constexpr int kFirMaxSide = 1000;
constexpr int kSquirrelMaxSide = 512;
constexpr const char* kBuiltInTree = "5_Tanne";

// How the tree and its labels look on entering a phase. The entry text stands until a later tick
// writes the counted value over it.
struct PhaseLook {
    const char* nameEN;
    const char* nameDE;
    const char* entryEN;
    const char* entryDE;
    float x, y, scale;
};

// Phases 1 to 5; phase 5's scale is that of the built-in tree (the reader's fir is scaled 3).
constexpr PhaseLook kPhases[] = {
    {"Phase: Seedling", "Phase: Setzling", "0 Seconds", "0 Sekunden", -60, -350, 3},
    {"Phase: Plantlet", "Phase: Pflänzchen", "0 Minutes", "0 Minuten", -34, -310, 2},
    {"Phase: Plant", "Phase: Pflanze", "0 Hours", "0 Stunden", -10, -240, 2},
    {"Phase: Tree", "Phase: Bäumchen", "0 Days", "0 Tage", -30, -170, 2},
    {"Phase: Growth", "Phase: Wachstum", "0 Years", "0 Jahre", 0, -84, 1.5f},
};

struct Unit {
    const char* oneEN;
    const char* manyEN;
    const char* oneDE;
    const char* manyDE;
};

constexpr Unit kSeconds{"Second", "Seconds", "Sekunde", "Sekunden"};
constexpr Unit kMinutes{"Minute", "Minutes", "Minute", "Minuten"};
constexpr Unit kHours{"Hour", "Hours", "Stunde", "Stunden"};
constexpr Unit kDays{"Day", "Days", "Tag", "Tage"};
constexpr Unit kYears{"Year", "Years", "Jahr", "Jahre"};

// A sprite over the whole drawing at 3.5 board pixels per unit, made from a reduced copy.
std::shared_ptr<Sprite> DrawingSprite(std::shared_ptr<Texture> drawing, int maxSide) {
    int factor = 1;
    auto reduced = ReducedPicture(std::move(drawing), maxSide, &factor);
    // Dividing by the factor keeps the size on the board: at a factor of 2, 2000 pixels become
    // 1000 at 1.75 per unit, and both 2000 / 3.5 and 1000 / 1.75 give about 571 units.
    return PictureSprite(std::move(reduced), kDrawingPixelsPerUnit / static_cast<float>(factor));
}

// The file name of a sprite resource or of a picture path, without folders and extension.
std::string Stem(const std::string& name) { return std::filesystem::path(name).stem().string(); }

} // namespace

// Phases 2 to 4 add 1, so the last minute, hour or day reads 1 and not 0. In phase 2, 3725 s gives
// 3725 % 3600 = 125, then 125 / 60 + 1 = 3, "3 Minutes"; the full hour does not show. A negative
// timerLeft counts as 0, which reads "0 Seconds" in phase 1 but "1 Minute" in phase 2.
std::string CountdownText(int phase, std::int64_t timerLeft, bool english) {
    const std::int64_t left = timerLeft > 0 ? timerLeft : 0;
    const std::int64_t years = left / MammutTimer::kSecondsPerYear;
    const std::int64_t rest = left - years * MammutTimer::kSecondsPerYear;
    std::int64_t n = 0;
    const Unit* unit = &kSeconds;
    switch (phase) {
    case 2:
        n = rest % 3600 / 60 + 1;
        unit = &kMinutes;
        break;
    case 3:
        n = rest % 86400 / 3600 + 1;
        unit = &kHours;
        break;
    case 4:
        n = rest / 86400 + 1;
        unit = &kDays;
        break;
    case 5:
        n = years;
        unit = &kYears;
        break;
    default:
        n = rest % 60;
        break;
    }
    const bool one = n == 1;
    const char* word = english ? (one ? unit->oneEN : unit->manyEN) : (one ? unit->oneDE : unit->manyDE);
    return std::to_string(n) + " " + word;
}

// The folder comes first because LoadPNG joins relative names to targetFolder; slot 2 gives the
// data folder + "/2/". Without a GameSystem, Holds and English also answer false, so the labels
// are German.
void MammutTimer::Start() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    CurrentGame = myGameSystem ? myGameSystem->CurrentSavegame : 1;
    if (!myGameSystem)
        LogWarning("tree game: no \"GameSystem\"; the pictures and sound of slot 1 are used");
    CurrentFolder = "/" + std::to_string(CurrentGame) + "/";
    targetFolder = engine.services.dataDir + CurrentFolder;

    if (auto fir = LoadPNG("tanne.png")) {
        // Phase 5 reads entry 5, so the list needs at least 6 entries.
        if (meineSprites.size() < 6)
            meineSprites.resize(6);
        meineSprites[5] = SpriteRef{"tanne.png", DrawingSprite(fir, kFirMaxSide)};
    }
    if (auto squirrel = LoadPNG("eichhorn.png")) {
        Eichhorn_Sprite = SpriteRef{"eichhorn.png", DrawingSprite(squirrel, kSquirrelMaxSide)};
        if (Object* e = Eichhorn.Get())
            if (auto* r = e->GetComponent<SpriteRenderer>())
                r->color = Eichhorn_Extern;
    }
    if (!MusikName.empty()) {
        const std::string path = targetFolder + MusikName;
        if (FileExists(path))
            StartSequence(SoundLaden(path));
        else
            LogInfo("tree game: no recording " + path + "; the tree stays silent");
    }
}

std::shared_ptr<Texture> MammutTimer::LoadPNG(const std::string& filePath) {
    std::filesystem::path path = filePath;
    if (path.is_relative())
        path = std::filesystem::path(targetFolder) / path;
    if (!FileExists(path)) {
        LogInfo("tree game: no picture " + path.string() + "; the built-in one stays");
        return nullptr;
    }
    auto bytes = ReadFile(path);
    if (!bytes)
        return nullptr;
    // One log line from the decoder when the file is not a usable PNG.
    return DecodePngTexture(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                            path.string() + " (the built-in picture stays)");
}

// path is taken by value because the sequence resumes a frame later, when the string in Start is
// gone; the coroutine keeps its own copy.
Sequence MammutTimer::SoundLaden(std::string path) {
    // The clip arrives in a later frame, as from the platform's loader.
    co_await NextFrame();
    auto bytes = ReadFile(path);
    if (!bytes)
        co_return;
    // A file that is not a sound gives one log line (the decoders name the path) and silence.
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    std::shared_ptr<AudioClip> clip;
    // The first four bytes decide, not the file name: rfind with position 0 matches only at the
    // start. Ogg data in a file named "baum.wav" goes to DecodeOgg.
    if (bytes->rfind("RIFF", 0) == 0)
        clip = DecodeWav(data, path);
    else if (bytes->rfind("OggS", 0) == 0)
        clip = DecodeOgg(data, path);
    else
        LogError("tree game: " + path + " is neither WAV nor Ogg Vorbis; the tree stays silent");
    if (!clip)
        co_return;
    clip->SetName(std::filesystem::path(path).stem().string());
    Object* tree = meinePhase.Get();
    AudioSource* source = tree ? tree->GetComponent<AudioSource>() : nullptr;
    if (!source) {
        LogError("tree game: the tree has no sound source for " + path);
        co_return;
    }
    source->SetClip(clip);
    source->Play();
}

bool MammutTimer::Holds(const std::string& keyword) const {
    return myGameSystem && myGameSystem->HasItem(keyword);
}

bool MammutTimer::English() const { return myGameSystem && myGameSystem->MyLanguage == "EN"; }

void MammutTimer::SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get())
        t->SetText(text);
}

void MammutTimer::SetCountdown(const std::string& text) {
    if (auto* t = GetObject().GetComponent<Text>())
        t->SetText(text);
}

void MammutTimer::ShowSquirrel() {
    Object* e = Eichhorn.Get();
    // Without a picture in Eichhorn_Sprite the object is not switched on.
    if (!e || !SquirrelDrawn())
        return;
    if (auto* r = e->GetComponent<SpriteRenderer>())
        r->sprite = Eichhorn_Sprite;
    e->SetActive(true);
}

void MammutTimer::RunTimer() {
    // The tick itself marks that the game has begun; nothing in this class stops it, even in phase
    // 5.
    if (IsInvoking("setDiff")) {
        LogInfo("tree game: the tree is already growing");
        return;
    }
    // Without a boost, five ticks end the nursery: the first leaves 4, the fifth 0, and setDiff
    // enters phase 1.
    TimerLeft = 5;
    Timing = 1;
    InvokeRepeating("setDiff", 0, 1);
    const bool en = English();
    SetLabel(NaechstePhase, en ? "Plantlets" : "Pflanzen");
    SetLabel(BaumPhase, en ? "Phase: Nursery" : "Phase: Baumschule");
    if (Holds("story"))
        ShowSquirrel();
}

// A tick moves on by one phase at most, and what a boost took beyond zero is not carried over.
// With 30 s left in phase 2, a boost of 60 gives -30, the next tick makes it -31, and phase 3
// still starts with all of Zeit2.
void MammutTimer::setDiff() {
    TimerLeft -= Timing;
    if (TimerLeft > 0) {
        SetCountdown(CountdownText(Phase, TimerLeft, English()));
        return;
    }
    // Phase is still the one that just ended, so case 1 starts phase 2 with Zeit1.
    switch (Phase) {
    case 0:
        Phase = 1;
        TimerLeft = Zeit0;
        AddTime = 1;
        SpielStandSpeichern(0, 1, 1);
        break;
    case 1:
        Phase = 2;
        TimerLeft = Zeit1;
        AddTime = 60;
        SpielStandSpeichern(0, 2, 1);
        break;
    case 2:
        Phase = 3;
        TimerLeft = Zeit2;
        AddTime = 3600;
        SpielStandSpeichern(0, 3, 1);
        break;
    case 3:
        Phase = 4;
        TimerLeft = Zeit3;
        AddTime = 86400;
        SpielStandSpeichern(0, 4, 1);
        if (Object* ground = meinBoden.Get())
            ground->SetActive(false);
        break;
    case 4: {
        TimerLeft = Zeit4;
        // With Timing at -1, subtracting it adds a second per tick, which turns the countdown into
        // an age starting at Zeit4.
        Timing = -Timing;
        Phase = 5;
        SpielStandSpeichern(0, 5, 1);
        const bool en = English();
        // SpielStandSpeichern has just written the ordinary phase labels, so these two must follow
        // it.
        SetLabel(NaechstePhase, en ? "Age:" : "Lebensalter:");
        SetLabel(BaumPhase, "");
        // SpielStandSpeichern shows one of the two buttons and hides the other, and PlayOn passes
        // over an inactive one.
        PlayOn(SVD_But.Get(), "SuperVorlix_Ausblenden");
        PlayOn(DebugBut.Get(), "SuperVorlix_Ausblenden");
        if (Holds("gravur"))
            if (Object* lovely = PlayLovely.Get())
                lovely->SetActive(true);
        if (Object* money = SVD_But.Get())
            money->SetActive(false);
        if (Object* again = ResetGame.Get())
            again->SetActive(true);
        if (Object* exit = ExitKnopf.Get())
            exit->SetActive(true);
        break;
    }
    default:
        // The full tree's age only went below zero by boosts; it counts up again.
        break;
    }
}

// Only the display changes here; Phase, TimerLeft and AddTime stay as they are. A content call
// through ShowPhase thus leaves the clock in its own phase, and the next counting tick writes that
// phase's countdown again.
void MammutTimer::SpielStandSpeichern(int /*meineZeit*/, int diePhase, int PlaySave) {
    if (diePhase < 1 || diePhase > 5) {
        LogError("tree game: there is no phase " + std::to_string(diePhase) + " to show");
        return;
    }
    const bool en = English();
    const PhaseLook& look = kPhases[diePhase - 1];
    SetLabel(NaechstePhase, en ? "Next Phase will take:" : "Nächste Phase dauert:");
    SetLabel(BaumPhase, en ? look.nameEN : look.nameDE);
    SetCountdown(en ? look.entryEN : look.entryDE);

    // meineSprites is indexed by the phase itself, kPhases by the phase minus 1: phase 5 takes
    // entries 5 and 4.
    const SpriteRef* picture =
        diePhase < static_cast<int>(meineSprites.size()) ? &meineSprites[static_cast<std::size_t>(diePhase)] : nullptr;
    if (Object* tree = meinePhase.Get()) {
        float scale = look.scale;
        // The reader's "tanne.png" has the stem "tanne", not "5_Tanne", so it is scaled 3 in place
        // of 1.5.
        if (diePhase == 5 && picture && Stem(picture->name) != kBuiltInTree)
            scale = 3;
        tree->localPosition = {look.x, look.y, 0};
        tree->localScale = {scale, scale, scale};
        if (auto* r = tree->GetComponent<SpriteRenderer>()) {
            if (picture)
                r->sprite = *picture;
            else
                LogError("tree game: no picture for phase " + std::to_string(diePhase) + " in meineSprites");
        }
    }
    if (diePhase == 5 && Holds("geld"))
        ShowSquirrel();

    // Phase 1 leaves both boost buttons as they were.
    if (diePhase >= 2) {
        const bool money = Holds("geld");
        if (Object* b = SVD_But.Get())
            b->SetActive(money);
        if (Object* b = DebugBut.Get())
            b->SetActive(!money);
    }
    if (PlaySave == 1 && NextPhase.clip)
        AudioSource::PlayClipAtPoint(GetEngine(), NextPhase.clip, {0, 0, 0});
}

void MammutTimer::PlayOn(Object* o, const std::string& state) {
    if (!o || !o->ActiveInHierarchy())
        return;
    if (auto* anim = o->GetComponent<Animation>())
        anim->Play(state);
}

// The lock closes before the 2-second wait, so a rain landing meanwhile returns at the check and
// takes nothing off. Boost opens it again.
void MammutTimer::myDebug() {
    if (!DebugVerfuegbar)
        return;
    ChangeButtons(false);
    StartSequence(Boost());
}

Sequence MammutTimer::Boost() {
    co_await Wait(2);
    // AddTime is read after the wait: if the phase changes in these 2 seconds, the new phase's
    // unit is taken off. A result of zero or less is left for the next tick to act on.
    TimerLeft -= AddTime;
    ChangeButtons(true);
    if (auto* anim = GetObject().GetComponent<Animation>()) {
        anim->ResetToInitial();
        anim->Play("Phasen_Blink");
    }
}

void MammutTimer::SetBoostButton(Object* button, bool on) {
    if (!button)
        return;
    if (auto* b = button->GetComponent<Button>())
        b->SetInteractable(on);
}

// Sets only whether the button can be pressed; SpielStandSpeichern decides by the same "geld"
// which one is shown.
void MammutTimer::ChangeButtons(bool what) {
    DebugVerfuegbar = what;
    SetBoostButton(Holds("geld") ? SVD_But.Get() : DebugBut.Get(), what);
}

void MammutTimer::LoadImage(std::string filePath) {
    auto texture = LoadPNG(filePath);
    if (!texture)
        return;
    bg = texture;
    auto sprite = [&](float pixelsPerUnit) {
        return SpriteRef{filePath, std::make_shared<Sprite>(Sprite::Whole(bg, {0.5f, 0.5f}, pixelsPerUnit))};
    };
    // Keeping the replaced sprite's pixels per unit lets a picture of the same pixel size fill the
    // same space; without one, 100 applies, where 200 pixels make 2 units. An Image is tried only
    // when the object has no sprite renderer.
    if (auto* r = GetObject().GetComponent<SpriteRenderer>())
        r->sprite = sprite(r->sprite.sprite ? r->sprite.sprite->pixelsPerUnit : 100);
    else if (auto* image = GetObject().GetComponent<Image>())
        image->sprite = sprite(100);
}

void MammutTimer::PlayGravur() {
    if (Animation* a = Ghosty.Get())
        a->Play("GhostyGravur");
}

void MammutTimer::PlayUhr() {
    if (Animation* a = Ghosty.Get()) {
        a->ResetToInitial();
        a->Play("GhostyUhr");
    }
}

// Does not ask for "gravur" as setDiff does, so starting it shows the control whatever the reader
// chose.
Sequence MammutTimer::GravurEinblenden() {
    co_await Wait(1);
    if (Object* lovely = PlayLovely.Get())
        lovely->SetActive(true);
}

// RunTimer asks for "setDiff" by this name, so a rename must be made in both places. The op
// "SpielStandSpeichern" leads to ShowPhase, which takes the phase alone and adds the sound.
void MammutTimer::Describe(ClassInfo<MammutTimer>& c) {
    c.field("TimerLeft", &MammutTimer::TimerLeft)
        .field("Timing", &MammutTimer::Timing)
        .field("Phase", &MammutTimer::Phase)
        .field("meinePhase", &MammutTimer::meinePhase)
        .field("meineSprites", &MammutTimer::meineSprites)
        .field("BaumPhase", &MammutTimer::BaumPhase)
        .field("NaechstePhase", &MammutTimer::NaechstePhase)
        .field("meinBoden", &MammutTimer::meinBoden)
        .field("Eichhorn_Sprite", &MammutTimer::Eichhorn_Sprite)
        .field("Eichhorn", &MammutTimer::Eichhorn)
        .field("Eichhorn_Extern", &MammutTimer::Eichhorn_Extern)
        .field("DebugBut", &MammutTimer::DebugBut)
        .field("SVD_But", &MammutTimer::SVD_But)
        .field("ResetGame", &MammutTimer::ResetGame)
        .field("ExitKnopf", &MammutTimer::ExitKnopf)
        .field("AddTime", &MammutTimer::AddTime)
        .field("MusikName", &MammutTimer::MusikName)
        .field("myGameSystem", &MammutTimer::myGameSystem)
        .field("NextPhase", &MammutTimer::NextPhase)
        .field("DebugVerfuegbar", &MammutTimer::DebugVerfuegbar)
        .field("Zeit0", &MammutTimer::Zeit0)
        .field("Zeit1", &MammutTimer::Zeit1)
        .field("Zeit2", &MammutTimer::Zeit2)
        .field("Zeit3", &MammutTimer::Zeit3)
        .field("Zeit4", &MammutTimer::Zeit4)
        .field("Ghosty", &MammutTimer::Ghosty)
        .field("PlayLovely", &MammutTimer::PlayLovely)
        .op("RunTimer", &MammutTimer::RunTimer)
        .op("setDiff", &MammutTimer::setDiff)
        .op("SpielStandSpeichern", &MammutTimer::ShowPhase)
        .op("myDebug", &MammutTimer::myDebug)
        .op("ChangeButtons", &MammutTimer::ChangeButtons)
        .op("LoadImage", &MammutTimer::LoadImage)
        .op("PlayGravur", &MammutTimer::PlayGravur)
        .op("PlayUhr", &MammutTimer::PlayUhr)
        .op("GravurEinblenden", &MammutTimer::GravurEinblenden);
}

} // namespace kap
