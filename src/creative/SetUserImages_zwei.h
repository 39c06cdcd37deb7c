#pragma once
// SetUserImages for the second space sketch: the keyword "sterne" puts the sun on the projectile,
// scaled to 2.

#include "creative/SetUserImages.h"

namespace kap {

class SetUserImages_zwei : public SetUserImages {
public:
    static void Describe(ClassInfo<SetUserImages_zwei>& c);

protected:
    const char* SunKeyword() const override;
    float SunScale() const override;
};

} // namespace kap
