#pragma once
// What the sound recorder panel shows besides its labels: the countdown ring (filled with the time
// left while a take records or plays) and a row of bars with the loudness of the take, lit up to
// where a playback has got.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <cstdint>
#include <vector>

namespace kap {

class AudioRec;
class Image;

class AufnahmeAnzeige : public Behaviour {
public:
    Ref<AudioRec> Recorder;
    // A filled image.
    Ref<Image> Ring;
    // The bars, left to right; their height shows the loudness.
    std::vector<Ref<Object>> Balken;
    // Shown while the microphone is idle, and while a take is being recorded.
    Ref<Object> Mikrofon;
    Ref<Object> StopSymbol;
    float MinHoehe = 6;
    float MaxHoehe = 90;
    Color Leise{0.95f, 0.92f, 0.83f, 0.35f};
    Color Laut{0.95f, 0.92f, 0.83f, 0.9f};
    Color Gespielt{0.91f, 0.72f, 0.42f, 1};

    void Update() override;

    static void Describe(ClassInfo<AufnahmeAnzeige>& c);

private:
    const void* shownTake_ = nullptr;
    uint64_t shownRevision_ = ~uint64_t(0);
    std::vector<float> peaks_;
};

} // namespace kap
