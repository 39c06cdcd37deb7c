/*
 * Turns system clock time points into calendar fields, in the machine's time zone, in UTC or at a
 * fixed offset, and formats them to the minute.
 */
#include "engine/tasks/WallClock.h"

#include <cstdio>
#include <ctime>

namespace kap {

static CivilTime FromTm(const std::tm& tm) {
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

CivilTime ToCivil(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return FromTm(tm);
}

CivilTime WallClock::Local() const {
    std::time_t tt = std::chrono::system_clock::to_time_t(Now());
    std::tm tm{};
    localtime_r(&tt, &tm);
    return FromTm(tm);
}

CivilTime WallClock::Universal() const { return ToCivil(Now()); }

// Shifting before the UTC conversion carries into the date: 23:30 plus 60 minutes is 00:30 the
// next day.
CivilTime FixedWallClock::Local() const { return ToCivil(now_ + offset_); }

std::string FormatDayMonthYearTime(const CivilTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
    return buf;
}

} // namespace kap
