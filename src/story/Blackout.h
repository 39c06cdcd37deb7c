#pragma once
// The blackout of the story screen: the background image flickers and ends on the dark sprite
// (MacheBlackout) or on the normal one (BeendeBlackout). Sits on the scene object "Content"; the
// interpreter starts it for lines of Typ "blackout" and "blackoutende" and on some resume lines.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class Image;

class Blackout : public Behaviour {
public:
    Ref<Image> Hintergrund;
    SpriteRef BlackoutBackground;
    SpriteRef NormalerBackground;
    // The sprite a blinking ends on. Read only when a blinking ends, so an end that follows a
    // start closely makes both blinkings end on the normal background.
    SpriteRef Welches;

    void MacheBlackout();
    void BeendeBlackout();

    static void Describe(ClassInfo<Blackout>& c);

private:
    // n flickers of onTime shown and offTime hidden; then shown with Welches.
    Sequence Blink(int n, float onTime, float offTime);
};

} // namespace kap
