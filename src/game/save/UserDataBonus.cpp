#include "game/save/UserDataBonus.h"

#include <cstring>

#include "game/save/UserDataFields.h"

namespace {
std::uint32_t g_value[UserDataBonus::kEntryCount];
std::uint32_t g_battleExp = 0;
std::uint32_t g_mixExp = 0;
bool bonusInRange(std::int32_t entry) {
    return static_cast<std::uint32_t>(entry) < std::uint32_t(UserDataBonus::kEntryCount);
}
}  // namespace

bool UserDataBonus::save(SaveStream& stream) {
    userdatafield::putV(stream, "value", g_value, sizeof g_value, 4);
    userdatafield::putV(stream, "battleExp", &g_battleExp, 4, 4);
    userdatafield::putV(stream, "mixExp", &g_mixExp, 4, 4);
    return true;
}

bool UserDataBonus::load(SaveStream& stream) {
    // Entries past the stored count start from zero.
    std::uint32_t values[kEntryCount] = {};
    if (userdatafield::getV(stream, "value", values, sizeof values, 4))
        std::memcpy(g_value, values, sizeof g_value);
    g_battleExp = 0;
    g_mixExp = 0;
    userdatafield::getV(stream, "battleExp", &g_battleExp, 4, 4);
    userdatafield::getV(stream, "mixExp", &g_mixExp, 4, 4);
    return true;
}

void UserDataBonus::addValue(std::int32_t entry, std::uint32_t amount) {
    if (bonusInRange(entry)) g_value[entry] += amount;
}
std::uint32_t UserDataBonus::getValue(std::int32_t entry) { return bonusInRange(entry) ? g_value[entry] : 0; }
void UserDataBonus::addBattleExp(std::uint32_t amount) { g_battleExp += amount; }
std::uint32_t UserDataBonus::getBattleExp() { return g_battleExp; }
void UserDataBonus::setBattleExp(std::uint32_t value) { g_battleExp = value; }
void UserDataBonus::addMixExp(std::uint32_t amount) { g_mixExp += amount; }
std::uint32_t UserDataBonus::getMixExp() { return g_mixExp; }
void UserDataBonus::setMixExp(std::uint32_t value) { g_mixExp = value; }
void UserDataBonus::initialize() {
    std::memset(g_value, 0, sizeof g_value);
    g_battleExp = 0;
    g_mixExp = 0;
}
