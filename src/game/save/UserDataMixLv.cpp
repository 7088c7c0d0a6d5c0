#include "game/save/UserDataMixLv.h"

#include "engine/core/Assert.h"
#include "game/data/party/ExpTable.h"
#include "game/save/UserDataFields.h"

namespace {
constexpr std::int32_t kAlchemistKind = 1;
std::uint32_t g_level = UserDataMixLv::kLevelMax;
std::uint32_t g_exp = 0;
}  // namespace

std::uint32_t UserDataMixLv::requiredExp(std::uint32_t level) {
    const std::int32_t exp = ExpTable::getExp(kAlchemistKind, std::int32_t(level));
    return exp < 0 ? 0 : std::uint32_t(exp);
}

bool UserDataMixLv::save(SaveStream& s) {
    userdatafield::putPlain(s, "lv", &g_level, 4, 4);
    userdatafield::putPlain(s, "exp", &g_exp, 4, 4);
    return true;
}

bool UserDataMixLv::load(SaveStream& s) {
    userdatafield::getPlain(s, "lv", &g_level, 4, 4);
    userdatafield::getPlain(s, "exp", &g_exp, 4, 4);
    return true;
}

std::uint32_t UserDataMixLv::getMixLv(std::int32_t i) { return i == 0 ? g_level : 0; }
std::uint32_t UserDataMixLv::getExp(std::int32_t i) { return i == 0 ? g_exp : 0; }
void UserDataMixLv::addExp(std::uint32_t amount, std::int32_t i) {
    if (i == 0) g_exp += amount;
}

bool UserDataMixLv::addLv(std::uint32_t amount, std::int32_t i) {
    if (i != 0 || g_level >= kLevelMax) return false;
    const std::uint64_t level = std::uint64_t(g_level) + amount;
    g_level = level > kLevelMax ? kLevelMax : std::uint32_t(level);
    return true;
}

bool UserDataMixLv::updateLv(std::int32_t i) {
    if (i != 0) return false;
    std::uint32_t reached = 0;
    for (std::uint32_t level = 1; level <= kLevelMax && requiredExp(level) <= g_exp; ++level) reached = level;
    if (reached <= g_level) return false;
    g_level = reached;
    return true;
}

std::uint32_t UserDataMixLv::getNextExp(std::int32_t i) {
    if (i != 0) return 0;
    if (g_level >= kLevelMax) return 0xFFFFFFFFu;
    const std::uint32_t need = requiredExp(g_level + 1);
    return need > g_exp ? need - g_exp : 0;
}

void UserDataMixLv::initialize(std::int32_t i, std::uint32_t level) {
    if (i != 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "UserDataMixLv::initialize");
        return;
    }
    g_level = level;
    g_exp = requiredExp(level);
}

void UserDataMixLv::setMaxLv() {
    g_level = kLevelMax;
    g_exp = requiredExp(kLevelMax);
}
