#include "game/shop/ShopDevelop.h"

#include "game/item/ItemUnit.h"

std::int32_t calcDevelopPoint(const ItemUnit* unit) {
    static constexpr float kFactor[6] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
    if (!unit) return 0;
    const std::int32_t v = std::int32_t(float(unit->getLevel()) * kFactor[unit->getGradeRank()]);
    return v < 1 ? 1 : v;
}
