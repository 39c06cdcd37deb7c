#pragma once
// A small behaviour for any object: hide it, remove it, remove its info text and arrow, or ask
// for the next story line.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class VersteckeMich : public Behaviour {
public:
    Ref<Object> InfoText;
    Ref<Object> InfoPfeil;

    void Verstecken();
    // Destroys the object after 0.25 seconds.
    void RemoveMe();
    // The next story line after 1 second.
    void NaechsteZeile();
    void RemoveInfo();

    static void Describe(ClassInfo<VersteckeMich>& c);
};

} // namespace kap
