#pragma once
// Sets the gravity of the engine's 2D world while the component is active, for screens whose
// world unit is not a metre (the user-interface screens count in canvas units): gravity is
// `gravity * pixelsPerUnit`. The previous gravity comes back when it is disabled.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Physics2DSettings : public Behaviour {
public:
    Vec2 gravity{0, -9.81f};
    float pixelsPerUnit = 1;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(ClassInfo<Physics2DSettings>& c);

private:
    Vec2 previous_;
    bool applied_ = false;
};

} // namespace kap
