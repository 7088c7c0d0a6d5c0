#include "game/app/DataDate.h"

#include <cstdio>
#include <limits>

#include "engine/core/Assert.h"
#include "game/field/state/StringUtf8.h"

namespace {
// The date counts to the cycle it lies in only from April on.
bool beforeApril(std::int32_t month, std::int32_t dayOfMonth) {
    return month < 4 || (month == 4 && dayOfMonth < 1);
}
}  // namespace

void DataDate::setDate(std::int32_t year, std::int32_t month, std::int32_t dayOfMonth) {
    const std::int64_t y = beforeApril(month, dayOfMonth) ? std::int64_t(year) + 1 : year;
    day = std::int32_t((month + 12 * y) * 30 + dayOfMonth - 391);
}

void DataDate::addDay(std::int32_t days) {
    std::int64_t sum = std::int64_t(day) + days;
    if (sum > std::numeric_limits<std::int32_t>::max()) sum = std::numeric_limits<std::int32_t>::max();
    if (sum < 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "DataDate::addDay");
        sum = 0;
    }
    day = std::int32_t(sum);
}

std::int32_t DataDate::getYear() const {
    const std::int32_t cycle = day / 360;
    return beforeApril(getMonth(), getDayOfMonth()) ? cycle : cycle + 1;
}

std::int32_t DataDate::getDaysToDayOfMonth(std::uint32_t dayOfMonth) const {
    std::int32_t r = std::int32_t(dayOfMonth) - getDayOfMonth();
    if (r < 0) r += 30;
    return r;
}

StringUtf8 DataDate::toString() const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%2d年目%2d月%2d日", getYear(), getMonth(), getDayOfMonth());
    return StringUtf8::toFullWidthDigits(buffer);
}
