#include "game/save/UserDataItem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataParty.h"

namespace {
std::int32_t g_nextID = 0;
std::int32_t g_newMark = 0;
}  // namespace

void UserDataItem::setup() {
    itembox::basket();  // the boxes set themselves up with their arrays on first use
}

void UserDataItem::reset() {
    itembox::basket().reset();
    itembox::container().reset();
    itembox::tempContainer().reset();
    itembox::ghost().reset();
    itembox::basket().setLimitSize(itembox::kBasketSize);
    itembox::container().setLimitSize(itembox::kContainerSize);
}

std::int16_t UserDataItem::generateItemUnitID() {
    if (g_nextID >= kCompactAt) compactItemUnitID();
    if (g_nextID > kIdLimit) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "UserDataItem::generateItemUnitID",
                                   "!!! FATAL_ERROR : ItemUnit_ID is exhausted. !!!\n");
        g_nextID = kIdRestart;
    }
    return std::int16_t(g_nextID++);
}

std::int32_t UserDataItem::nextItemUnitID() { return g_nextID; }
void UserDataItem::setNextItemUnitID(std::int32_t id) { g_nextID = id; }
std::int32_t UserDataItem::newItemMarkID() { return g_newMark; }
void UserDataItem::setNewItemMarkID(std::int32_t id) { g_newMark = id; }

void UserDataItem::compactItemUnitID() {
    // Old ids in use, ascending; each unit gets the rank of its id, so the
    // order of ids (and with it what counts as new) is kept.
    // The party's equipment holds unit ids too.
    auto forEachUnit = [](const std::function<void(ItemUnit&)>& f) {
        itembox::forEachGlobalUnit(f);
        for (std::int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot)
            for (ItemUnit& u : UserDataParty::getParty(slot)->equip) f(u);
    };
    std::vector<std::int16_t> ids;
    forEachUnit([&](ItemUnit& u) {
        if (u.getID() >= 0) ids.push_back(u.getID());
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    auto rank = [&](std::int32_t id) {
        return std::int32_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
    };
    forEachUnit([&](ItemUnit& u) {
        if (u.getID() >= 0) u.setID(std::int16_t(rank(u.getID())));
    });
    g_newMark = rank(g_newMark);
    g_nextID = std::int32_t(ids.size());
}

namespace {

struct Array {
    const char* key;
    ItemBox* box;
};

std::vector<Array> itemArrays() {
    return {{"m_unitBasket", &itembox::basket()},
            {"m_unitBasketImportant", &itembox::basket().important()},
            {"m_unitContainer", &itembox::container()},
            {"m_unitContainerImportant", &itembox::container().important()},
            {"m_unitContainerExpendable", &itembox::container().expendable()}};
}

}  // namespace

void saveUnitArray(SaveStream& stream, const char* key, ItemBox& box) {
    UserDataBase::openEntry(stream, key);
    UserDataBase::saveDataV(stream, box.units(), std::uint32_t(box.getCapacity()) * sizeof(ItemUnit), 1);
    UserDataBase::closeEntry(stream);
}

void loadUnitArray(SaveStream& stream, const char* key, ItemBox& box) {
    const std::uint32_t bytes = std::uint32_t(box.getCapacity()) * sizeof(ItemUnit);
    std::uint32_t stored = 0;
    if (UserDataBase::findEntry(stream, key)) {
        // Records are copied as they are stored; whatever they hold is
        // checked by the readers of each field.
        if (!UserDataBase::loadDataV(stream, box.units(), bytes, 1, &stored)) stored = 0;
        UserDataBase::closeFoundEntry(stream);
    }
    for (std::uint32_t i = std::min(stored, bytes) / sizeof(ItemUnit); i < std::uint32_t(box.getCapacity());
         ++i)
        box.units()[i].clear();
}

bool UserDataItem::save(SaveStream& stream) {
    for (const Array& a : itemArrays()) saveUnitArray(stream, a.key, *a.box);
    const std::int32_t limits[2] = {itembox::basket().getLimitSize(), itembox::container().getLimitSize()};
    openEntry(stream, "limitSize");
    saveDataV(stream, limits, sizeof limits, 4);
    closeEntry(stream);
    const std::int16_t ids[2] = {std::int16_t(g_nextID), std::int16_t(g_newMark)};
    openEntry(stream, "ID");
    saveDataV(stream, ids, sizeof ids, 2);
    closeEntry(stream);
    return true;
}

bool UserDataItem::load(SaveStream& stream) {
    for (const Array& a : itemArrays()) loadUnitArray(stream, a.key, *a.box);
    if (findEntry(stream, "limitSize")) {
        std::int32_t limits[2] = {itembox::kBasketSize, itembox::kContainerSize};
        if (loadDataV(stream, limits, sizeof limits, 4)) {
            itembox::basket().setLimitSize(limits[0]);
            itembox::container().setLimitSize(limits[1]);
        }
        closeFoundEntry(stream);
    }
    if (findEntry(stream, "ID")) {
        std::int16_t ids[2] = {0, 0};
        if (loadDataV(stream, ids, sizeof ids, 2)) {
            g_nextID = ids[0] < 0 ? 0 : ids[0];
            g_newMark = ids[1];
        }
        closeFoundEntry(stream);
    }
    if (version < 2 && itembox::basket().getLimitSize() < itembox::kBasketSize)
        itembox::basket().setLimitSize(itembox::kBasketSize);
    itembox::basket().cleanZero(true);
    itembox::container().cleanZero(true);
    itembox::tempContainer().cleanZero(true);
    return true;
}

