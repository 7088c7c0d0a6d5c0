#include "platform/SystemTime.h"

#include <atomic>
#include <ctime>

namespace platform {

namespace {

std::atomic<bool> g_timeFixed{false};
std::atomic<std::uint64_t> g_fixedTime{0};
std::atomic<bool> g_offsetFixed{false};
std::atomic<std::int32_t> g_fixedOffset{0};

constexpr std::uint64_t kTicksPerSecond = 10000000ull;
constexpr std::int64_t kMaxUnixSeconds = 253402300799ll;  // 9999-12-31 23:59:59

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, std::uint32_t m, std::uint32_t d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, LocalTime* out) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    out->year = std::uint32_t(yoe + era * 400 + (m <= 2));
    out->month = std::uint32_t(m);
    out->day = std::uint32_t(d);
}

std::int64_t localOffsetSeconds(std::int64_t unixSeconds) {
    if (g_offsetFixed.load()) return std::int64_t(g_fixedOffset.load()) * 60;
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

std::uint64_t systemTimeAsFileTime() {
    if (g_timeFixed.load()) return g_fixedTime.load();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return kFileTimeUnixEpoch + std::uint64_t(now.tv_sec) * kTicksPerSecond +
           std::uint64_t(now.tv_nsec) / 100;
}

bool fileTimeToLocalTime(std::uint64_t fileTime, LocalTime* out) {
    if (fileTime < kFileTimeUnixEpoch) return false;
    std::int64_t seconds = std::int64_t((fileTime - kFileTimeUnixEpoch) / kTicksPerSecond);
    if (seconds > kMaxUnixSeconds) return false;
    seconds += localOffsetSeconds(seconds);
    if (seconds < 0) return false;
    const std::int64_t days = seconds / 86400;
    const std::int64_t rest = seconds % 86400;
    civilFromDays(days, out);
    out->hour = std::uint32_t(rest / 3600);
    out->minute = std::uint32_t(rest % 3600 / 60);
    out->second = std::uint32_t(rest % 60);
    return true;
}

std::uint64_t fileTimeFromUtc(const LocalTime& utc) {
    const std::int64_t days = daysFromCivil(utc.year, utc.month, utc.day);
    const std::int64_t seconds = days * 86400 + std::int64_t(utc.hour) * 3600 + utc.minute * 60 + utc.second;
    return kFileTimeUnixEpoch + std::uint64_t(seconds) * kTicksPerSecond;
}

void setSystemTimeOverride(std::uint64_t fileTime) {
    g_fixedTime.store(fileTime);
    g_timeFixed.store(true);
}
void clearSystemTimeOverride() { g_timeFixed.store(false); }
void setLocalOffsetOverride(std::int32_t minutesEast) {
    g_fixedOffset.store(minutesEast);
    g_offsetFixed.store(true);
}
void clearLocalOffsetOverride() { g_offsetFixed.store(false); }

}  // namespace platform
