#pragma once
// Sky index arithmetic of the field: one index names a time of day and a
// weather, sky = time x 6 + weather (six weathers); -1 means none.
#include <cstdint>

class FMSkyMgr {
public:
    static constexpr std::int32_t kWeatherCount = 6;

    // -1 when either is -1.
    static std::int32_t combineTimeWeatherIndex(std::int32_t time, std::int32_t weather);
    // -1 stays -1.
    static std::int32_t getTimeIndexFromSkyIndex(std::int32_t sky);
    static std::int32_t getWeatherIndexFromSkyIndex(std::int32_t sky);
};
