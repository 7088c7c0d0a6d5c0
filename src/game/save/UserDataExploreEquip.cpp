#include "game/save/UserDataExploreEquip.h"

#include <algorithm>
#include <cstring>

#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataFields.h"
#include "game/save/UserDataItem.h"

namespace {

using X = UserDataExploreEquip;
constexpr std::int16_t kVersion = 1;

// Tool item tags and the effect codes they read.
constexpr std::int32_t kToolRangeA = 360;
constexpr std::int32_t kTool361 = 361;
constexpr std::int32_t kTool362 = 362;
constexpr std::int32_t kTool363 = 363;
constexpr std::int32_t kTool364 = 364;
constexpr std::int32_t kActRange = 236;
constexpr std::int32_t kAct362Value = 546;
constexpr std::int32_t kAct364PQ = 228;
constexpr std::int32_t kAct364R = 180;

X::Effects g_effects;

// The slots are the units of the two equipment item boxes (kinds 5 and 6).
ItemUnit* exploreUnits() { return itembox::exploreEquip().units(); }
ItemUnit* adventureUnits() { return itembox::adventureEquip().units(); }
static_assert(X::kExploreSlots == itembox::kExploreEquipSize);
static_assert(X::kAdventureSlots == itembox::kAdventureEquipSize);

// The level a tool's first seven effects give: the index of the first that
// is one of `levels`, 0 when none is.
std::uint8_t levelFrom(const ItemUnit& unit, std::int32_t first, std::int32_t count) {
    for (std::uint32_t i = 0; i < 7; ++i) {
        const std::int32_t eff = unit.getEff(i);
        if (eff >= first && eff < first + count) return std::uint8_t(eff - first);
    }
    return 0;
}

float widened(float range, const ItemUnit& unit) {
    return std::max(range, 100.0f + float(unit.calcEffParamTotal(kActRange, 0)));
}

void applyTool(const ItemUnit& unit) {
    X::Effects& e = g_effects;
    switch (unit.getItemTag()) {
        case kToolRangeA:
            e.rangeA = widened(e.rangeA, unit);
            break;
        case kTool361:
            e.flags |= 1u << 1;
            e.level361 = levelFrom(unit, 817, 3);
            break;
        case kTool362:
            e.flags |= 1u << 3;
            e.rangeC = widened(e.rangeC, unit);
            e.value362 = unit.calcEffParamTotal(kAct362Value, 0);
            break;
        case kTool363:
            e.flags |= 1u << 2;
            e.level363 = levelFrom(unit, 820, 4);
            break;
        case kTool364:
            e.flags |= 1u << 0;
            e.rangeB = widened(e.rangeB, unit);
            e.p364 = std::max(0, unit.calcEffParamTotal(kAct364PQ, 0));
            e.q364 = std::max(0, unit.calcEffParamTotal(kAct364PQ, 1));
            e.r364 = std::max(0, unit.calcEffParamTotal(kAct364R, 0));
            break;
        default:
            break;
    }
}

void removeTool(const ItemUnit& unit) {
    X::Effects& e = g_effects;
    switch (unit.getItemTag()) {
        case kToolRangeA:
            e.rangeA = 100.0f;
            break;
        case kTool361:
            e.flags &= ~(1u << 1);
            e.level361 = 0;
            break;
        case kTool362:
            e.flags &= ~(1u << 3);
            e.value362 = 0;
            e.rangeC = 100.0f;
            break;
        case kTool363:
            e.flags &= ~(1u << 2);
            e.level363 = 0;
            break;
        case kTool364:
            e.flags &= ~(1u << 0);
            e.p364 = e.q364 = e.r364 = 0;
            e.rangeB = 100.0f;
            break;
        default:
            break;
    }
}

}  // namespace

bool UserDataExploreEquip::save(SaveStream& s) {
    const std::int16_t version = kVersion;
    userdatafield::putPlain(s, "version", &version, 2, 2);
    saveUnitArray(s, "explore_equip_item", itembox::exploreEquip());
    saveUnitArray(s, "adventure_equip_item", itembox::adventureEquip());
    return true;
}

bool UserDataExploreEquip::load(SaveStream& s) {
    std::int16_t version = kVersion;
    userdatafield::getPlain(s, "version", &version, 2, 2);
    loadUnitArray(s, "explore_equip_item", itembox::exploreEquip());
    loadUnitArray(s, "adventure_equip_item", itembox::adventureEquip());
    return true;
}

void UserDataExploreEquip::initialize() {
    for (std::int32_t i = 0; i < kExploreSlots; ++i) exploreUnits()[i].clear();
    for (std::int32_t i = 0; i < kAdventureSlots; ++i) adventureUnits()[i].clear();
    resetExploreEffects();
}

ItemUnit* UserDataExploreEquip::getExploreEquipItem(std::int32_t slot) {
    return slot >= 0 && slot < kExploreSlots ? &exploreUnits()[slot] : nullptr;
}

ItemUnit* UserDataExploreEquip::getAdventureEquipItem(std::int32_t slot) {
    return slot >= 0 && slot < kAdventureSlots ? &adventureUnits()[slot] : nullptr;
}

void UserDataExploreEquip::setExploreEquipItem(ItemUnit* out, const ItemUnit* unit, std::int32_t slot) {
    if (slot < 0 || slot >= kExploreSlots) {
        if (out && unit) *out = *unit;
        return;
    }
    if (out) *out = exploreUnits()[slot];
    if (unit)
        exploreUnits()[slot] = *unit;
    else
        exploreUnits()[slot].clear();
}

void UserDataExploreEquip::setAdventureEquipItem(const ItemUnit* unit, std::int32_t slot) {
    if (slot < 0 || slot >= kAdventureSlots) return;
    removeTool(adventureUnits()[slot]);
    if (unit) {
        adventureUnits()[slot] = *unit;
        applyTool(adventureUnits()[slot]);
    } else {
        adventureUnits()[slot].clear();
    }
}

void UserDataExploreEquip::getExploreEquipItemList(std::vector<ItemUnit*>& out) {
    for (std::int32_t i = 0; i < kExploreSlots; ++i) out.push_back(&exploreUnits()[i]);
}

void UserDataExploreEquip::getExploreEquipItemListNonEmpty(std::vector<ItemUnit*>& out) {
    for (std::int32_t i = 0; i < kExploreSlots; ++i)
        if (exploreUnits()[i].getItemTag() != -1) out.push_back(&exploreUnits()[i]);
}

void UserDataExploreEquip::getAdventureEquipItemList(std::vector<ItemUnit*>& out) {
    for (std::int32_t i = 0; i < kAdventureSlots; ++i)
        if (adventureUnits()[i].getItemTag() != -1) out.push_back(&adventureUnits()[i]);
}

void UserDataExploreEquip::removeUsedUpItems() {
    for (std::int32_t i = 0; i < kExploreSlots; ++i)
        if (exploreUnits()[i].getItemTag() != -1 && exploreUnits()[i].getNum() < 1) exploreUnits()[i].clear();
    for (std::int32_t i = 0; i < kAdventureSlots; ++i)
        if (adventureUnits()[i].getItemTag() != -1 && adventureUnits()[i].getNum() < 1)
            adventureUnits()[i].clear();
}

std::int32_t UserDataExploreEquip::getUsableAdventureItemList(std::int32_t chara, std::vector<ItemBoxUnit>& out) {
    std::int32_t count = 0;
    for (std::int32_t slot = 0; slot < kAdventureSlots; ++slot) {
        ItemUnit& unit = adventureUnits()[slot];
        if (unit.getItemTag() < 0 || unit.getNum() < 1 || !unit.hasUseData()) continue;
        const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag());
        if (!d || chara < 0 || chara >= std::int32_t(sizeof d->pc) || !d->pc[chara]) continue;
        out.emplace_back(ITEM_BOX_ADVENTURE_EQUIP, slot, &unit);
        ++count;
    }
    return count;
}

void UserDataExploreEquip::removeEquippedItem(const ItemBoxUnit& entry) {
    if (!entry.unit) return;
    const ITEM_DATA* d = ItemXml::getItemData(entry.unit->getItemTag());
    if (!d) return;
    const std::uint32_t kind = d->kindTag;
    if (kind != 2 && kind != 6 && kind != 8 && kind != 9 && kind != 10) return;
    ItemUnit* slot = nullptr;
    if (entry.boxKind == ITEM_BOX_EXPLORE_EQUIP)
        slot = getExploreEquipItem(entry.index);
    else if (entry.boxKind == ITEM_BOX_ADVENTURE_EQUIP)
        slot = getAdventureEquipItem(entry.index);
    if (slot && slot->getID() == entry.unit->getID()) {
        if (entry.boxKind == ITEM_BOX_ADVENTURE_EQUIP)
            setAdventureEquipItem(nullptr, entry.index);
        else
            slot->clear();
    }
}

void UserDataExploreEquip::recalcExploreEffects() {
    resetExploreEffects();
    for (std::int32_t slot = 0; slot < kRecalcSlots; ++slot)
        if (adventureUnits()[slot].getItemTag() != -1) applyTool(adventureUnits()[slot]);
}

void UserDataExploreEquip::resetExploreEffects() { g_effects = Effects{}; }

const UserDataExploreEquip::Effects& UserDataExploreEquip::effects() { return g_effects; }
