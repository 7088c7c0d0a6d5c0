#include "game/save/UserDataCollectData.h"

#include <cstring>

#include "game/data/battle/MonsterDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataFields.h"

namespace {

using CD = UserDataCollectData;
constexpr std::int64_t kCounterMax = 0x7FFFFFFF;
constexpr std::int64_t kEntryMax = 0x7FFF;

// Counters of kinds 0..9 and 16..21, by kind.
constexpr const char* kCounterKeys[22] = {
    "winBattle", "loseBattle", "escapeBattle", "maxDamage", "outgoingDamage", "incomingDamage",
    "jumpNum",   "swingNum",   "useMoney",     "getMoney",  nullptr,          nullptr,
    nullptr,     nullptr,      nullptr,        nullptr,     "harvestNum",     "rockBreak",
    "treeKnock", "fishing",    "moveDistance", nullptr};

struct CollectData {
    std::uint32_t counter[22];
    std::int16_t killEnemy[CD::kMonsterCount];
    std::int16_t useItem[CD::kItemCount];
    std::int16_t mixItem[CD::kRecipeCount];
    std::int16_t harvestItem[CD::kItemCount];
    std::int16_t getItem[CD::kItemCount];
    std::int16_t harvestItemNum[CD::kItemCount];
    std::uint32_t killRace[CD::kRaceCount];
    std::uint32_t killTotal;
    std::uint32_t useTotal;
    std::uint32_t mixTotal;
    std::uint32_t harvestCategory[CD::kCategoryCount];
    std::uint32_t harvestTotal;
    std::uint32_t getTotal;
};

CollectData g_data;
bool g_changed = false;

bool isCounterKind(std::int32_t k) { return (k >= 0 && k <= 9) || (k >= 16 && k <= 21); }

// The array of kinds 10..15 with its length.
std::int16_t* entries(std::int32_t kind, std::int32_t* count) {
    switch (kind) {
        case CD::kKillEnemy:
            *count = CD::kMonsterCount;
            return g_data.killEnemy;
        case CD::kUseItem:
            *count = CD::kItemCount;
            return g_data.useItem;
        case CD::kMixItem:
            *count = CD::kRecipeCount;
            return g_data.mixItem;
        case CD::kHarvestItem:
            *count = CD::kItemCount;
            return g_data.harvestItem;
        case CD::kGetItem:
            *count = CD::kItemCount;
            return g_data.getItem;
        case CD::kHarvestItemNum:
            *count = CD::kItemCount;
            return g_data.harvestItemNum;
        default:
            *count = 0;
            return nullptr;
    }
}

void addClamped(std::uint32_t& v, std::int64_t amount) {
    const std::uint32_t before = v;
    v = userdatafield::clampTo<std::uint32_t>(std::int64_t(v) + amount, 0, kCounterMax);
    if (v != before) g_changed = true;
}

// Applies an array entry's change to the totals derived from it.
void addDerived(std::int32_t kind, std::int32_t index, std::int64_t amount) {
    switch (kind) {
        case CD::kKillEnemy: {
            const std::int32_t race = MonsterDataManager::getRace(std::uint32_t(index));
            if (race >= 0 && race < CD::kRaceCount) addClamped(g_data.killRace[race], amount);
            addClamped(g_data.killTotal, amount);
            break;
        }
        case CD::kUseItem:
            addClamped(g_data.useTotal, amount);
            break;
        case CD::kMixItem:
            addClamped(g_data.mixTotal, amount);
            break;
        case CD::kHarvestItem: {
            if (const ITEM_DATA* item = ItemXml::getItemData(index))
                for (std::uint32_t cat : item->cat)
                    if (cat < std::uint32_t(CD::kCategoryCount))
                        addClamped(g_data.harvestCategory[cat], amount);
            addClamped(g_data.harvestTotal, amount);
            break;
        }
        case CD::kGetItem:
            addClamped(g_data.getTotal, amount);
            break;
        default:
            break;
    }
}

}  // namespace

bool UserDataCollectData::save(SaveStream& s) {
    UserDataBase::openEntry(s, "CollectData");
    for (std::int32_t k = 0; k <= 20; ++k) {
        std::int32_t count = 0;
        if (std::int16_t* a = entries(k, &count)) {
            static constexpr const char* kArrayKeys[] = {"killEnemy",   "useItem", "mixItem",
                                                         "harvestItem", "getItem", "harvestItemNum"};
            userdatafield::putV(s, kArrayKeys[k - kKillEnemy], a, std::uint32_t(count) * 2, 2);
        } else {
            userdatafield::putV(s, kCounterKeys[k], &g_data.counter[k], 4, 4);
        }
    }
    UserDataBase::closeEntry(s);
    return true;
}

bool UserDataCollectData::load(SaveStream& s) {
    if (UserDataBase::findEntry(s, "CollectData")) {
        for (std::int32_t k = 0; k <= 20; ++k) {
            std::int32_t count = 0;
            if (std::int16_t* a = entries(k, &count)) {
                static constexpr const char* kArrayKeys[] = {"killEnemy",   "useItem", "mixItem",
                                                             "harvestItem", "getItem", "harvestItemNum"};
                userdatafield::getV(s, kArrayKeys[k - kKillEnemy], a, std::uint32_t(count) * 2, 2);
            } else {
                userdatafield::getV(s, kCounterKeys[k], &g_data.counter[k], 4, 4);
            }
        }
        UserDataBase::closeFoundEntry(s);
    }
    for (std::int32_t k = kKillEnemy; k <= kHarvestItemNum; ++k) {
        std::int32_t count = 0;
        std::int16_t* a = entries(k, &count);
        for (std::int32_t i = 0; i < count; ++i)
            if (a[i] < 0) a[i] = 0;
    }
    for (std::int32_t k = kKillEnemy; k <= kGetItem; ++k) recalcData(k);
    return true;
}

void UserDataCollectData::addData(std::int32_t kind, std::int32_t amount, std::int32_t index) {
    if (isCounterKind(kind)) {
        addClamped(g_data.counter[kind], amount);
        return;
    }
    std::int32_t count = 0;
    std::int16_t* a = entries(kind, &count);
    if (!a || index < 0 || index >= count) return;
    const std::int16_t before = a[index];
    a[index] = userdatafield::clampTo<std::int16_t>(std::int64_t(a[index]) + amount, 0, kEntryMax);
    if (a[index] != before) g_changed = true;
    addDerived(kind, index, amount);
}

std::int64_t UserDataCollectData::getData(std::int32_t kind, std::int32_t index) {
    if (isCounterKind(kind)) return g_data.counter[kind];
    std::int32_t count = 0;
    if (const std::int16_t* a = entries(kind, &count)) return index >= 0 && index < count ? a[index] : 0;
    switch (kind) {
        case kKillRace:
            return index >= 0 && index < kRaceCount ? g_data.killRace[index] : 0;
        case kKillTotal:
            return g_data.killTotal;
        case kUseTotal:
            return g_data.useTotal;
        case kMixTotal:
            return g_data.mixTotal;
        case kHarvestCategory:
            return index >= 0 && index < kCategoryCount ? g_data.harvestCategory[index] : 0;
        case kHarvestTotal:
            return g_data.harvestTotal;
        case kGetTotal:
            return g_data.getTotal;
        default:
            return 0;
    }
}

void UserDataCollectData::setMaxDamage(std::int32_t kind, std::int32_t value) {
    if (kind != kMaxDamage) return;
    const std::uint32_t v = value < 0 ? 0u : std::uint32_t(value);
    if (g_data.counter[kMaxDamage] != v) g_changed = true;
    g_data.counter[kMaxDamage] = v;
}

void UserDataCollectData::initialize() {
    std::memset(&g_data, 0, sizeof g_data);
    g_changed = false;
}

void UserDataCollectData::resetData(std::int32_t kind) {
    if (isCounterKind(kind)) {
        g_data.counter[kind] = 0;
        return;
    }
    std::int32_t count = 0;
    if (std::int16_t* a = entries(kind, &count)) {
        std::memset(a, 0, std::size_t(count) * 2);
        return;
    }
    switch (kind) {
        case kKillRace:
            std::memset(g_data.killRace, 0, sizeof g_data.killRace);
            break;
        case kKillTotal:
            g_data.killTotal = 0;
            break;
        case kUseTotal:
            g_data.useTotal = 0;
            break;
        case kMixTotal:
            g_data.mixTotal = 0;
            break;
        case kHarvestCategory:
            std::memset(g_data.harvestCategory, 0, sizeof g_data.harvestCategory);
            break;
        case kHarvestTotal:
            g_data.harvestTotal = 0;
            break;
        case kGetTotal:
            g_data.getTotal = 0;
            break;
        default:
            break;
    }
}

void UserDataCollectData::recalcData(std::int32_t kind) {
    std::int32_t count = 0;
    const std::int16_t* a = entries(kind, &count);
    if (!a || kind == kHarvestItemNum) return;
    const bool changed = g_changed;
    switch (kind) {
        case kKillEnemy:
            resetData(kKillRace);
            resetData(kKillTotal);
            break;
        case kUseItem:
            resetData(kUseTotal);
            break;
        case kMixItem:
            resetData(kMixTotal);
            break;
        case kHarvestItem:
            resetData(kHarvestCategory);
            resetData(kHarvestTotal);
            break;
        case kGetItem:
            resetData(kGetTotal);
            break;
        default:
            break;
    }
    for (std::int32_t i = 0; i < count; ++i)
        if (a[i] > 0) addDerived(kind, i, a[i]);
    g_changed = changed;  // a recomputation is no change of the statistics
}

bool UserDataCollectData::isChanged() { return g_changed; }
void UserDataCollectData::clearChanged() { g_changed = false; }
