#pragma once
// A button's address opener (http, https and mailto addresses only).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class OpenURL : public Behaviour {
public:
    void OpenmyURL(const std::string& myURL);
    static void Describe(ClassInfo<OpenURL>& c);
};

} // namespace kap
