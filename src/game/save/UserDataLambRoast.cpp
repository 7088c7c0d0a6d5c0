#include "game/save/UserDataLambRoast.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Assert.h"

namespace {

using L = UserDataLambRoast;
constexpr std::int32_t kFlagCount = L::kTotalDamageCount + 2 * L::kStageCount;

// Total-damage flags, then max-chain, then max-damage, in save order.
std::uint8_t g_roastFlags[kFlagCount];

bool isGiven(std::int32_t base, std::int32_t count, std::int32_t n, const char* function) {
    if (n < 0 || n >= count) {
        vexa::ReportAssertion(__FILE__, __LINE__, function);
        return false;
    }
    return g_roastFlags[base + n] != 0;
}

void give(std::int32_t base, std::int32_t count, std::int32_t n, const char* function) {
    if (n < 0 || n >= count) {
        vexa::ReportAssertion(__FILE__, __LINE__, function);
        return;
    }
    g_roastFlags[base + n] = 1;
}

// The key of flag k: each array numbers its own flags from 0.
void keyOf(std::int32_t k, char (&key)[32]) {
    const std::int32_t index = k < L::kTotalDamageCount ? k : (k - L::kTotalDamageCount) % L::kStageCount;
    std::snprintf(key, sizeof key, "totalDamage_%02d", index);
}

}  // namespace

bool UserDataLambRoast::save(SaveStream& s) {
    openEntry(s, "LambRoast");
    for (std::int32_t k = 0; k < kFlagCount; ++k) {
        char key[32];
        keyOf(k, key);
        openEntry(s, key);
        saveDataV(s, &g_roastFlags[k], 1, 4);
        closeEntry(s);
    }
    closeEntry(s);
    return true;
}

bool UserDataLambRoast::load(SaveStream& s) {
    if (!findEntry(s, "LambRoast")) return true;
    for (std::int32_t k = 0; k < kFlagCount; ++k) {
        char key[32];
        keyOf(k, key);
        // Each search goes on from the field read before it.
        if (!findEntry(s, key)) continue;
        loadDataV(s, &g_roastFlags[k], 1, 4);
        closeFoundEntry(s);
    }
    closeFoundEntry(s);
    return true;
}

void UserDataLambRoast::initialize() { std::memset(g_roastFlags, 0, sizeof g_roastFlags); }

bool L::isTotalDamagePrizeGiven(std::int32_t n) {
    return isGiven(0, kTotalDamageCount, n, "UserDataLambRoast::isTotalDamagePrizeGiven");
}
void L::updateTotalDamagePrizeGiven(std::int32_t n) {
    give(0, kTotalDamageCount, n, "UserDataLambRoast::updateTotalDamagePrizeGiven");
}
bool L::isMaxChainPrizeGiven(std::int32_t n) {
    return isGiven(kTotalDamageCount, kStageCount, n, "UserDataLambRoast::isMaxChainPrizeGiven");
}
void L::updateMaxChainPrizeGiven(std::int32_t n) {
    give(kTotalDamageCount, kStageCount, n, "UserDataLambRoast::updateMaxChainPrizeGiven");
}
bool L::isMaxDamagePrizeGiven(std::int32_t n) {
    return isGiven(kTotalDamageCount + kStageCount, kStageCount, n,
                   "UserDataLambRoast::isMaxDamagePrizeGiven");
}
void L::updateMaxDamagePrizeGiven(std::int32_t n) {
    give(kTotalDamageCount + kStageCount, kStageCount, n, "UserDataLambRoast::updateMaxDamagePrizeGiven");
}
