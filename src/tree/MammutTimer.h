#pragma once
// The tree game's clock, on the countdown label of "GrowTree": a tree grows from the nursery
// through four timed phases to the full tree, counted down once a second while the screen is
// open. The last phase never ends; the tree's age is counted up in years. The reader's drawings
// "tanne.png" and "eichhorn.png" become the full tree and the squirrel, and the reader's
// recording plays from the tree. Nothing is saved: the next visit starts from the nursery.
//
// Phases: 0 nursery (5 s), 1 seedling (Zeit0 s), 2 plantlet (Zeit1), 3 plant (Zeit2), 4 young
// tree (Zeit3), 5 growth (the age, starting at Zeit4). A fertiliser boost (myDebug) takes one
// unit of the phase off: 1 s, 1 min, 1 h, 1 day (in phase 5 a day off the age).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kap {

class Animation;
class GameSystem;
class Text;
class Texture;

// The countdown label's text for a phase: the part of timerLeft in the phase's unit (seconds
// for phases 0 and 1, minutes + 1, hours + 1, days + 1, whole 365-day years in phase 5), in the
// singular for 1. Values of 0 or less show "0" in the plural.
std::string CountdownText(int phase, std::int64_t timerLeft, bool english);

class MammutTimer : public Behaviour {
public:
    static constexpr std::int64_t kSecondsPerYear = 31536000;

    // Seconds left in the phase; in phase 5 the tree's age in seconds, counting up.
    std::int64_t TimerLeft = 0;
    // Taken from TimerLeft each second: 1, and -1 in phase 5.
    int Timing = 1;
    int Phase = 0;
    // The tree: picture, position and scale per phase; its sound source plays the reader's sound.
    Ref<Object> meinePhase;
    // The tree's picture per phase; entry 5 is the built-in "5_Tanne" unless the reader drew one.
    std::vector<SpriteRef> meineSprites;
    Ref<Text> BaumPhase;
    Ref<Text> NaechstePhase;
    // The nursery ground, hidden when phase 4 begins.
    Ref<Object> meinBoden;
    // The reader's squirrel picture, when there is one.
    SpriteRef Eichhorn_Sprite;
    Ref<Object> Eichhorn;
    // How the reader's squirrel is drawn: the tint of its sprite renderer.
    Color Eichhorn_Extern{1, 1, 1, 1};
    // The boost buttons: SVD_But in money mode ("geld"), DebugBut otherwise.
    Ref<Object> DebugBut;
    Ref<Object> SVD_But;
    // Restart and exit, shown when phase 5 begins.
    Ref<Object> ResetGame;
    Ref<Object> ExitKnopf;
    // Seconds one boost takes off.
    int AddTime = 0;
    // The user folder of the running slot: data folder + CurrentFolder. Shared by all instances.
    static inline std::string targetFolder;
    // The reader's sound in the user folder ("baum.wav").
    std::string MusikName;
    // The picture LoadImage loaded last.
    std::shared_ptr<Texture> bg;
    Ref<GameSystem> myGameSystem;
    // Played when a phase begins.
    ClipRef NextPhase;
    // A boost may start.
    bool DebugVerfuegbar = true;
    // Durations of phases 1 to 4 in seconds (Zeit0 to Zeit3) and the starting age of phase 5.
    int Zeit0 = 0;
    int Zeit1 = 0;
    int Zeit2 = 0;
    int Zeit3 = 0;
    int Zeit4 = 0;
    // The guide figure, with the states "GhostyGravur" and "GhostyUhr".
    Ref<Animation> Ghosty;
    // The engraving control, shown in phase 5 when the reader chose "gravur".
    Ref<Object> PlayLovely;
    int CurrentGame = 0;
    std::string CurrentFolder;

    void Start() override;

    // Starts the nursery countdown and the tick. Runs once per screen visit; later calls are
    // ignored, since a second tick would make the tree grow twice as fast.
    void RunTimer();
    // The tick, once a second.
    void setDiff();
    // Shows phase diePhase (1 to 5); meineZeit has no effect; with PlaySave 1 the phase sound
    // plays.
    void SpielStandSpeichern(int meineZeit, int diePhase, int PlaySave);
    // One fertiliser boost, when none is running.
    void myDebug();
    // Whether a boost may start; switches the mode's boost button on or off.
    void ChangeButtons(bool what);
    // Loads a PNG (relative names from the user folder) into bg and shows it on this object's
    // sprite renderer or image.
    void LoadImage(std::string filePath);
    void PlayGravur();
    void PlayUhr();
    // A picture of the user folder (relative names) or any path; null when it is missing or is
    // not a PNG.
    std::shared_ptr<Texture> LoadPNG(const std::string& filePath);

    // Timed sequences.
    Sequence SoundLaden(std::string path);
    Sequence Boost();
    Sequence GravurEinblenden();

    static void Describe(ClassInfo<MammutTimer>& c);

private:
    bool Holds(const std::string& keyword) const;
    bool English() const;
    bool SquirrelDrawn() const { return static_cast<bool>(Eichhorn_Sprite); }
    void ShowSquirrel();
    void SetLabel(const Ref<Text>& label, const std::string& text);
    void SetCountdown(const std::string& text);
    void SetBoostButton(Object* button, bool on);
    void PlayOn(Object* o, const std::string& state);
    // Content calls: show a phase with its sound.
    void ShowPhase(int diePhase) { SpielStandSpeichern(0, diePhase, 1); }
};

} // namespace kap
