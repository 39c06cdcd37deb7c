#pragma once
// Registers the extras' behaviour classes (reviews, credits, layout aids, small buttons).

namespace kap {

void RegisterExtrasClasses();

} // namespace kap
