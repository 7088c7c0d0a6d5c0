#include "game/item/ItemTab.h"

#include "engine/core/Assert.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

struct ItemTabTypeRow {
    std::int32_t image;
    std::int32_t caption;
};

// Image -1: the type has no icon.
constexpr ItemTabTypeRow kItemTabTypeRows[23] = {
    {17, 0x980065}, {13, 0x66004F}, {13, -1},       {13, -1},       {14, 0x660050}, {0, 0x660051},
    {1, 0x660052},  {12, 0x660053}, {6, 0x660054},  {9, 0x660059},  {1, -1},        {7, 0x660056},
    {8, 0x660057},  {13, -1},       {13, 0x66004F}, {-1, 0x660055}, {-1, 0x660058}, {17, 0x980065},
    {16, 0x980066}, {13, 0x66004F}, {14, 0x660050}, {1, 0x660052},  {0, -1},
};

std::int32_t itemTabRecipeCategory(std::int32_t itemTag) {
    const ITEM_RECIPE_DATA* r = ItemXml::findRecipeDataByItemTag(itemTag);
    if (!r || r->RecipeCategory == 0xFFFFFFFFu) return -1;
    return std::int32_t(r->RecipeCategory);
}

}  // namespace

bool ItemTab::checkFilterPass(std::int32_t type, std::int32_t argument, std::int32_t boxKind,
                              std::int32_t itemTag, bool flag, bool equipCheck) {
    (void)argument;
    (void)equipCheck;
    switch (type) {
    case 0:
        return true;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: case 12:
        return checkFilterPass_Kind(type, itemTag);
    case 8: case 14: case 15: case 16:
        return checkFilterPass_Box(type, boxKind);
    case 17: case 18: case 19: case 20: case 21: case 22:
        return checkFilterPass_Mix(type, itemTag, flag);
    default:
        VEXA_WARNING(false);
        return false;
    }
}

bool ItemTab::checkFilterPass(std::int32_t type, std::int32_t argument, const ItemBoxUnit& entry,
                              bool equipCheck) {
    if (!entry.unit) return false;
    return checkFilterPass(type, argument, entry.boxKind, entry.unit->getItemTag(), entry.unit->getIsProtect(),
                           equipCheck);
}

bool ItemTab::checkFilterPass_Kind(std::int32_t type, std::int32_t itemTag) {
    if (itemTag < 0 || itemTag >= 908) return false;
    const std::int32_t k = ItemList::getKindTag(itemTag);
    switch (type) {
    case 1: return k >= 2 && k <= 5;
    case 2: return k == 2 || k == 4;
    case 3: return k == 3 || k == 5;
    case 4: return k == 6 || k == 9 || k == 10 || k == 11 || k == 13 || k == 14;
    case 5: return k == 0;
    case 6: return k == 1 || k == 12;
    case 7: return k == 7 || k == 8;
    case 9: return k == 6 || k == 11 || k == 13;
    case 11: return k == 9;
    case 12: return k == 10;
    default:
        VEXA_ASSERT(false);
        return false;
    }
}

bool ItemTab::checkFilterPass_Box(std::int32_t type, std::int32_t boxKind) {
    switch (type) {
    case 8: case 15: return boxKind == 0;
    case 14: return boxKind == 5 || boxKind == 6 || boxKind == 12;
    case 16: return boxKind == 2;
    default:
        VEXA_ASSERT(false);
        return false;
    }
}

bool ItemTab::checkFilterPass_Mix(std::int32_t type, std::int32_t itemTag, bool flag) {
    if (type == 17) return true;
    if (type == 18) return flag;
    if (type < 19 || type > 22) {
        VEXA_ASSERT(false);
        return false;
    }
    if (itemTag < 0 || itemTag >= 908) return false;
    const std::int32_t c = itemTabRecipeCategory(itemTag);
    switch (type) {
    case 19: return c >= 0 && c <= 2;
    case 20: return c == 3 || c == 6 || c == 7 || c == 8;
    case 21: return c == 4 || c == 5;
    default: return c < 0 || c > 8;
    }
}

std::int32_t ItemTab::getImageNo(std::int32_t type) {
    if (type < 0 || type > 22 || kItemTabTypeRows[type].image < 0) {
        VEXA_ASSERT(false);
        return -1;
    }
    return kItemTabTypeRows[type].image;
}

std::int32_t ItemTab::getCaptionIdOf(std::int32_t type) {
    if (type < 0 || type > 22) return -1;
    return kItemTabTypeRows[type].caption;
}
