#pragma once
// The wall clock: the present time in UTC as a FILETIME value (100 ns units
// since 1601-01-01) and its conversion to the local calendar. Tests fix the
// UTC time and the local offset so that dates are reproducible.
#include <cstdint>

namespace platform {

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

std::uint64_t systemTimeAsFileTime();

struct LocalTime {
    std::uint32_t year;
    std::uint32_t month;  // 1..12
    std::uint32_t day;    // 1..31
    std::uint32_t hour;
    std::uint32_t minute;
    std::uint32_t second;
};

// The local calendar time of a FILETIME; false for a time the calendar
// cannot hold (before 1970 or past year 9999).
bool fileTimeToLocalTime(std::uint64_t fileTime, LocalTime* out);
// The FILETIME of a UTC calendar time (no range check beyond the fields).
std::uint64_t fileTimeFromUtc(const LocalTime& utc);

// Test controls. A fixed UTC time stays until cleared; a fixed offset (in
// minutes east of UTC) replaces the system's time zone until cleared.
void setSystemTimeOverride(std::uint64_t fileTime);
void clearSystemTimeOverride();
void setLocalOffsetOverride(std::int32_t minutesEast);
void clearLocalOffsetOverride();

}  // namespace platform
