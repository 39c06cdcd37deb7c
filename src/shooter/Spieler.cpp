/*
 * Runs a match from the ship's side. Los resets the state through Neustart and opens firing; from
 * then on MatchStep moves the ship and counts two independent rhythms, one for the ship's
 * projectiles and one for the shot positions. OnTriggerEnter2D drains energy and lives and ends in
 * either Reappear or GameLost. Delayed work runs as sequences on this object, except the return of
 * the start button, which runs on Content. The flags divide the work: playing gates movement and
 * firing, shooting gates firing only, and matchRunning_ decides whether SchiessenAn may turn
 * firing on again.
 */
#include "shooter/Spieler.h"

#include "creative/SetUserImages_Multi.h"
#include "engine/anim/Animation.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shooter/ChangeSchuss.h"
#include "shooter/ChangeUFO.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/Projektil.h"
#include "shooter/Raketen_Beweger.h"
#include "shooter/Schusseinblenden.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"

#include <algorithm>
#include <cmath>

namespace kap {

using namespace shooter;

namespace {
constexpr const char* kWho = "Spieler";
constexpr const char* kUfoFile = "ufo.png";
constexpr float kUfoPixelsPerUnit = 5;
} // namespace

// Each bound belongs to the next wider step: 799 pixels give 140, 800 give 150, and 1024 give 180.
// From 1400 on the limit stays 260.
float Spieler::LimitForWidth(int w) {
    if (w < 800)
        return 140;
    if (w < 900)
        return 150;
    if (w < 1000)
        return 170;
    if (w < 1200)
        return 180;
    if (w < 1400)
        return 220;
    return 260;
}

float Spieler::RimHeight(float xPunkt, float yPunkt) {
    // Shot positions sit on the moon's rim; at these x values the rim is this high.
    static constexpr float kRim[][2] = {{190, 365}, {160, 320}, {120, 280}, {80, 255}, {40, 245}, {0, 240}};
    // The table holds only non-negative x, so both sides of the moon share it: -120 and 120 both
    // give 280. The comparison is exact, which works for whole numbers like these; an x of 100 is
    // not in the table and returns yPunkt.
    float ax = std::fabs(xPunkt);
    for (auto& [x, y] : kRim)
        if (ax == x)
            return y;
    return yPunkt;
}

bool Spieler::ReaderWins(bool defence, bool monddefekt) {
    // Attack: the reader wins by destroying the moon; defence: by using up the ship's lives.
    return defence ? !monddefekt : monddefekt;
}

std::string Spieler::ResultText(bool defence, bool monddefekt, const std::string& language) {
    // Only the win text depends on the language, and everything except "EN" gets the German one,
    // including the empty string GameLost passes without a game state.
    const std::string win = language == "EN" ? "Victory... You won!" : "Du hast gewonnen!";
    return ReaderWins(defence, monddefekt) ? win : "Game Over";
}

void Spieler::Awake() {
    // Uses the quiet look-up, since Start repeats it with the logging one and a missing game state
    // would otherwise be reported early.
    myGameSystem = GameSystem::Find(GetEngine());
    if (GameSystem* gs = myGameSystem.Get()) {
        targetFolder = gs->UserFolder();
        // Decoding starts now, beside the other pictures of the screen; Start picks it up.
        StartPictureLoad(GetEngine(), targetFolder, kUfoFile);
    }
}

void Spieler::OnEnable() { MatchClock::For(GetEngine()).Join(*this); }

void Spieler::OnDisable() { MatchClock::For(GetEngine()).Leave(*this); }

void Spieler::Start() {
    Engine& engine = GetEngine();
    myGameSystem = FindShooterGameSystem(engine, kWho);
    GameSystem* gs = myGameSystem.Get();
    if (gs)
        targetFolder = gs->UserFolder();
    // Runs before LoadPNG, so mySprite is normally still empty here and ChangeUFO sets the
    // picture; the reader's own picture replaces it further down.
    Neustart();
    if (Camera* camera = Camera::Main(engine))
        minimalPosition = LimitForWidth(camera->PixelWidth());
    else
        LogWarning("Spieler: the screen has no camera; the ship keeps its limit " + std::to_string(int(minimalPosition)));
    if (Object* label = GameOver.Get())
        label->SetActive(false);
    if (Holds(gs, "verteidigung")) {
        verteidigung = true;
        if (Object* hint = SchussMit.Get())
            hint->SetActive(true);
    } else {
        verteidigung = false;
        if (Object* hint = SchussOhne.Get())
            hint->SetActive(true);
        if (Object* hint = SchussMit.Get())
            engine.Destroy(hint);
        // Marks the hint as still waiting to fade; MatchStep clears the flag once it has started
        // the fade with a shot. In defence the flag is not set here.
        Textangezeigt = true;
    }
    LoadPNG(kUfoFile, kUfoPixelsPerUnit);
    if (mySprite)
        ShowShipPicture(mySprite);
    // The start button may be hidden at this moment, so the search has to include inactive
    // objects.
    Object* start = engine.FindIncludingInactive("StartKnopf");
    mySchusseinblend = start ? start->GetComponent<Schusseinblenden>() : nullptr;
    if (!mySchusseinblend)
        LogError("Spieler: the screen has no \"StartKnopf\" with a Schusseinblenden");
}

// Resets counters, lives, energy and the ship's picture and lets the ship move. It leaves
// shooting, matchRunning_, Getroffen and the contact box alone, so after Start the ship can move
// without a match running; Los sets the rest.
void Spieler::Neustart() {
    timing = 0;
    timingInterval = 30;
    timingschuss = 0;
    timingschussinterval = 60;
    for (auto& ref : Leben)
        if (Object* icon = ref.Get()) {
            icon->SetActive(true);
            if (auto* image = icon->GetComponent<Image>())
                image->SetFillAmount(1);
        }
    RestLeben = 3;
    Energie = 1;
    // ChangeUFO is asked only when the reader has no picture of their own, otherwise its reset
    // would compete with that picture.
    if (!mySprite) {
        if (auto* change = GetObject().GetComponent<ChangeUFO>())
            change->ResetUfo();
    } else {
        ShowShipPicture(mySprite);
    }
    PlayState(Canvas.Get(), "Zeige_Ufo", kWho);
    if (Object* label = GameOver.Get(); label && label->ActiveInHierarchy())
        PlayState(label, "Gameover_Aus", kWho);
    playing = true;
}

void Spieler::GoOn() { playing = true; }

void Spieler::Los() {
    // Must come first: HideGame and HideShip leave the ship inactive, and PlayState ignores
    // inactive objects.
    GetObject().SetActive(true);
    // A start button brought back by an earlier match end must not come back during this one.
    if (SetUserImages_Multi* content = Content.Get())
        content->StopAllSequences();
    // Drops what the last match left waiting. A late PowerUpEnd, for example, would change the
    // firing interval in the middle of the new match.
    StopAllSequences();
    Neustart();
    // A Reappear that was just stopped can no longer clear the hit flag, switch the contact box on
    // or restore the colour, so these lines do it.
    Getroffen = false;
    SetContactBox(true);
    SetShipColor({1, 1, 1, 1});
    if (!mySprite) {
        ShowShipPicture(Raumschiff_Sprite);
        if (auto* change = GetObject().GetComponent<ChangeUFO>())
            change->ResetUfo();
    }
    if (Object* stop = StopKnopf.Get())
        stop->SetActive(true);
    if (Object* o = ZumMenuKnopf.Get())
        o->SetActive(false);
    if (Object* o = ExitKnopf.Get())
        o->SetActive(false);
    shooting = true;
    matchRunning_ = true;
}

void Spieler::SchiessenAn() {
    // Keeps a late call, such as one arriving after the result is shown, from starting the guns
    // again without a match.
    if (matchRunning_ && RestLeben > 0)
        shooting = true;
}

void Spieler::MatchStep() {
    if (!playing)
        return;
    Object& self = GetObject();
    if (verteidigung) {
        float x = self.localPosition.x + playerDirection;
        // The turn comes after the step, so the ship passes the limit by up to one step. With
        // limit 180 and direction 10, starting from 0, x runs 170, 180, 190 and then back to 180,
        // because 180 itself is not beyond the limit.
        if (x > minimalPosition || x < -minimalPosition)
            playerDirection = -playerDirection;
        self.localPosition.x = x;
    } else {
        Engine& engine = GetEngine();
        Vec2 pointer = engine.input.pointer;
        float worldX = pointer.x;
        // The pointer arrives in canvas units and goes through screen pixels to a world x. Without
        // a camera the canvas x is used directly. The clamp comes after scaling by minimal, so no
        // factor can carry the ship past its limit.
        if (Camera* camera = Camera::Main(engine)) {
            Vec2 screen = Camera::CanvasToScreenPoint(pointer);
            worldX = camera->ScreenToWorldPoint({screen.x, screen.y, 10}).x;
        }
        float x = std::clamp(worldX * minimal, -minimalPosition, minimalPosition);
        posx = x;
        self.localPosition.x = x;
    }
    // Both counters stand still while shooting is off and continue from their old values, unless
    // something resets them in between.
    if (!shooting)
        return;

    // Tests for equality, so whoever shortens the interval must also zero the counter, or the
    // count could already be past it and not match again. At 60 steps a second, 30 steps mean two
    // shots a second and 12 mean five.
    if (++timing == timingInterval) {
        timing = 0;
        if (Object* templ = Projektile.Get()) {
            Vec3 at = self.WorldPosition();
            if (Object* shot = GetEngine().Instantiate(*templ, Canvas.Get())) {
                // The copy now hangs below Canvas, so rotation, position and scale are set anew.
                // The ship's place is given in world coordinates because the parents may differ.
                // Activation comes last, when the shot is placed and linked.
                shot->localEulerAngles = {0, 0, 0};
                shot->SetWorldPosition(at);
                shot->localScale = {1, 1, 1};
                if (auto* p = shot->GetComponent<Projektil>())
                    p->CreateUfoLink();
                shot->SetActive(true);
            }
        }
        if (Textangezeigt) {
            if (Object* hint = SchussOhne.Get(); hint && hint->ActiveInHierarchy()) {
                // A hint already in "Schuss_Weg" is left to finish, since playing the state again
                // would restart the fade. The flag then stays set and the next shot checks again.
                bool fading = false;
                for (auto* a : hint->GetComponentsInChildren<Animation>(IncludeInactive::No))
                    fading = fading || a->CurrentState() == "Schuss_Weg";
                if (!fading) {
                    PlayState(hint, "Schuss_Weg", kWho);
                    Textangezeigt = false;
                }
            }
        }
    }

    if (++timingschuss == timingschussinterval) {
        timingschuss = 0;
        // Positions 0, 9 and 10 never fire by themselves.
        int b = GetEngine().random.Range(1, 9);
        // If the drawn position is absent, hidden or has no ChangeSchuss, this beat passes without
        // a shot and no other position is drawn.
        if (Schusseinblenden* row = mySchusseinblend.Get())
            if (b < static_cast<int>(row->Schuesse.size()))
                if (Object* position = row->Schuesse[b].Get(); position && position->ActiveInHierarchy())
                    if (auto* schuss = position->GetComponent<ChangeSchuss>())
                        schuss->StartSequence(schuss->GenerateSchuss());
    }
}

void Spieler::OnTriggerEnter2D(Object& other) {
    // While Getroffen is set, between losing a life and the end of Reappear, further contacts cost
    // nothing.
    if (Getroffen || (other.name != "Spielergeschoss" && other.name != "Spielergeschoss(Clone)"))
        return;
    Energie -= 0.1f;
    // Lives count from 1 and icons from 0: with RestLeben 3 the energy drains from Leben[2].
    if (RestLeben >= 1 && RestLeben <= static_cast<int>(Leben.size()))
        if (Object* icon = Leben[RestLeben - 1].Get())
            if (auto* image = icon->GetComponent<Image>())
                image->SetFillAmount(Energie);
    SetShipColor(kHitYellow);
    // Float rounding leaves the energy just below 0 after ten subtractions of 0.1f, so the tenth
    // hit takes the life.
    if (Energie > 0) {
        StartSequence(FadeBack());
        return;
    }
    Energie = 1;
    shooting = false;
    RestLeben -= 1;
    if (RestLeben <= 0) {
        // The moon is still whole, so false means a loss in attack and a win in defence.
        GameLost(false);
    } else {
        StartSequence(Reappear());
        // RestLeben is already reduced: going from 3 to 2 hides Leben[2], the icon that has just
        // run empty.
        if (RestLeben < static_cast<int>(Leben.size()))
            if (Object* icon = Leben[RestLeben].Get())
                icon->SetActive(false);
        Getroffen = true;
    }
    // Stays off until Reappear or Los switches it on again.
    SetContactBox(false);
    PlayState(Canvas.Get(), "Zeige_Explosion", kWho);
    ShowShipPicture(Raumschiff_Explosion);
    PlayAtOrigin(GetEngine(), Explosion);
    if (Object* power = SVP_Anzeige.Get(); power && power->ActiveInHierarchy())
        PlayState(power, "SVP_Ausmachen", kWho);
}

// monddefekt tells how the match ended: true when the moon was destroyed, false when the ship ran
// out of lives. ReaderWins turns it into a win or a loss according to the mode.
void Spieler::GameLost(bool monddefekt) {
    matchRunning_ = false;
    GameSystem* gs = myGameSystem.Get();
    std::string text = ResultText(verteidigung, monddefekt, gs ? gs->MyLanguage : "");
    LogInfo("shooter: the match ends: " + text);
    PlayAtOrigin(GetEngine(), ReaderWins(verteidigung, monddefekt) ? fxSieg : fxNiederlage);
    // The label is filled and activated before "Gameover_An" is played below, because PlayState
    // does nothing on an inactive object.
    if (Object* label = GameOver.Get()) {
        if (auto* t = label->GetComponentInChildren<Text>(IncludeInactive::Yes))
            t->SetText(text);
        label->SetActive(true);
    }
    if (Object* o = StopKnopf.Get())
        o->SetActive(false);
    if (Object* o = ZumMenuKnopf.Get())
        o->SetActive(true);
    if (Object* o = ExitKnopf.Get())
        o->SetActive(true);
    PlayState(GameOver.Get(), "Gameover_An", kWho);
    Engine& engine = GetEngine();
    PlayState(engine.Find("Boss"), "LebenAnim_Raus", kWho);
    PlayState(engine.Find("Ufos"), "LebenAnim_Raus", kWho);
    HideShotRow();
    // The ship returns after 3 seconds, while the start button is requested with 4, so the ship is
    // whole again before a new match can be started with that button.
    StartSequence(Reappear());
    ShowStartButtonAfter(4);
}

void Spieler::HideGame(bool isGameOver) {
    matchRunning_ = false;
    if (isGameOver)
        if (Object* label = GameOver.Get())
            label->SetActive(true);
    if (Object* o = StopKnopf.Get())
        o->SetActive(false);
    if (Object* o = ZumMenuKnopf.Get())
        o->SetActive(true);
    if (Object* o = ExitKnopf.Get())
        o->SetActive(true);
    PlayState(GameOver.Get(), "Gameover_An", kWho);
    PlayState(StopKnopf.Get(), "Button_Stop_An", kWho);
    // The rest of the method works on other objects, so it still runs with the ship switched off.
    GetObject().SetActive(false);
    Engine& engine = GetEngine();
    if (Object* token = engine.Find("SVP_Normal(Clone)"))
        engine.Destroy(token);
    if (Object* rocket = engine.Find("Rakete"))
        if (auto* r = rocket->GetComponent<Raketen_Beweger>())
            r->ResetRakete();
    HideShotRow();
    ShowStartButtonAfter(2);
}

void Spieler::SpawnRocket(float xPunkt, float yPunkt) {
    Object* templ = PlayerShot.Get();
    if (!templ) {
        LogError("Spieler: no defence shot template (PlayerShot)");
        return;
    }
    Object* shot = GetEngine().Instantiate(*templ, Canvas.Get());
    if (!shot)
        return;
    // With "angriff" chosen, the copy gets its own Richtung and a white tint, which shows its
    // picture in its original colours.
    if (Holds(myGameSystem.Get(), "angriff")) {
        if (auto* fall = shot->GetComponent<Geschoss_Fallen>())
            fall->Richtung = -5;
        SetPictureColor(*shot, {1, 1, 1, 1});
    }
    yPunkt = RimHeight(xPunkt, yPunkt);
    // The shot starts 100 below the rim height: x = -120 gives 280 and therefore y = 180.
    shot->localPosition = {xPunkt, yPunkt - 100, 0};
    shot->localScale = {1.5f, 1.5f, 1.5f};
    shot->SetActive(true);
}

void Spieler::AddScore(int) {}

// Speeds up one rhythm for 5 seconds: in defence the shot positions go from 60 to 20 steps, in
// attack the ship goes from 30 to 12. The counter is zeroed with it, since a count of 45 would
// already be past 20 and miss the equality test in MatchStep.
void Spieler::SuperVorlixPower() {
    if (verteidigung) {
        timingschuss = 0;
        timingschussinterval = 20;
    } else {
        timing = 0;
        timingInterval = 12;
        if (Object* power = SVP_Anzeige.Get())
            power->SetActive(true);
    }
    StartSequence(PowerUpEnd());
}

void Spieler::BlockButton(Object* TargetButton) {
    if (!TargetButton)
        return;
    TargetButton->SetActive(false);
    if (GetObject().ActiveInHierarchy())
        StartSequence(ButtonBack(Ref<Object>(TargetButton)));
}

void Spieler::LoadPNG(const std::string& filePath, float pixels) {
    // A missing or broken file leaves mySprite empty, and the other methods then use the built-in
    // pictures.
    mySprite = LoadUserPicture(targetFolder, filePath, pixels);
}

Sequence Spieler::FadeBack() {
    float value = 0.16f;
    // Blue climbs from 0.21 in steps of 0.05 and passes 1 on the 17th step, so the fade takes
    // about a quarter of a second.
    do {
        value += 0.05f;
        SetShipColor({1, 0.922f, value, 1});
        co_await Wait(0.015f);
    } while (value < 1);
    // The steps bring back the blue only; without this the ship would stay tinted pink.
    SetShipColor({1, 1, 1, 1});
}

Sequence Spieler::Reappear() {
    co_await Wait(3);
    PlayState(Canvas.Get(), "Zeige_Ufo", kWho);
    SetContactBox(true);
    ShowShipPicture(Raumschiff_Sprite);
    // Later calls overwrite earlier ones, which sets the precedence: the reader's own picture,
    // then "ananas", then "pizza", then the standard ship.
    GameSystem* gs = myGameSystem.Get();
    if (Holds(gs, "ananas"))
        ShowShipPicture(Ananas);
    else if (Holds(gs, "pizza"))
        ShowShipPicture(Pizza);
    if (mySprite)
        ShowShipPicture(mySprite);
    SetShipColor({1, 1, 1, 1});
    // Cleared last, once contact box, picture and colour are restored. Firing is not resumed here;
    // that is left to SchiessenAn or Los.
    Getroffen = false;
}

Sequence Spieler::PowerUpEnd() {
    co_await Wait(5);
    if (verteidigung) {
        timingschussinterval = 60;
        timingschuss = 0;
    } else {
        PlayState(SVP_Anzeige.Get(), "SVP_Ausmachen", kWho);
        timing = 0;
        // Attack continues with 25 steps, not the 30 of Neustart, until the next reset or
        // power-up.
        timingInterval = 25;
    }
}

Sequence Spieler::HideResult() {
    co_await Wait(2);
    if (Object* label = GameOver.Get())
        label->SetActive(false);
}

Sequence Spieler::HideShip() {
    co_await Wait(3);
    HideShotRow();
    GetObject().SetActive(false);
}

Sequence Spieler::ButtonBack(Ref<Object> button) {
    // Waits between 0.75 and 1.25 seconds. The button is held as a Ref and looked up again
    // afterwards, as it may be gone by then.
    co_await Wait(1 + GetEngine().random.Range(-0.25f, 0.25f));
    if (Object* o = button.Get())
        o->SetActive(true);
}

void Spieler::ShowStartButtonAfter(float seconds) {
    SetUserImages_Multi* content = Content.Get();
    if (!content) {
        LogError("Spieler: no picture controller (Content) to show the start button again");
        return;
    }
    // Started on Content and not on the ship, because HideGame has already switched the ship off
    // when it gets here.
    content->StartSequence(content->ZeigeStart(seconds));
}

void Spieler::ShowShipPicture(const SpriteRef& sprite) {
    // An empty sprite keeps the current picture, so an unset Ananas or Pizza does not blank the
    // ship.
    if (sprite)
        ShowPicture(GetObject(), sprite);
}

void Spieler::SetShipColor(Color c) { SetPictureColor(GetObject(), c); }

void Spieler::SetContactBox(bool on) {
    if (auto* box = GetObject().GetComponent<Collider2D>())
        box->SetEnabled(on);
}

void Spieler::HideShotRow() {
    // Looks the row up again if Start found none or has not run yet.
    if (!mySchusseinblend) {
        Object* start = GetEngine().FindIncludingInactive("StartKnopf");
        mySchusseinblend = start ? start->GetComponent<Schusseinblenden>() : nullptr;
    }
    if (Schusseinblenden* row = mySchusseinblend.Get())
        row->Versteckeschuesse();
}

// The strings are the names under which fields and operations are registered, so they must stay in
// step with whatever refers to them. mySprite and matchRunning_ are left out: they are working
// state set by LoadPNG and by the match itself.
void Spieler::Describe(ClassInfo<Spieler>& c) {
    c.field("playing", &Spieler::playing)
        .field("SchussMit", &Spieler::SchussMit)
        .field("SchussOhne", &Spieler::SchussOhne)
        .field("Projektile", &Spieler::Projektile)
        .field("PlayerShot", &Spieler::PlayerShot)
        .field("Canvas", &Spieler::Canvas)
        .field("Leben", &Spieler::Leben)
        .field("RestLeben", &Spieler::RestLeben)
        .field("Energie", &Spieler::Energie)
        .field("timing", &Spieler::timing)
        .field("timingInterval", &Spieler::timingInterval)
        .field("timingschuss", &Spieler::timingschuss)
        .field("timingschussinterval", &Spieler::timingschussinterval)
        .field("playerDirection", &Spieler::playerDirection)
        .field("Explosion", &Spieler::Explosion)
        .field("Raumschiff_Sprite", &Spieler::Raumschiff_Sprite)
        .field("Raumschiff_Explosion", &Spieler::Raumschiff_Explosion)
        .field("shooting", &Spieler::shooting)
        .field("verteidigung", &Spieler::verteidigung)
        .field("GameOver", &Spieler::GameOver)
        .field("StartKnopf", &Spieler::StartKnopf)
        .field("StopKnopf", &Spieler::StopKnopf)
        .field("ZumMenuKnopf", &Spieler::ZumMenuKnopf)
        .field("ExitKnopf", &Spieler::ExitKnopf)
        .field("minimalPosition", &Spieler::minimalPosition)
        .field("myGameSystem", &Spieler::myGameSystem)
        .field("SVP_Anzeige", &Spieler::SVP_Anzeige)
        .field("mySchusseinblend", &Spieler::mySchusseinblend)
        .field("Ananas", &Spieler::Ananas)
        .field("Pizza", &Spieler::Pizza)
        .field("targetFolder", &Spieler::targetFolder)
        .field("Getroffen", &Spieler::Getroffen)
        .field("Textangezeigt", &Spieler::Textangezeigt)
        .field("minimal", &Spieler::minimal)
        .field("posx", &Spieler::posx)
        .field("Content", &Spieler::Content)
        .field("fxSieg", &Spieler::fxSieg)
        .field("fxNiederlage", &Spieler::fxNiederlage)
        .op("Neustart", &Spieler::Neustart)
        .op("GoOn", &Spieler::GoOn)
        .op("AddScore", &Spieler::AddScore)
        .op("GameLost", &Spieler::GameLost)
        .op("HideGame", &Spieler::HideGame)
        .op("SuperVorlixPower", &Spieler::SuperVorlixPower)
        .op("BlockButton", &Spieler::BlockButton)
        .op("HideResult", &Spieler::HideResult)
        .op("HideShip", &Spieler::HideShip)
        .op("Los", &Spieler::Los)
        .op("SchiessenAn", &Spieler::SchiessenAn);
}

} // namespace kap
