// The countdown label's text: the part of the remaining time in the phase's unit, singular for
// one, in German and English; in the last phase the age in whole 365-day years, which needs 64
// bits once the tree is older than 68 years.
#include "tree/MammutTimer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace kap {
namespace {

// kYear comes from the class itself, so the year rows follow its constant, while the shorter units
// are fixed here.
constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400, kYear = MammutTimer::kSecondsPerYear;

// One row: a phase number and a clock value in seconds, with the exact text expected in each
// language.
struct CountdownCase {
    const char* name;
    int phase;
    std::int64_t timerLeft;
    const char* german;
    const char* english;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CountdownCase. The suite below passes no name generator, so tests are numbered and this output
// is what ties a number to its row.
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

// Each row checks both languages against the same clock value, and EXPECT rather than ASSERT lets
// the English text be checked even if the German one differs.
TEST_P(Countdown, ShowsThePartInThePhasesUnit) {
    const CountdownCase& c = GetParam();
    EXPECT_EQ(CountdownText(c.phase, c.timerLeft, false), c.german);
    EXPECT_EQ(CountdownText(c.phase, c.timerLeft, true), c.english);
}

// Phases 0 and 1 expect plain seconds, so 61 gives 1 and 120 gives 0. Phases 2 to 4 also count the
// unit already begun: 1 h 5 min leaves 5 whole minutes beyond the hour and reads 6. Phase 5 counts
// completed years only, so one second short of two years reads 1. In the last row the number of
// years itself no longer fits 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Phases, Countdown,
    ::testing::Values(
        CountdownCase{"nursery_4", 0, 4, "4 Sekunden", "4 Seconds"},
        CountdownCase{"nursery_1_is_singular", 0, 1, "1 Sekunde", "1 Second"},
        CountdownCase{"seedling_59", 1, 59, "59 Sekunden", "59 Seconds"},
        CountdownCase{"seedling_shows_only_the_seconds_beyond_whole_minutes", 1, 61, "1 Sekunde", "1 Second"},
        CountdownCase{"seedling_whole_minute_shows_0", 1, 120, "0 Sekunden", "0 Seconds"},
        CountdownCase{"plantlet_90s_is_2_minutes", 2, 90, "2 Minuten", "2 Minutes"},
        CountdownCase{"plantlet_30s_is_1_minute", 2, 30, "1 Minute", "1 Minute"},
        CountdownCase{"plantlet_5min10s_is_6", 2, 5 * kMinute + 10, "6 Minuten", "6 Minutes"},
        CountdownCase{"plantlet_4min10s_is_5", 2, 4 * kMinute + 10, "5 Minuten", "5 Minutes"},
        CountdownCase{"plantlet_shows_only_minutes_beyond_whole_hours", 2, kHour + 5 * kMinute, "6 Minuten", "6 Minutes"},
        CountdownCase{"plant_2h10min_is_3_hours", 3, 2 * kHour + 10 * kMinute, "3 Stunden", "3 Hours"},
        CountdownCase{"plant_last_hour_is_singular", 3, 59 * kMinute, "1 Stunde", "1 Hour"},
        CountdownCase{"plant_shows_only_hours_beyond_whole_days", 3, kDay + kHour + 1, "2 Stunden", "2 Hours"},
        CountdownCase{"young_tree_3_days", 4, 3 * kDay - 1, "3 Tage", "3 Days"},
        CountdownCase{"young_tree_last_day_is_singular", 4, kDay - 1, "1 Tag", "1 Day"},
        CountdownCase{"young_tree_shows_only_days_beyond_whole_years", 4, kYear + 2 * kDay + 5, "3 Tage", "3 Days"},
        CountdownCase{"growth_first_year_is_0", 5, 364 * kDay, "0 Jahre", "0 Years"},
        CountdownCase{"growth_one_year_is_singular", 5, kYear, "1 Jahr", "1 Year"},
        CountdownCase{"growth_just_below_two_years", 5, 2 * kYear - 1, "1 Jahr", "1 Year"},
        CountdownCase{"growth_two_years", 5, 2 * kYear, "2 Jahre", "2 Years"},
        CountdownCase{"growth_beyond_32_bits", 5, 200 * kYear + 17, "200 Jahre", "200 Years"},
        CountdownCase{"growth_far_beyond_32_bits", 5, std::int64_t{5'000'000'000} * kYear, "5000000000 Jahre",
                      "5000000000 Years"}));

// A 32-bit count would wrap round after 68 years.
static_assert(sizeof(MammutTimer::TimerLeft) == 8);

} // namespace
} // namespace kap
