#include "game/save/UserDataFriend.h"

#include <algorithm>

#include "game/data/system/FriendXml.h"

namespace {

float g_points[UserDataFriend::kKindCount] = {};
constexpr float kKindCaps[UserDataFriend::kKindCount] = {100.0f, 100.0f, 100.0f, 100.0f, 0.0f};

// The friend table's present cap; without a table there is no room.
float presentCap(std::int32_t friendIndex) {
    const FriendXml* table = FriendXml::peekInstance();
    return table ? float(table->getLimitPoints(friendIndex)) : 0.0f;
}

}  // namespace

bool UserDataFriend::save(SaveStream& s) { return s.saveDataV("stPointData", g_points, sizeof g_points, 4); }

bool UserDataFriend::load(SaveStream& s) {
    s.loadDataV("stPointData", g_points, sizeof g_points, 4);
    return true;
}

void UserDataFriend::addPoint(std::int32_t friendIndex, float amount, std::int32_t kind) {
    if (friendIndex != 0 || static_cast<std::uint32_t>(kind) >= std::uint32_t(kKindCount)) return;
    const float room = presentCap(friendIndex) - getTotal(friendIndex);
    if (room <= 0.0f) return;
    g_points[kind] = std::clamp(g_points[kind] + std::min(amount, room), 0.0f, kKindCaps[kind]);
}

float UserDataFriend::getPoint(std::int32_t friendIndex, std::int32_t kind) {
    if (friendIndex != 0 || static_cast<std::uint32_t>(kind) >= std::uint32_t(kKindCount)) return 0.0f;
    return g_points[kind];
}

float UserDataFriend::getTotal(std::int32_t friendIndex) {
    if (friendIndex != 0) return 0.0f;
    float total = 0.0f;
    for (float p : g_points) total += p;
    return total;
}

void UserDataFriend::initialize() {
    std::fill(std::begin(g_points), std::end(g_points), 0.0f);
    const FriendXml* table = FriendXml::peekInstance();
    const FriendPointData* d = table ? table->getData(0) : nullptr;
    if (d) addPoint(0, float(d->defaultPoints), 4);
}
