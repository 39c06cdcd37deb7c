#pragma once
// A call by name that content stores: a button's click list entry, an animation event.

#include "engine/reflect/Arg.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace kap {

struct Call {
    Ref<Object> target;
    std::string op;  // "Op" or "Class.Op"
    Arg arg;
    CallOrigin origin;

    // Logs and does nothing when the target is gone or the call does not fit.
    void Run() const;
};

void RunCalls(const std::vector<Call>& calls);

} // namespace kap
