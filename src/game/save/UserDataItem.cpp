#include "game/save/UserDataItem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"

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
    g_nextID = 0;
    g_newMark = 0;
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
    std::vector<std::int16_t> ids;
    itembox::forEachGlobalUnit([&](ItemUnit& u) {
        if (u.getItemTag() >= 0 && u.getID() >= 0) ids.push_back(u.getID());
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    auto rank = [&](std::int32_t id) {
        return std::int32_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
    };
    itembox::forEachGlobalUnit([&](ItemUnit& u) {
        if (u.getItemTag() >= 0 && u.getID() >= 0) u.setID(std::int16_t(rank(u.getID())));
    });
    g_newMark = rank(g_newMark);
    g_nextID = std::int32_t(ids.size());
}
