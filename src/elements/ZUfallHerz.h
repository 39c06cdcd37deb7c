#pragma once
// The random heart sound: plays one of `HerzClips` on its object's sound source, alternating
// between clip 0 and a randomly drawn other clip (x, 0, y, 0, ...).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class ZUfallHerz : public Behaviour {
public:
    // At least two clips.
    std::vector<ClipRef> HerzClips;
    // The clip played last.
    int altclip = 0;

    void ZufallsClip();

    static void Describe(ClassInfo<ZUfallHerz>& c);
};

} // namespace kap
