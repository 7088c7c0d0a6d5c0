#include "game/save/UserDataRecord.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/UserDataFields.h"

namespace {

struct RecordData {
    std::uint16_t itemGet[UserDataRecord::kItemCount];
    std::uint16_t itemUse[UserDataRecord::kItemCount];
    std::uint16_t categoryGet[UserDataRecord::kCategoryCount];
    std::uint16_t categoryUse[UserDataRecord::kCategoryCount];
    std::uint16_t recipeMix[UserDataRecord::kRecipeCount];
    std::uint16_t monsterKill[UserDataRecord::kMonsterCount];
    std::uint8_t trophy[UserDataRecord::kTrophyBytes];
};

RecordData g_record;

template <std::size_t N>
void addCount(std::uint16_t (&counts)[N], std::int32_t i, std::int64_t amount) {
    if (static_cast<std::uint32_t>(i) >= N) return;
    counts[i] = userdatafield::clampTo<std::uint16_t>(counts[i] + amount, 0, UserDataRecord::kCountMax);
}
template <std::size_t N>
void set(std::uint16_t (&counts)[N], std::int32_t i, std::int64_t value) {
    if (static_cast<std::uint32_t>(i) >= N) return;
    counts[i] = userdatafield::clampTo<std::uint16_t>(value, 0, UserDataRecord::kCountMax);
}
template <std::size_t N>
std::uint16_t getCount(const std::uint16_t (&counts)[N], std::int32_t i) {
    return static_cast<std::uint32_t>(i) < N ? counts[i] : 0;
}

}  // namespace

bool UserDataRecord::save(SaveStream& stream) {
    const std::uint32_t version = kVersion;
    userdatafield::putV(stream, "version", &version, 4, 4);
    userdatafield::putV(stream, "s_item_get_counts", g_record.itemGet, sizeof g_record.itemGet, 2);
    userdatafield::putV(stream, "s_item_use_counts", g_record.itemUse, sizeof g_record.itemUse, 2);
    userdatafield::putV(stream, "s_item_category_get_counts", g_record.categoryGet,
                        sizeof g_record.categoryGet, 2);
    userdatafield::putV(stream, "s_item_category_use_counts", g_record.categoryUse,
                        sizeof g_record.categoryUse, 2);
    userdatafield::putV(stream, "s_item_recipe_mix_counts", g_record.recipeMix, sizeof g_record.recipeMix, 2);
    userdatafield::putV(stream, "s_monster_kill_counts", g_record.monsterKill, sizeof g_record.monsterKill,
                        2);
    userdatafield::putV(stream, "s_is_trophy_unlock", g_record.trophy, sizeof g_record.trophy, 1);
    return true;
}

bool UserDataRecord::load(SaveStream& stream) {
    std::uint32_t version = 0;
    userdatafield::getV(stream, "version", &version, 4, 4);
    if (version != kVersion) vexa::ReportAssertion(__FILE__, __LINE__, "UserDataRecord::load");
    userdatafield::getV(stream, "s_item_get_counts", g_record.itemGet, sizeof g_record.itemGet, 2);
    userdatafield::getV(stream, "s_item_use_counts", g_record.itemUse, sizeof g_record.itemUse, 2);
    userdatafield::getV(stream, "s_item_category_get_counts", g_record.categoryGet,
                        sizeof g_record.categoryGet, 2);
    userdatafield::getV(stream, "s_item_category_use_counts", g_record.categoryUse,
                        sizeof g_record.categoryUse, 2);
    userdatafield::getV(stream, "s_item_recipe_mix_counts", g_record.recipeMix, sizeof g_record.recipeMix, 2);
    userdatafield::getV(stream, "s_monster_kill_counts", g_record.monsterKill, sizeof g_record.monsterKill,
                        2);
    userdatafield::getV(stream, "s_is_trophy_unlock", g_record.trophy, sizeof g_record.trophy, 1);
    // Bits past the 49 achievements are not ours to keep.
    g_record.trophy[kTrophyBytes - 1] &= 0x01;
    return true;
}

void UserDataRecord::addItemGetCount(std::int32_t i, std::int32_t n) { addCount(g_record.itemGet, i, n); }
void UserDataRecord::addItemUseCount(std::int32_t i, std::int32_t n) { addCount(g_record.itemUse, i, n); }
void UserDataRecord::addItemCategoryUseCount(std::int32_t i, std::int32_t n) {
    addCount(g_record.categoryUse, i, n);
}
void UserDataRecord::addRecipeMixCount(std::int32_t i, std::int32_t n) { addCount(g_record.recipeMix, i, n); }
void UserDataRecord::addMonsterKillCount(std::int32_t i, std::int32_t n) {
    addCount(g_record.monsterKill, i, n);
}
void UserDataRecord::setItemGetCount(std::int32_t i, std::int32_t v) { set(g_record.itemGet, i, v); }
void UserDataRecord::setItemUseCount(std::int32_t i, std::int32_t v) { set(g_record.itemUse, i, v); }
void UserDataRecord::setItemCategoryUseCount(std::int32_t i, std::int32_t v) {
    set(g_record.categoryUse, i, v);
}
void UserDataRecord::setRecipeMixCount(std::int32_t i, std::int32_t v) { set(g_record.recipeMix, i, v); }
void UserDataRecord::setMonsterKillCount(std::int32_t i, std::int32_t v) { set(g_record.monsterKill, i, v); }
std::uint16_t UserDataRecord::getItemGetCount(std::int32_t i) { return getCount(g_record.itemGet, i); }
std::uint16_t UserDataRecord::getItemUseCount(std::int32_t i) { return getCount(g_record.itemUse, i); }
std::uint16_t UserDataRecord::getItemCategoryGetCount(std::int32_t i) {
    return getCount(g_record.categoryGet, i);
}
std::uint16_t UserDataRecord::getItemCategoryUseCount(std::int32_t i) {
    return getCount(g_record.categoryUse, i);
}
std::uint16_t UserDataRecord::getRecipeMixCount(std::int32_t i) { return getCount(g_record.recipeMix, i); }
std::uint16_t UserDataRecord::getMonsterKillCount(std::int32_t i) {
    return getCount(g_record.monsterKill, i);
}

bool UserDataRecord::isTrophyUnlock(std::int32_t a) {
    if (static_cast<std::uint32_t>(a) >= std::uint32_t(kTrophyCount)) return false;
    return g_record.trophy[a / 8] >> (a % 8) & 1;
}

void UserDataRecord::setTrophyUnlock(std::int32_t a, bool flag) {
    if (static_cast<std::uint32_t>(a) >= std::uint32_t(kTrophyCount)) return;
    const std::uint8_t bit = std::uint8_t(1u << (a % 8));
    g_record.trophy[a / 8] =
        std::uint8_t(flag ? g_record.trophy[a / 8] | bit : g_record.trophy[a / 8] & ~bit);
}

void UserDataRecord::initialize() { std::memset(&g_record, 0, sizeof g_record); }
