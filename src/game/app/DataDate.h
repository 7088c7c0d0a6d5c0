// The game's calendar date: one signed day count on twelve months of thirty
// days; the numbered game year begins on the first of April.
#pragma once

#include <cstdint>

class StringUtf8;

class DataDate {
public:
    DataDate() = default;
    explicit DataDate(std::int32_t count) : day(count) {}

    void setDate(std::int32_t year, std::int32_t month, std::int32_t dayOfMonth);
    // A negative result is reported and clamped to 0; the sum saturates
    // instead of wrapping.
    void addDay(std::int32_t days);
    std::int32_t getYear() const;
    std::int32_t getMonth() const { return (day / 30) % 12 + 1; }
    std::int32_t getDayOfMonth() const { return day % 30 + 1; }
    std::int32_t getDaysToDayOfMonth(std::uint32_t dayOfMonth) const;
    StringUtf8 toString() const;

    std::int32_t getCount() const { return day; }
    bool operator==(const DataDate& o) const { return day == o.day; }
    bool operator<(const DataDate& o) const { return day < o.day; }

    std::int32_t day = 0;
};
