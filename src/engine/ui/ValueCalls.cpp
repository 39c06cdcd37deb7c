#include "engine/ui/ValueCalls.h"

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Object.h"

namespace kap {

// Whether some behaviour on target has an operation of that name taking the value's kind.
static bool TakesValue(const Object& target, const std::string& op, const Arg& value) {
    std::string className, opName = op;
    if (auto dot = op.find('.'); dot != std::string::npos) {
        className = op.substr(0, dot);
        opName = op.substr(dot + 1);
    }
    auto& registry = ClassRegistry::Instance();
    for (auto& c : target.Components()) {
        const ClassDesc* desc = registry.ClassOf(*c);
        if (!desc || (!className.empty() && !desc->IsA(className)))
            continue;
        for (const OpDesc* o : desc->FindOps(opName)) {
            Arg ignored;
            if (o->kind != ArgKind::None && CoerceArg(value, o->kind, ignored))
                return true;
        }
    }
    return false;
}

void RunCallsWithValue(const std::vector<Call>& calls, const Arg& value) {
    // Copy: a call may change the list.
    std::vector<Call> copy = calls;
    for (auto& call : copy) {
        if (std::holds_alternative<std::monostate>(call.arg))
            if (Object* t = call.target.Get(); t && TakesValue(*t, call.op, value))
                call.arg = value;
        call.Run();
    }
}

} // namespace kap
