#include "game/store/AchievementNotice.h"

#include <algorithm>
#include <iterator>

namespace {
std::uint8_t g_notice[AchievementNotice::kCount] = {};
std::uint64_t g_mirror = 0;

bool valid(std::int32_t id) { return static_cast<std::uint32_t>(id) < std::uint32_t(AchievementNotice::kCount); }
}  // namespace

void AchievementNotice::setNotice(std::int32_t id) {
    if (!valid(id)) return;
    g_notice[id] = 1;
    g_mirror |= std::uint64_t(1) << id;
}

bool AchievementNotice::hasNotice(std::int32_t id) { return valid(id) && g_notice[id] != 0; }
bool AchievementNotice::hasAny() { return g_mirror != 0; }

void AchievementNotice::clearAll() {
    std::fill(std::begin(g_notice), std::end(g_notice), std::uint8_t(0));
    g_mirror = 0;
}
