#pragma once
// The reader's saucer "Ufo" and the match controller of the reversed space shooter: it moves
// the ship, fires the ship's projectiles, starts the moon's return fire, counts the ship's lives
// and energy and ends the match with a win or a loss.
//
// Two modes, from the choices string: attack (no "verteidigung": the reader steers the ship,
// which fires by itself at the moon) and defence ("verteidigung": the ship sweeps by itself and
// the reader taps the shot positions on the moon's rim to shoot it down). Fire rhythms and steps
// are counted in match steps of 1/60 s (MatchClock), not in display frames.
//
// Hits: a life takes ten hits (energy 1 less 0.1 per hit, in 32-bit floats), three lives make a
// match. Contacts are decided by the other object's name: only "Spielergeschoss" and
// "Spielergeschoss(Clone)" hurt the ship.
//
// Starting a match from the scene: `Los` (the start button) is `Neustart` plus what the scene
// needs for firing (the ship shown, its contact box on, `shooting` set); `SchiessenAn` lets the
// ship fire again after it reappeared, while a match is running.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"
#include "shooter/MatchClock.h"

#include <string>
#include <vector>

namespace kap {

class GameSystem;
class Schusseinblenden;
class SetUserImages_Multi;

class Spieler : public Behaviour, public MatchStepper {
public:
    bool playing = false;
    Ref<Object> SchussMit;
    Ref<Object> SchussOhne;
    // Scene objects used as templates; copies are "projektil(Clone)" and "Spielergeschoss(Clone)".
    Ref<Object> Projektile;
    Ref<Object> PlayerShot;
    // The playfield layer: parent of every shot and projectile, plays "Zeige_Ufo" and
    // "Zeige_Explosion".
    Ref<Object> Canvas;
    std::vector<Ref<Object>> Leben;
    int RestLeben = 3;
    float Energie = 1;
    int timing = 0;
    int timingInterval = 30;
    int timingschuss = 0;
    int timingschussinterval = 60;
    float playerDirection = 10;
    ClipRef Explosion;
    SpriteRef Raumschiff_Sprite;
    SpriteRef Raumschiff_Explosion;
    bool shooting = false;
    bool verteidigung = false;
    Ref<Object> GameOver;
    Ref<Object> StartKnopf;
    Ref<Object> StopKnopf;
    Ref<Object> ZumMenuKnopf;
    Ref<Object> ExitKnopf;
    float minimalPosition = 160;
    Ref<GameSystem> myGameSystem;
    Ref<Object> SVP_Anzeige;
    Ref<Schusseinblenden> mySchusseinblend;
    SpriteRef Ananas;
    SpriteRef Pizza;
    SpriteRef mySprite;
    std::string targetFolder;
    bool Getroffen = false;
    bool Textangezeigt = false;
    float minimal = 1;
    float posx = 0;
    // The screen's picture controller, whose ZeigeStart(seconds) shows the start button again.
    Ref<SetUserImages_Multi> Content;
    // Optional: the jingles of a won and a lost match, played with the result.
    ClipRef fxSieg;
    ClipRef fxNiederlage;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void MatchStep() override;
    void OnTriggerEnter2D(Object& other) override;

    void Neustart();
    void GoOn();
    void SpawnRocket(float xPunkt, float yPunkt);
    void AddScore(int Punkt);
    void GameLost(bool monddefekt);
    void HideGame(bool isGameOver);
    void SuperVorlixPower();
    void BlockButton(Object* TargetButton);
    void LoadPNG(const std::string& filePath, float pixels);
    Sequence HideResult();
    Sequence HideShip();

    void Los();
    void SchiessenAn();
    bool MatchRunning() const { return matchRunning_; }

    // The ship's limit for a camera this many pixels wide.
    static float LimitForWidth(int pixelWidth);
    // The defence shot's height for a shot position at x (the moon's rim), else y.
    static float RimHeight(float xPunkt, float yPunkt);
    // Whether the reader won, and the result text of GameLost.
    static bool ReaderWins(bool verteidigung, bool monddefekt);
    static std::string ResultText(bool verteidigung, bool monddefekt, const std::string& language);

    static void Describe(ClassInfo<Spieler>& c);

private:
    Sequence FadeBack();
    Sequence Reappear();
    Sequence PowerUpEnd();
    Sequence ButtonBack(Ref<Object> button);
    void ShowStartButtonAfter(float seconds);
    void ShowShipPicture(const SpriteRef& sprite);
    void SetShipColor(Color c);
    void SetContactBox(bool on);
    void HideShotRow();

    bool matchRunning_ = false;
};

} // namespace kap
