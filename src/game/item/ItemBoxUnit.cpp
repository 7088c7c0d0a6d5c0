#include "game/item/ItemBoxUnit.h"

#include "engine/core/Assert.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/shop/ShopDevelop.h"

ItemBoxUnit::ItemBoxUnit(std::int32_t kind, std::int32_t index_, ItemUnit* unit_)
    : boxKind(kind), index(index_), unit(unit_), selectedCount(unit_ ? unit_->getNum() : 0) {}

ItemBoxUnit::ItemBoxUnit(std::int32_t kind, std::int32_t index_, ItemUnit* unit_, bool marked_)
    : ItemBoxUnit(kind, index_, unit_) {
    marked = marked_;
}

void ItemBoxUnit::setCheck(bool on) {
    // Clearing the mark restores the count from the unit, which an entry of
    // a failed add does not have; such an entry stays as it is.
    if (!VEXA_ASSERT(unit)) return;
    if (std::uint8_t(on) == marked || !checkable) return;
    marked = on;
    if (!on)
        selectedCount = unit->getNum();
    else if (selectedCount == 0)
        selectedCount = 1;
}

std::int32_t ItemBoxUnit::getDevelopPoint() {
    if (cachedValue >= 0) return cachedValue;
    cachedValue = calcDevelopPoint(unit);
    return cachedValue;
}

void ItemBoxUnit::stepBack() {
    --index;
    if (unit) --unit;
}

bool ItemBoxUnit::isDiscardable() const {
    if (!unit || (boxKind != 0 && boxKind != 2)) return false;
    if (unit->getIsProtect() || unit->hasCategory(itemdata::kCategoryKey)) return false;
    const ITEM_DATA* d = ItemXml::getItemData(unit->getItemTag());
    if (!d) return true;
    const std::uint32_t k = d->kindTag;
    if (k == std::uint32_t(itemdata::kKindImportant) || k == std::uint32_t(itemdata::kKindBook) ||
        k == std::uint32_t(itemdata::kKindExpendable))
        return false;
    return d->price > 0;
}
