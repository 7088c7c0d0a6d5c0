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
std::int32_t g_mixGem = 0;
std::int32_t g_mists[UserDataItem::kMistCount] = {};
bool validMist(std::int32_t n) { return static_cast<std::uint32_t>(n) < std::uint32_t(UserDataItem::kMistCount); }
}  // namespace

std::int32_t UserDataItem::getMixGem() { return g_mixGem; }
void UserDataItem::addMixGem(std::int32_t delta) {
    g_mixGem = std::int32_t(std::clamp<std::int64_t>(std::int64_t(g_mixGem) + delta, 0, kMixGemMax));
}
std::int32_t UserDataItem::getMixMist(std::int32_t n) { return validMist(n) ? g_mists[n] : 0; }
void UserDataItem::setMixMist(std::int32_t n, std::int32_t value) {
    if (validMist(n)) g_mists[n] = std::clamp(value, 0, kMistMax);
}
void UserDataItem::addMixMist(std::int32_t n, std::int32_t delta) {
    if (validMist(n)) g_mists[n] = std::int32_t(std::clamp<std::int64_t>(std::int64_t(g_mists[n]) + delta, 0, kMistMax));
}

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
    g_mixGem = 0;
    std::fill(std::begin(g_mists), std::end(g_mists), 0);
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
    const std::uint16_t v = 2;
    stream.saveData("version", &v, 2, 2);
    for (const Array& a : itemArrays()) saveUnitArray(stream, a.key, *a.box);
    const std::int32_t limits[2] = {itembox::basket().getLimitSize(), itembox::container().getLimitSize()};
    stream.saveData("limitSize", limits, sizeof limits, 4);
    // Each id is a 16-bit value written as 2 bytes with element size 4.
    const std::int16_t ids[2] = {std::int16_t(g_nextID), std::int16_t(g_newMark)};
    stream.beginChunk("ID");
    stream.writeData(&ids[0], 2, 4);
    stream.writeData(&ids[1], 2, 4);
    stream.endChunk();
    stream.saveDataV("m_mixGem", &g_mixGem, 4, 4);
    return stream.saveDataV("m_mixMistList", g_mists, sizeof g_mists, 4);
}

bool UserDataItem::load(SaveStream& stream) {
    std::uint16_t stored = 1;
    stream.loadData("version", &stored, 2, 2);
    version = stored;
    for (const Array& a : itemArrays()) loadUnitArray(stream, a.key, *a.box);
    if (stream.searchChunk("limitSize")) {
        std::int32_t limits[2] = {itembox::kBasketSize, itembox::kContainerSize};
        stream.readData(limits, sizeof limits, 4);
        itembox::basket().setLimitSize(limits[0]);
        itembox::container().setLimitSize(limits[1]);
        stream.leaveChunk();
    }
    if (stream.searchChunk("ID")) {
        std::int16_t ids[2] = {0, 0};
        stream.readData(&ids[0], 2, 4);
        stream.readData(&ids[1], 2, 4);
        g_nextID = ids[0] < 0 ? 0 : ids[0];
        g_newMark = ids[1];
        stream.leaveChunk();
    }
    stream.loadDataV("m_mixGem", &g_mixGem, 4, 4);
    std::uint32_t mists = 0;
    if (stream.loadDataV("m_mixMistList", g_mists, sizeof g_mists, 4, &mists))
        for (std::uint32_t n = std::min<std::uint32_t>(mists / 4, kMistCount); n < std::uint32_t(kMistCount); ++n)
            g_mists[n] = 0;
    if (version < 2 && itembox::basket().getLimitSize() < itembox::kBasketSize)
        itembox::basket().setLimitSize(itembox::kBasketSize);
    itembox::basket().cleanZero(true);
    itembox::container().cleanZero(true);
    itembox::tempContainer().cleanZero(true);
    return true;
}

