#pragma once
// The one argument a by-name call may carry.

#include "engine/scene/Ref.h"
#include "engine/scene/fwd.h"

#include <string>
#include <variant>

namespace kap {

using Arg = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;

enum class ArgKind { None, Int, Float, Text, Bool, Object };

const char* ArgKindName(ArgKind kind);
ArgKind KindOf(const Arg& arg);
std::string DescribeArg(const Arg& arg);
// Content may pass an integer where a float is expected and nothing where an object is.
bool CoerceArg(const Arg& in, ArgKind want, Arg& out);

// Where a by-name call comes from, for error messages: the content file and JSON path, or the
// code path that made it.
struct CallOrigin {
    std::string file;
    std::string path;
};

} // namespace kap
