#include "game/item/ItemBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "game/data/TextData.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"

ItemBoxHooks& ItemBoxHooks::get() {
    static ItemBoxHooks hooks;
    return hooks;
}

namespace {

constexpr std::int32_t kKnowledgeOwned = 10;
constexpr std::int32_t kKnowledgeSeen = 3;

void gained(const ItemUnit& unit, std::int32_t n) {
    if (ItemBoxHooks::get().itemGained) ItemBoxHooks::get().itemGained(unit, n);
}

bool inTown() { return ItemBoxHooks::get().isInTown && ItemBoxHooks::get().isInTown(); }

const char* itemName(const ItemUnit& u) {
    const std::int32_t id = ItemList::getName(u.getItemTag());
    const char* s = id < 0 ? nullptr : TextData::getStr(std::uint32_t(id));
    return s ? s : "";
}

bool sameRecord(const ItemUnit& a, const ItemUnit& b) {
    return std::memcmp(reinterpret_cast<const char*>(&a) + 3, reinterpret_cast<const char*>(&b) + 3,
                       sizeof(ItemUnit) - 3) == 0;
}

}  // namespace

// ---- ItemBox

void ItemBox::setup(std::int32_t kind, std::int32_t size, ItemUnit* units) {
    kind_ = kind;
    limitSize_ = capacity_ = size;
    units_ = units;
    reset();
}

void ItemBox::reset() {
    for (std::int32_t i = 0; i < capacity_; ++i) units_[i].clear();
    limitSize_ = capacity_;
}

void ItemBox::setLimitSize(std::int32_t n) {
    if (capacity_ != 0) {
        if (n < 0 || n > capacity_) vexa::ReportAssertion(__FILE__, __LINE__, "ItemBox::setLimitSize");
        limitSize_ = std::clamp(n, 0, capacity_);
    } else {
        limitSize_ = n;
    }
}

std::int32_t ItemBox::getNum() const {
    std::int32_t n = 0;
    while (n < capacity_ && isValidTag(units_[n].getItemTag())) ++n;
    return n;
}

std::int32_t ItemBox::getItemNum(std::int32_t tag) const {
    std::int32_t sum = 0;
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (units_[i].getItemTag() == tag) sum += units_[i].getNum();
    return sum;
}

ItemUnit* ItemBox::getUnit(const ItemBoxUnit& e) {
    vexa::ReportWarning(__FILE__, __LINE__, "ItemBox::getUnit");
    if (e.index < 0 || e.index >= capacity_) return nullptr;
    return &units_[e.index];
}

ItemBoxUnit ItemBox::add(const ItemUnit& unit, std::int32_t n, bool notify, std::int32_t* refused) {
    if (refused) *refused = 0;
    const ItemBoxUnit failed(kind_, -1, nullptr);
    if (!units_ || n < 1) vexa::ReportAssertion(__FILE__, __LINE__, "ItemBox::add");
    const std::int32_t limit = std::min(limitSize_, capacity_);
    if (!units_ || limit < 1) {
        if (refused) *refused = n;
        return failed;
    }
    const bool stacking = kind_ == ITEM_BOX_CONTAINER_EXPENDABLE;
    std::int32_t slot = -1;
    for (std::int32_t i = 0; i < limit; ++i) {
        ItemUnit& u = units_[i];
        if (u.getItemTag() < 0) {
            slot = i;
            break;
        }
        if (stacking && u.getItemTag() == unit.getItemTag()) {
            const std::int32_t total = u.getNum() + n;
            u.setNum(std::min(total, kStackMax));
            if (refused && total > kStackMax) *refused = total - kStackMax;
            if (notify) gained(u, n);
            return entry(i);
        }
    }
    if (slot < 0) {
        if (refused) *refused = n;
        return failed;
    }
    ItemUnit& u = units_[slot];
    u = unit;
    switch (kind_) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            if (u.getID() < 0) u.assignID();
            UserDataKnowledge::setItemUnitKnowledge(u, kKnowledgeOwned);
            UserDataKnowledge::setBookKnowledgeFromItem(u.getItemTag());
            break;
        case 8:
            notify = false;
            if (u.getID() < 0) u.assignID();
            UserDataKnowledge::setItemUnitKnowledge(u, kKnowledgeSeen);
            break;
        case 10:
        case 11:
            if (u.getID() < 0) u.assignID();
            UserDataKnowledge::setItemUnitKnowledge(u, kKnowledgeSeen);
            break;
        default:
            if (inTown()) UserDataKnowledge::setItemUnitKnowledge(u, kKnowledgeSeen);
            break;
    }
    if (stacking) {
        u.setNum(std::min(n, kStackMax));
        if (refused && n > kStackMax) *refused = n - kStackMax;
    } else {
        u.setNum(1);
        for (std::int32_t k = 1; k < n; ++k) {
            const std::int32_t next = slot + k;
            if (next >= limit) {
                vexa::ReportSuperAssertion(__FILE__, __LINE__, "ItemBox::add",
                                           "容量をオーバーしました。アイテムが%d個消失します。\n", n - k);
                if (refused) *refused = n - k;
                break;
            }
            units_[next] = u;
            units_[next].assignID();
            units_[next].setNum(1);
        }
    }
    if (notify) gained(u, n);
    return entry(slot);
}

void ItemBox::addItemNumList(const std::vector<NumChange>& list) {
    for (const NumChange& c : list) addItemNum(c.index, c.kind, c.delta, false);
    cleanZero(false);
}

bool ItemBox::addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta, bool removeWhenEmpty) {
    if (kind != kind_ || index < 0 || index >= capacity_) return false;
    ItemUnit& u = units_[index];
    std::int32_t count = u.getNum() + delta;
    if (count < 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemBox::addItemNum");
        count = 0;
    }
    u.setNum(std::min(count, 127));  // the stored count is one signed byte
    if (removeWhenEmpty && count < 1) {
        const std::int32_t n = getNum();
        if (index < n) {
            adjustArray(index, n - 1);
            notifyRemoval();
        }
        return true;
    }
    if (delta >= 1) gained(u, delta);
    return false;
}

void ItemBox::notifyRemoval() {
    if (ItemBoxHooks::get().possessionChanged) ItemBoxHooks::get().possessionChanged();
}

void ItemBox::delUnit(const ItemBoxUnit& e) {
    if (e.index >= 0 && e.index < getNum()) delUnitAt(e.index);
}

bool ItemBox::delUnit(const ItemUnit& unit) {
    const std::int32_t i = searchUnit(unit);
    if (i < 0) return false;
    if (std::memcmp(&units_[i], &unit, sizeof(ItemUnit)) != 0)
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemBox::delUnit");
    const std::int32_t n = getNum();
    if (i < n) {
        adjustArray(i, n - 1);
        notifyRemoval();
    }
    return true;
}

std::int32_t ItemBox::listup(std::vector<ItemBoxUnit>& out) {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i) out.push_back(entry(i));
    return std::int32_t(out.size());
}

std::int32_t ItemBox::listupNew(std::vector<ItemBoxUnit>& out) {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (units_[i].getID() >= UserDataItem::newItemMarkID()) out.push_back(entry(i));
    return std::int32_t(out.size());
}

std::int32_t ItemBox::listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) {
    return listupIf([cat](const ItemUnit& u) { return u.hasCategory(cat); }, out);
}

std::int32_t ItemBox::listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) {
    return listupIf([tag](const ItemUnit& u) { return u.getItemTag() == tag; }, out);
}

void ItemBox::forEach(const std::function<void(ItemUnit&)>& f) {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i) f(units_[i]);
}

bool ItemBox::existIf(const Predicate& p) const {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (p(units_[i])) return true;
    return false;
}

std::int32_t ItemBox::getItemNumIf(const Predicate& p) const {
    std::int32_t sum = 0;
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (p(units_[i])) sum += units_[i].getNum();
    return sum;
}

std::int32_t ItemBox::listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (p(units_[i])) out.push_back(entry(i));
    return std::int32_t(out.size());
}

std::int32_t ItemBox::searchUnit(const ItemUnit& unit) const {
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i)
        if (sameRecord(units_[i], unit)) return i;
    return -1;
}

std::int32_t ItemBox::refreshUseNum() { return 0; }

void ItemBox::cleanZero(bool verbose) {
    if (!units_) return;
    const std::int32_t limit = std::min(limitSize_, capacity_);
    auto warn = [&] {
        if (verbose && kind_ != ITEM_BOX_CONTAINER_EXPENDABLE)
            vexa::ReportSuperWarning(__FILE__, __LINE__, "ItemBox::cleanZero",
                                     "駆除の告知です。「続行」して下さい。");
    };
    auto reportCount = [&](const ItemUnit& u) {
        if (!verbose) return;
        vexa::DebugPrint("『%s』のアイテム数が%dです。駆除しました。\n", itemName(u), u.getNum());
        warn();
    };
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i) {
        if (units_[i].getNum() >= 1) continue;
        reportCount(units_[i]);
        std::int32_t j = i + 1;
        for (; j < limit; ++j) {
            if (units_[j].getNum() >= 1) break;
            if (isValidTag(units_[j].getItemTag())) {
                reportCount(units_[j]);
                units_[j].clear();
            }
        }
        if (j < limit) {
            units_[i] = units_[j];
            units_[j].clear();
        } else {
            units_[i].clear();
            break;
        }
    }
    for (std::int32_t i = n; i < capacity_; ++i) {
        ItemUnit& u = units_[i];
        const bool tag = isValidTag(u.getItemTag());
        if (!tag && u.getNum() < 1) continue;
        if (verbose) {
            if (tag)
                vexa::DebugPrint("空欄に『%s』が存在します。", itemName(u));
            else
                vexa::DebugPrint("空欄にアイテム数（%d個）が存在します。", u.getNum());
            vexa::DebugPrint("駆除しました。\n");
            warn();
        }
        u.clear();
    }
}

void ItemBox::adjustArray(std::int32_t from, std::int32_t last) {
    if (last >= capacity_ || from < 0 || from > last) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemBox::adjustArray");
        return;
    }
    for (std::int32_t i = from; i < last; ++i) units_[i] = units_[i + 1];
    units_[last].clear();
}

void ItemBox::delUnitAt(std::int32_t index) {
    const std::int32_t n = getNum();
    if (index < 0 || index >= n) return;
    adjustArray(index, n - 1);
    notifyRemoval();
}

void ItemBox::delUnitList(const std::vector<ItemBoxUnit>& entries) {
    const std::int32_t n = getNum();
    for (const ItemBoxUnit& e : entries)
        if (e.boxKind == kind_ && e.index >= 0 && e.index < n) units_[e.index].clear();
    const std::int32_t limit = std::min(limitSize_, capacity_);
    for (std::int32_t i = limit - 2; i >= 0; --i)
        if (!isValidTag(units_[i].getItemTag())) adjustArray(i, limit - 1);
    notifyRemoval();
}

std::int32_t ItemBox::countNew() const {
    std::int32_t c = 0;
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i) c += units_[i].getID() >= UserDataItem::newItemMarkID() ? 1 : 0;
    return c;
}

// ---- ItemBoxWithImportant

void ItemBoxWithImportant::reset() {
    ItemBox::reset();
    important_.reset();
}

std::int32_t ItemBoxWithImportant::getItemNum(std::int32_t tag) const {
    return ItemBox::getItemNum(tag) + important_.getItemNum(tag);
}

ItemUnit* ItemBoxWithImportant::getUnit(const ItemBoxUnit& e) {
    return e.boxKind == important_.getKind() ? important_.getUnit(e) : ItemBox::getUnit(e);
}

ItemBoxUnit ItemBoxWithImportant::add(const ItemUnit& unit, std::int32_t n, bool notify,
                                      std::int32_t* refused) {
    if (const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag()))
        for (std::uint32_t c : d->cat)
            if (c == std::uint32_t(itemdata::kCategoryKey)) return important_.add(unit, n, notify, refused);
    return ItemBox::add(unit, n, notify, refused);
}

bool ItemBoxWithImportant::addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta,
                                      bool remove) {
    return kind == important_.getKind() ? important_.addItemNum(index, kind, delta, remove)
                                        : ItemBox::addItemNum(index, kind, delta, remove);
}

void ItemBoxWithImportant::delUnit(const ItemBoxUnit& e) {
    if (e.boxKind == important_.getKind())
        important_.delUnit(e);
    else
        ItemBox::delUnit(e);
}

bool ItemBoxWithImportant::delUnit(const ItemUnit& unit) {
    return ItemBox::delUnit(unit) || important_.delUnit(unit);
}

std::int32_t ItemBoxWithImportant::listup(std::vector<ItemBoxUnit>& out) {
    ItemBox::listup(out);
    return important_.listup(out);
}
std::int32_t ItemBoxWithImportant::listupNew(std::vector<ItemBoxUnit>& out) {
    ItemBox::listupNew(out);
    return important_.listupNew(out);
}
std::int32_t ItemBoxWithImportant::listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupCategory(cat, out);
    return important_.listupCategory(cat, out);
}
std::int32_t ItemBoxWithImportant::listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupItem(tag, out);
    return important_.listupItem(tag, out);
}
void ItemBoxWithImportant::forEach(const std::function<void(ItemUnit&)>& f) {
    ItemBox::forEach(f);
    important_.forEach(f);
}
bool ItemBoxWithImportant::existIf(const Predicate& p) const {
    return ItemBox::existIf(p) || important_.existIf(p);
}
std::int32_t ItemBoxWithImportant::getItemNumIf(const Predicate& p) const {
    return ItemBox::getItemNumIf(p) + important_.getItemNumIf(p);
}
std::int32_t ItemBoxWithImportant::listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupIf(p, out);
    return important_.listupIf(p, out);
}
void ItemBoxWithImportant::cleanZero(bool verbose) {
    ItemBox::cleanZero(verbose);
    important_.cleanZero(verbose);
}

namespace {
bool pricedOrUnknown(const ItemUnit& u) {
    const ITEM_DATA* d = ItemXml::getItemData(u.getItemTag());
    return !d || d->price >= 1;
}
}  // namespace

std::int32_t ItemBoxWithImportant::listupWithoutImportant(std::vector<ItemBoxUnit>& out) {
    return ItemBox::listupIf(&pricedOrUnknown, out);
}

std::int32_t ItemBoxWithImportant::listupWithoutImportant(const Predicate& filter,
                                                          std::vector<ItemBoxUnit>& out) {
    return ItemBox::listupIf([&](const ItemUnit& u) { return filter(u) && pricedOrUnknown(u); }, out);
}

// ---- ItemBasket

void ItemBasket::loseItems(float ratio, std::int32_t keep) {
    if (ratio > 1.0f) return;
    std::vector<std::int32_t> candidates;
    const std::int32_t n = getNum();
    for (std::int32_t i = 0; i < n; ++i) {
        const ITEM_DATA* d = ItemXml::getItemData(units_[i].getItemTag());
        if (!d || d->cat[0] != std::uint32_t(itemdata::kCategoryKey)) candidates.push_back(i);
    }
    std::int32_t remove = std::int32_t(std::ceil(float(candidates.size()) * ratio)) - keep;
    while (remove-- > 0 && !candidates.empty()) {
        const std::size_t k = std::size_t(randRange(0, std::int32_t(candidates.size()) - 1));
        const std::int32_t slot = candidates[k];
        delUnitAt(slot);
        // Removal shifts the later units down one slot; keep the remaining
        // candidates pointing at the same units.
        candidates.erase(candidates.begin() + std::ptrdiff_t(k));
        for (std::int32_t& c : candidates)
            if (c > slot) --c;
    }
}

// ---- ItemContainer

void ItemContainer::reset() {
    ItemBox::reset();
    expendable_.reset();
    important_.reset();
}

std::int32_t ItemContainer::getItemNum(std::int32_t tag) const {
    return ItemBox::getItemNum(tag) + expendable_.getItemNum(tag) + important_.getItemNum(tag);
}

ItemUnit* ItemContainer::getUnit(const ItemBoxUnit& e) {
    return e.boxKind == expendable_.getKind() ? expendable_.getUnit(e) : ItemBoxWithImportant::getUnit(e);
}

ItemBoxUnit ItemContainer::add(const ItemUnit& unit, std::int32_t n, bool notify, std::int32_t* refused) {
    const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag());
    if (d && d->kindTag == std::uint32_t(itemdata::kKindExpendable)) {
        std::int32_t lost = 0;
        ItemBoxUnit e = expendable_.add(unit, n, notify, &lost);
        // Items beyond the stack cap are lost; the discard screen tells the
        // player through the overflow flag.
        if (lost > 0 && e.unit) overflow = true;
        if (refused) *refused = lost;
        return e;
    }
    return ItemBoxWithImportant::add(unit, n, notify, refused);
}

void ItemContainer::addItemNumList(const std::vector<NumChange>& list) {
    for (const NumChange& c : list) {
        if (c.kind == expendable_.getKind())
            expendable_.addItemNum(c.index, c.kind, c.delta, false);
        else
            ItemBoxWithImportant::addItemNum(c.index, c.kind, c.delta, false);
    }
    ItemBox::cleanZero(false);
    important_.cleanZero(false);
    expendable_.cleanZero(false);
}

bool ItemContainer::addItemNum(std::int32_t index, std::int32_t kind, std::int32_t delta, bool remove) {
    return kind == expendable_.getKind() ? expendable_.addItemNum(index, kind, delta, remove)
                                         : ItemBoxWithImportant::addItemNum(index, kind, delta, remove);
}

void ItemContainer::delUnit(const ItemBoxUnit& e) {
    if (e.boxKind == expendable_.getKind())
        expendable_.delUnit(e);
    else
        ItemBoxWithImportant::delUnit(e);
}

bool ItemContainer::delUnit(const ItemUnit& unit) {
    return ItemBox::delUnit(unit) || expendable_.delUnit(unit) || important_.delUnit(unit);
}

std::int32_t ItemContainer::listup(std::vector<ItemBoxUnit>& out) {
    ItemBox::listup(out);
    expendable_.listup(out);
    return important_.listup(out);
}
std::int32_t ItemContainer::listupNew(std::vector<ItemBoxUnit>& out) {
    ItemBox::listupNew(out);
    expendable_.listupNew(out);
    return important_.listupNew(out);
}
std::int32_t ItemContainer::listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupCategory(cat, out);
    expendable_.listupCategory(cat, out);
    return important_.listupCategory(cat, out);
}
std::int32_t ItemContainer::listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupItem(tag, out);
    expendable_.listupItem(tag, out);
    return important_.listupItem(tag, out);
}
void ItemContainer::forEach(const std::function<void(ItemUnit&)>& f) {
    ItemBox::forEach(f);
    expendable_.forEach(f);
    important_.forEach(f);
}
bool ItemContainer::existIf(const Predicate& p) const {
    return ItemBox::existIf(p) || expendable_.existIf(p) || important_.existIf(p);
}
std::int32_t ItemContainer::getItemNumIf(const Predicate& p) const {
    return ItemBox::getItemNumIf(p) + expendable_.getItemNumIf(p) + important_.getItemNumIf(p);
}
std::int32_t ItemContainer::listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) {
    ItemBox::listupIf(p, out);
    expendable_.listupIf(p, out);
    return important_.listupIf(p, out);
}
void ItemContainer::cleanZero(bool verbose) {
    ItemBox::cleanZero(verbose);
    expendable_.cleanZero(verbose);
    important_.cleanZero(verbose);
}
std::int32_t ItemContainer::listupWithoutImportant(std::vector<ItemBoxUnit>& out) {
    ItemBoxWithImportant::listupWithoutImportant(out);
    return expendable_.listupIf(&pricedOrUnknown, out);
}
std::int32_t ItemContainer::listupWithoutImportant(const Predicate& filter, std::vector<ItemBoxUnit>& out) {
    ItemBoxWithImportant::listupWithoutImportant(filter, out);
    return expendable_.listupIf([&](const ItemUnit& u) { return filter(u) && pricedOrUnknown(u); }, out);
}

void ItemContainer::dropPricedItems() {
    std::vector<ItemBoxUnit> list;
    listupWithoutImportant(list);
    for (ItemBoxUnit& e : list) e.unit->setNum(0);
    ItemBox::cleanZero(false);
    important_.cleanZero(false);
    expendable_.cleanZero(false);
}

// ---- ItemBoxEquipItem

std::int32_t ItemBoxEquipItem::getNum() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i)
        n += units_[i].getItemTag() != -1 ? 1 : 0;
    return n;
}

std::int32_t ItemBoxEquipItem::listupIf(const Predicate& p, std::vector<ItemBoxUnit>& out) {
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i)
        if (units_[i].getItemTag() != -1 && p(units_[i])) out.push_back(entry(i));
    return std::int32_t(out.size());
}

std::int32_t ItemBoxEquipItem::listup(std::vector<ItemBoxUnit>& out) {
    return listupIf([](const ItemUnit&) { return true; }, out);
}
std::int32_t ItemBoxEquipItem::listupCategory(std::int32_t cat, std::vector<ItemBoxUnit>& out) {
    return listupIf([cat](const ItemUnit& u) { return u.hasCategory(cat); }, out);
}
std::int32_t ItemBoxEquipItem::listupItem(std::int32_t tag, std::vector<ItemBoxUnit>& out) {
    return listupIf([tag](const ItemUnit& u) { return u.getItemTag() == tag; }, out);
}

std::int32_t ItemBoxEquipItem::searchUnit(const ItemUnit& unit) const {
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i)
        if (sameRecord(units_[i], unit)) return i;
    return -1;
}

bool ItemBoxEquipItem::hasCategoryItem(std::int32_t cat) const {
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i)
        if (units_[i].getItemTag() != -1 && ItemList::hasCategory(units_[i].getItemTag(), cat)) return true;
    return false;
}

bool ItemBoxEquipItem::hasItem(std::int32_t tag) const {
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i)
        if (units_[i].getItemTag() != -1 && units_[i].getItemTag() == tag) return true;
    return false;
}

std::int32_t ItemBoxEquipItem::searchID(std::int32_t id, std::int32_t tag) const {
    for (std::int32_t i = 0; i < std::min(limitSize_, capacity_); ++i) {
        if (units_[i].getID() != id) continue;
        if (tag >= 0 && units_[i].getItemTag() != tag) {
            const std::int32_t a = ItemList::getName(units_[i].getItemTag());
            const std::int32_t b = ItemList::getName(tag);
            const char* na = a < 0 ? nullptr : TextData::getStr(std::uint32_t(a));
            const char* nb = b < 0 ? nullptr : TextData::getStr(std::uint32_t(b));
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "ItemBoxEquipItem::searchID",
                                       "Duplicate ID : %s and %s\n", na ? na : "", nb ? nb : "");
            continue;
        }
        return i;
    }
    return -1;
}

// ---- ghost boxes

template <std::int32_t N>
ItemBoxUnit ItemBoxGhostBase<N>::add(const ItemUnit& unit, std::int32_t n, bool notify,
                                     std::int32_t* refused) {
    ItemBoxUnit e = ItemBox::add(unit, n, notify, refused);
    if (!e.unit)
        vexa::ReportAssertion(__FILE__, __LINE__,
                              N == 200 ? "ItemBoxGhost::add" : "ItemBoxGhostForQuest::add");
    return e;
}

template class ItemBoxGhostBase<200>;
template class ItemBoxGhostBase<10>;

// ---- the global boxes

namespace itembox {

namespace {
struct Globals {
    ItemUnit basket[kBasketSize];
    ItemUnit basketImportant[kBasketImportantSize];
    ItemUnit container[kContainerSize];
    ItemUnit containerImportant[kContainerImportantSize];
    ItemUnit containerExpendable[kContainerExpendableSize];
    ItemUnit temp[kTempContainerSize];
    ItemUnit explore[kExploreEquipSize];
    ItemUnit adventure[kAdventureEquipSize];
    ItemBasket basketBox;
    ItemContainer containerBox;
    ItemTempContainer tempBox;
    ItemBoxEquipItem exploreBox;
    ItemBoxEquipItem adventureBox;
    ItemBoxGhost ghost;
    ItemBoxGhostForEventLeave ghostLeave;
    ItemBoxGhostForQuest ghostQuest;

    Globals() {
        basketBox.setup(ITEM_BOX_BASKET, kBasketSize, basket);
        basketBox.important().setup(ITEM_BOX_BASKET_IMPORTANT, kBasketImportantSize, basketImportant);
        containerBox.setup(ITEM_BOX_CONTAINER, kContainerSize, container);
        containerBox.important().setup(ITEM_BOX_CONTAINER_IMPORTANT, kContainerImportantSize,
                                       containerImportant);
        containerBox.expendable().setup(ITEM_BOX_CONTAINER_EXPENDABLE, kContainerExpendableSize,
                                        containerExpendable);
        tempBox.setup(ITEM_BOX_TEMP_CONTAINER, kTempContainerSize, temp);
        exploreBox.setup(ITEM_BOX_EXPLORE_EQUIP, kExploreEquipSize, explore);
        adventureBox.setup(ITEM_BOX_ADVENTURE_EQUIP, kAdventureEquipSize, adventure);
    }
};

Globals& globals() {
    static Globals g;
    return g;
}
}  // namespace

ItemBasket& basket() { return globals().basketBox; }
ItemContainer& container() { return globals().containerBox; }
ItemTempContainer& tempContainer() { return globals().tempBox; }
ItemBoxEquipItem& exploreEquip() { return globals().exploreBox; }
ItemBoxEquipItem& adventureEquip() { return globals().adventureBox; }
ItemBoxGhost& ghost() { return globals().ghost; }
ItemBoxGhostForEventLeave& ghostForEventLeave() { return globals().ghostLeave; }
ItemBoxGhostForQuest& ghostForQuest() { return globals().ghostQuest; }

void forEachGlobalUnit(const std::function<void(ItemUnit&)>& f) {
    Globals& g = globals();
    for (ItemBox* b : std::initializer_list<ItemBox*>{
             &g.basketBox, &g.basketBox.important(), &g.containerBox, &g.containerBox.important(),
             &g.containerBox.expendable(), &g.tempBox, &g.exploreBox, &g.adventureBox, &g.ghost,
             &g.ghostLeave, &g.ghostQuest})
        for (std::int32_t i = 0; i < b->getCapacity(); ++i) f(b->units()[i]);
}

}  // namespace itembox

bool ItemUnit::deleteBoxItem(const ItemUnit& unit) {
    return itembox::basket().delUnit(unit) || itembox::container().delUnit(unit);
}
