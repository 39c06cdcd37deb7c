/*
 * Picks a clip by looking at the index played last, then starts it on the object's sound source.
 */
#include "elements/ZUfallHerz.h"

#include "elements/ElementParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

void ZUfallHerz::ZufallsClip() {
    const int count = static_cast<int>(HerzClips.size());
    if (count == 0) {
        LogError("random heart sound \"" + GetObject().Path() + "\" has no clips");
        return;
    }
    // The candidate stays 0 after any other clip, so clip 0 comes next. After clip 0 the draw
    // repeats until it is not 0: with three clips, a draw of 0 is discarded and a draw of 2 is
    // played. With a single clip that loop could not end, hence the count check.
    int candidate = 0;
    if (altclip == 0) {
        if (count < 2)
            LogError("random heart sound \"" + GetObject().Path() + "\" needs at least two clips");
        else
            while (candidate == altclip)
                candidate = GetEngine().random.Range(0, count);
    }
    altclip = candidate;
    AudioSource* source = SoundSourceOf(GetObject());
    if (!source) {
        LogWarning("random heart sound \"" + GetObject().Path() + "\" has no sound source");
        return;
    }
    source->clip = HerzClips[static_cast<std::size_t>(candidate)];
    source->Play();
}

void ZUfallHerz::Describe(ClassInfo<ZUfallHerz>& c) {
    c.field("HerzClips", &ZUfallHerz::HerzClips).field("altclip", &ZUfallHerz::altclip).op("ZufallsClip", &ZUfallHerz::ZufallsClip);
}

} // namespace kap
