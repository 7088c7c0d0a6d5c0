#include "game/field/world/FMSkyMgr.h"

std::int32_t FMSkyMgr::combineTimeWeatherIndex(std::int32_t time, std::int32_t weather) {
    if (time == -1 || weather == -1) return -1;
    return time * kWeatherCount + weather;
}

std::int32_t FMSkyMgr::getTimeIndexFromSkyIndex(std::int32_t sky) {
    return sky == -1 ? -1 : sky / kWeatherCount;
}

std::int32_t FMSkyMgr::getWeatherIndexFromSkyIndex(std::int32_t sky) {
    return sky == -1 ? -1 : sky % kWeatherCount;
}
