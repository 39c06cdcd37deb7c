/*
 * Turns one line of text into a PlayAction, or into a reason why it can't be one. ParsePlayLine
 * trims the line, splits off the first word with Verb, and lets that word's branch check the
 * remainder and fill the fields it uses. The number parsers refuse out-of-range values here, so an
 * action that is returned already holds finite, bounded numbers. There are three outcomes: an
 * action, nullopt with a reason, or nullopt with an empty reason for a line that asks for nothing.
 */
#include "app/PlayFile.h"

#include <charconv>
#include <cmath>

namespace kap {
namespace {

// The whole string must be a number: for "5s" from_chars stops at the "s", so p falls short of the
// end and the text is refused. Leading blanks and a plus sign are refused too. "inf" and "nan" do
// parse, so both callers test for a finite value.
bool ParseNumber(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Seconds for wait and until: a plain number from 0 to one simulated day. `what` names it in
// the reason ("a number of seconds").
bool ParseSeconds(const std::string& s, double& out, std::string* why, const char* what) {
    // NaN has to be caught here, because both range comparisons below are false for it and would
    // let it through.
    if (!ParseNumber(s, out) || !std::isfinite(out)) {
        *why = std::string("expected ") + what + ", not \"" + s + "\"";
        return false;
    }
    if (out < 0) {
        *why = std::string(what) + " may not be negative, not \"" + s + "\"";
        return false;
    }
    // The limit itself is accepted: 86400 passes and 86401 is refused.
    if (out > PlayAction::kMaxSeconds) {
        *why = std::string(what) + " may be at most " + std::to_string(int(PlayAction::kMaxSeconds)) +
               " (one simulated day), not \"" + s + "\"";
        return false;
    }
    return true;
}

bool ParseCoordinate(const std::string& s, float& out) {
    double d = 0;
    // The range is checked as a double, before narrowing, and out is written only when the text is
    // accepted.
    if (!ParseNumber(s, d) || !std::isfinite(d) || std::fabs(d) > PlayAction::kMaxCoordinate)
        return false;
    out = static_cast<float>(d);
    return true;
}

// Splits "verb rest" at the first blank.
std::pair<std::string, std::string> Verb(const std::string& line) {
    auto sp = line.find_first_of(" \t");
    if (sp == std::string::npos)
        return {line, ""};
    // The remainder is trimmed, so Verb can be applied to it again: "press 10  20" gives "press"
    // and "10  20", then "10" and "20", then "20" and nothing.
    return {line.substr(0, sp), TrimPlayLine(std::string_view(line).substr(sp + 1))};
}

} // namespace

std::string TrimPlayLine(std::string_view s) {
    std::size_t a = 0, b = s.size();
    // Both loops stop when a meets b, so a line of blanks alone comes out empty.
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r'))
        --b;
    return std::string(s.substr(a, b - a));
}

std::optional<PlayAction> ParsePlayLine(std::string_view raw, std::string* why) {
    std::string ignored;
    // A caller that doesn't want the reason may pass null; the code below can then write through
    // why unconditionally.
    if (!why)
        why = &ignored;
    why->clear();
    const std::string line = TrimPlayLine(raw);
    // "#" starts a comment only as the first character after trimming; later in a line it belongs
    // to the argument.
    if (line.empty() || line[0] == '#')
        return std::nullopt;
    auto fail = [why](std::string reason) -> std::optional<PlayAction> {
        *why = std::move(reason);
        return std::nullopt;
    };
    auto [verb, rest] = Verb(line);
    PlayAction a;
    using V = PlayAction::Verb;
    if (verb == "wait") {
        a.verb = V::Wait;
        if (!ParseSeconds(rest, a.seconds, why, "a number of seconds"))
            return std::nullopt;
    } else if (verb == "until") {
        a.verb = V::Until;
        // The name ends at the first blank here, since a timeout may follow it, whereas the tap
        // verbs take the whole remainder as the name.
        auto [name, timeout] = Verb(rest);
        if (name.empty())
            return fail("expected an object name");
        a.name = name;
        a.seconds = PlayAction::kDefaultTimeout;
        if (!timeout.empty() && !ParseSeconds(timeout, a.seconds, why, "a timeout in seconds after the name"))
            return std::nullopt;
    } else if (verb == "tap" || verb == "tap?" || verb == "tap!") {
        a.verb = verb == "tap" ? V::Tap : verb == "tap?" ? V::TapIfAny : V::TapDirect;
        if (rest.empty())
            return fail("expected an object name");
        a.name = rest;
    } else if (verb == "press" || verb == "move") {
        a.verb = verb == "press" ? V::Press : V::Move;
        auto [xs, more] = Verb(rest);
        auto [ys, extra] = Verb(more);
        // A missing Y arrives as an empty string, which ParseNumber refuses; a third number ends
        // up in extra.
        if (!extra.empty() || !ParseCoordinate(xs, a.point.x) || !ParseCoordinate(ys, a.point.y))
            return fail("expected canvas coordinates X Y, each a number from -" +
                        std::to_string(int(PlayAction::kMaxCoordinate)) + " to " +
                        std::to_string(int(PlayAction::kMaxCoordinate)));
    } else if (verb == "release") {
        a.verb = V::Release;
        if (!rest.empty())
            return fail("release takes nothing after it");
    } else if (verb == "type") {
        a.verb = V::Type;
        a.name = rest;
    } else if (verb == "key") {
        a.verb = V::Key;
        bool known = false;
        // Compares contents, case included: "Tab" is known and "tab" is not.
        for (const char* k : kPlayKeys)
            known = known || rest == k;
        if (!known) {
            std::string keys;
            for (const char* k : kPlayKeys)
                keys += std::string(keys.empty() ? "" : ", ") + k;
            return fail(rest.empty() ? "expected a key name (" + keys + ")"
                                     : "no key \"" + rest + "\" (the keys are " + keys + ")");
        }
        a.name = rest;
    } else if (verb == "expect") {
        a.verb = V::Expect;
        auto [name, text] = Verb(rest);
        if (name.empty())
            return fail("expected an object name and a text");
        a.name = name;
        a.text = text;
    } else if (verb == "mic") {
        a.verb = V::Mic;
        if (rest != "allow" && rest != "deny")
            return fail("expected allow or deny");
        a.allow = rest == "allow";
    } else if (verb == "quit") {
        a.verb = V::Quit;
    } else {
        return fail("unknown action (wait, until, tap, tap?, tap!, press, move, release, type, key, expect, mic, quit)");
    }
    return a;
}

} // namespace kap
