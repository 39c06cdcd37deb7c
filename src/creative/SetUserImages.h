#pragma once
// A space sketch with one object per role. Before the first frame: the theme pictures, then the
// reader's UFO drawing over the UFO (a drawing wins over the theme), the sun on the projectile
// when "sonne" was chosen (scaled to 4), and the shot drawing on the shot.

#include "creative/SpaceSketch.h"

namespace kap {

class SetUserImages : public SpaceSketch {
public:
    Ref<Object> myUFO;
    // May be absent.
    Ref<Object> mySchuss;
    Ref<Object> myProjektil;
    Ref<Object> myTarget;

    void Start() override;
    // Also writes "argh: " + the sketch's name to the debug log.
    void MachKapitel() override;

    static void Describe(ClassInfo<SetUserImages>& c);

protected:
    // The keyword that puts the sun on the projectile, and its scale.
    virtual const char* SunKeyword() const { return "sonne"; }
    virtual float SunScale() const { return 4; }
    template <class T> static void DescribeSingle(ClassInfo<T>& c) {
        DescribeSpace(c);
        c.field("myUFO", &SetUserImages::myUFO)
            .field("mySchuss", &SetUserImages::mySchuss)
            .field("myProjektil", &SetUserImages::myProjektil)
            .field("myTarget", &SetUserImages::myTarget);
    }
};

} // namespace kap
