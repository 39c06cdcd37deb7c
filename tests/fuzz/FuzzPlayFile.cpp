// The play-file reader on any text: every line is an action or a refusal with a reason, and an
// action's numbers are within the documented limits.

#include "app/PlayFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string why;
        std::optional<PlayAction> action = ParsePlayLine(line, &why);
        if (!action) {
            const std::string trimmed = TrimPlayLine(line);
            if (why.empty() != (trimmed.empty() || trimmed[0] == '#'))
                std::abort();
            continue;
        }
        if (!(action->seconds >= 0 && action->seconds <= PlayAction::kMaxSeconds))
            std::abort();
        if (!std::isfinite(action->point.x) || !std::isfinite(action->point.y) ||
            std::fabs(action->point.x) > PlayAction::kMaxCoordinate ||
            std::fabs(action->point.y) > PlayAction::kMaxCoordinate)
            std::abort();
    }
    return 0;
}
