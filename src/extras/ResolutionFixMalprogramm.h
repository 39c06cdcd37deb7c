#pragma once
// The drawing board's layout on tall phones: its white frame strokes and the drawing surface get
// a taller shape. On other screens nothing changes.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class ResolutionFixMalprogramm : public Behaviour {
public:
    Ref<Object> WeisserStrichLinks, WeisserStrichRechts, WeisserStrichUnten;
    // The drawing surface.
    Ref<Object> MyDrawingController;

    void Awake() override;

    static void Describe(ClassInfo<ResolutionFixMalprogramm>& c);
};

} // namespace kap
