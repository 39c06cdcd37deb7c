#pragma once
// The moon's picture "Mond": a hit flashes it yellow, takes energy from the bar "Mondenergie"
// and fades the picture back. Sprites below the moon (its themed faces) flash with it.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class SpriteRenderer;

class Mondreset : public Behaviour {
public:
    Ref<SpriteRenderer> rend;

    void Awake() override;

    void StarteGelb();
    void SetColor(Color c);

    static void Describe(ClassInfo<Mondreset>& c);

private:
    Sequence FadeBack();
};

} // namespace kap
