/*
 * Supplies another keyword and scale to the inherited Start, whose steps stay the same.
 */
#include "creative/SetUserImages_zwei.h"

namespace kap {

const char* SetUserImages_zwei::SunKeyword() const { return "sterne"; }

float SetUserImages_zwei::SunScale() const { return 2; }

void SetUserImages_zwei::Describe(ClassInfo<SetUserImages_zwei>& c) { DescribeSingle(c); }

} // namespace kap
