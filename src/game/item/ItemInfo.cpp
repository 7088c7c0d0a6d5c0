#include "game/item/ItemInfo.h"

#include "engine/core/Assert.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"

std::int32_t ItemInfo::getDispType(std::int32_t itemTag) {
    if (itemTag < 0 || itemTag >= 908 || !ItemXml::getItemData(itemTag)) return -1;
    const std::int32_t kind = ItemList::getKindTag(itemTag);
    switch (kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 13: case 15:
        return 0;
    case 8:
        return 2;
    case 9: case 10: case 11: case 14:
        return 1;
    case 12:
        return 3;
    default:
        VEXA_ASSERT(false);
        return -1;
    }
}

std::int32_t ItemInfo::getFrameIndex(std::int32_t layoutType, std::int32_t dispType) {
    static constexpr std::int32_t kNormal[4] = {0, 1, 2, 3};
    static constexpr std::int32_t kEquip[4] = {4, 5, 2, 0};
    if (layoutType != 0 && layoutType != 1 && layoutType != 2) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemInfo::initialize");
        return 0;
    }
    if (dispType < 0 || dispType > 3) return 0;
    return layoutType == 1 ? kEquip[dispType] : kNormal[dispType];
}

const char* ItemInfo::getFrameName(std::int32_t frame) {
    static const char* const kNames[kFrameCount] = {"normal_item",    "normal_arms", "normal_book",
                                                    "normal_essence", "equip_item",  "equip_arms"};
    return frame >= 0 && frame < kFrameCount ? kNames[frame] : nullptr;
}

const char* ItemInfo::getPositionNodeName(std::int32_t positionType) {
    static const char* const kNames[8] = {"mm_cabinet_default", "mm_cabinet_expantion", "field_item_info",
                                          "shop_buy",           "shop_develop",         "weapon_forge_select_item",
                                          "weapon_forge_select_pot", "select_head"};
    return positionType >= 0 && positionType < 8 ? kNames[positionType] : nullptr;
}

const char* ItemInfo::getViewNodeName(std::int32_t view) {
    static const char* const kNames[kViewCount] = {"common",   "effect", "ev_effect",   "potential", "category",
                                                   "status",   "equip_chara", "book",   "essence"};
    return view >= 0 && view < kViewCount ? kNames[view] : nullptr;
}

std::vector<std::int32_t> ItemInfo::getViewsForKind(std::int32_t kind) {
    std::vector<std::int32_t> v = {kViewCommon};
    switch (kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 13: case 15:
        v.insert(v.end(), {kViewEffect, kViewPotential, kViewCategory});
        break;
    case 8:
        v.push_back(kViewBook);
        break;
    case 9: case 10: case 11: case 14:
        v.insert(v.end(), {kViewEquipChara, kViewStatus, kViewEffect, kViewPotential, kViewCategory});
        break;
    case 12:
        v.push_back(kViewEssence);
        break;
    default:
        break;
    }
    if ((kind >= 2 && kind <= 5) || kind == 11) v.push_back(kViewEvEffect);
    return v;
}
