#pragma once
// Change events of widgets (a slider's value, an input field's text) run content calls with the
// new value: a call whose own "arg" is empty gets the value as its argument when the target's
// operation takes that kind of argument, and no argument when it takes none (so an operation such
// as "SetTextSpeed" with no parameter can still listen). A call with its own "arg" runs as written.

#include "engine/reflect/Call.h"

#include <vector>

namespace kap {

void RunCallsWithValue(const std::vector<Call>& calls, const Arg& value);

} // namespace kap
