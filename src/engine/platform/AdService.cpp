/*
 * Turns an advert's result into a fixed lowercase word, with "?" for a value outside the enum.
 */
#include "engine/platform/AdService.h"

namespace kap {

const char* AdResultName(AdService::AdResult result) {
    switch (result) {
    case AdService::AdResult::Finished: return "finished";
    case AdService::AdResult::Skipped: return "skipped";
    case AdService::AdResult::Failed: return "failed";
    }
    return "?";
}

} // namespace kap
