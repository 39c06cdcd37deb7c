#pragma once
// The lines of a play file (docs/headless.md), read into actions before any of them runs. A line
// that does not fit is refused with the reason, so a mistyped action never passes silently.

#include "engine/scene/Math.h"

#include <optional>
#include <string>
#include <string_view>

namespace kap {

struct PlayAction {
    enum class Verb { Wait, Until, Tap, TapIfAny, TapDirect, Press, Move, Release, Type, Key, Expect, Mic, Quit };

    // Waits and timeouts longer than one simulated day are refused: nobody means them, and a
    // play file that asks for one would step frames for hours.
    static constexpr double kMaxSeconds = 24 * 60 * 60;
    static constexpr double kDefaultTimeout = 10;
    // Pointer positions are canvas units; far beyond the canvas (750 x 1334) nothing can be hit.
    static constexpr double kMaxCoordinate = 100000;

    Verb verb = Verb::Quit;
    std::string name;  // the object of until, tap, tap?, tap! and expect; the key of key; the text of type
    std::string text;  // what expect looks for
    double seconds = 0;  // wait's duration, until's timeout
    Vec2 point;          // press and move
    bool allow = false;  // mic
};

// The keys `key` may press.
inline constexpr const char* kPlayKeys[] = {"Return", "Backspace", "Delete", "Left", "Right",
                                            "Home",   "End",       "Escape", "Tab"};

// Blank lines and "#" comments are no action: nullopt with *why left empty.
std::optional<PlayAction> ParsePlayLine(std::string_view line, std::string* why);

// Trims blanks, tabs and a carriage return at both ends.
std::string TrimPlayLine(std::string_view line);

} // namespace kap
