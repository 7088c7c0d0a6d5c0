#include "game/save/UserDataMoney.h"

#include <algorithm>

#include "game/save/UserDataEvent.h"

namespace {

struct Money {
    std::uint32_t money;
    std::uint32_t second;
    std::uint32_t goldCoin;
};
Money g_money{UserDataMoney::kStartMoney, 0, 0};

std::int32_t g_skins[UserDataWeaponSkin::kCharaCount];

std::uint32_t clampMoney(std::int64_t v) { return std::uint32_t(std::clamp<std::int64_t>(v, 0, UserDataMoney::kMoneyMax)); }

// A gain stops at the maximum; a loss is added as it is and clamped after.
std::uint32_t added(std::uint32_t value, std::int32_t amount) {
    if (amount > 0 && std::int64_t(value) >= UserDataMoney::kMoneyMax - std::int64_t(amount))
        return UserDataMoney::kMoneyMax;
    return clampMoney(std::int64_t(value) + amount);
}

}  // namespace

bool UserDataMoney::save(SaveStream& s) { return s.saveData("money", &g_money, sizeof g_money, 4); }

bool UserDataMoney::load(SaveStream& s) {
    s.loadData("money", &g_money, sizeof g_money, 4);
    return true;
}

std::int32_t UserDataMoney::getMoney() { return std::int32_t(g_money.money); }
std::int32_t UserDataMoney::getSecondMoney() { return std::int32_t(g_money.second); }
std::int32_t UserDataMoney::getGoldCoin() { return std::int32_t(g_money.goldCoin); }
void UserDataMoney::setMoney(std::int32_t money) { g_money.money = clampMoney(money); }
void UserDataMoney::addMoney(std::int32_t amount, bool) { g_money.money = added(g_money.money, amount); }
void UserDataMoney::setSecondMoney(std::int32_t value) { g_money.second = clampMoney(value); }
void UserDataMoney::setGoldCoin(std::int32_t value) { g_money.goldCoin = clampMoney(value); }
void UserDataMoney::addGoldCoin(std::int32_t amount, bool) {
    g_money.goldCoin = added(g_money.goldCoin, amount);
    if (amount >= 1) UserDataEvent::setEventFlag(kGoldCoinFlag, std::int32_t(g_money.goldCoin));
}
void UserDataMoney::initialize() { g_money = Money{kStartMoney, 0, 0}; }

bool UserDataWeaponSkin::save(SaveStream& s) { return s.saveDataV("basetag", g_skins, sizeof g_skins, 4); }
bool UserDataWeaponSkin::load(SaveStream& s) {
    s.loadDataV("basetag", g_skins, sizeof g_skins, 4);
    return true;
}
std::int32_t UserDataWeaponSkin::getBaseTag(std::int32_t c) {
    return static_cast<std::uint32_t>(c) < std::uint32_t(kCharaCount) ? g_skins[c] : -1;
}
void UserDataWeaponSkin::setBaseTag(std::int32_t c, std::int32_t tag) {
    if (static_cast<std::uint32_t>(c) < std::uint32_t(kCharaCount)) g_skins[c] = tag;
}
void UserDataWeaponSkin::initialize() {
    std::fill(std::begin(g_skins), std::end(g_skins), -1);
    const std::int32_t defaults[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 4}, {8, 5}};
    for (const auto& d : defaults) g_skins[d[0]] = d[1];
}
