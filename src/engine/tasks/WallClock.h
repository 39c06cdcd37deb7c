#pragma once
// Wall-clock time, injectable so tests can fix the date and hour.

#include <chrono>
#include <string>

namespace kap {

struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 4;  // 0 = Sunday
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;
    virtual CivilTime Local() const;
    virtual CivilTime Universal() const;
};

class SystemWallClock : public WallClock {
public:
    std::chrono::system_clock::time_point Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that stands still until moved; local time equals universal time plus an offset.
class FixedWallClock : public WallClock {
public:
    explicit FixedWallClock(std::chrono::system_clock::time_point t, std::chrono::minutes utcOffset = {})
        : now_(t), offset_(utcOffset) {}
    std::chrono::system_clock::time_point Now() const override { return now_; }
    CivilTime Local() const override;
    void Set(std::chrono::system_clock::time_point t) { now_ = t; }
    void Advance(std::chrono::seconds s) { now_ += s; }

private:
    std::chrono::system_clock::time_point now_;
    std::chrono::minutes offset_;
};

CivilTime ToCivil(std::chrono::system_clock::time_point t);
// "dd.MM.yyyy HH:mm"
std::string FormatDayMonthYearTime(const CivilTime& t);

} // namespace kap
