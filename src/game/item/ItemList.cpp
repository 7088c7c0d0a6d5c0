#include "game/item/ItemList.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

constexpr std::int32_t kActCount = 547;
constexpr std::int32_t kActPropertyFlags = 20;

struct ActPropertyRow {
    std::int32_t act;
    std::uint32_t flags;
};
constexpr ActPropertyRow kActPropertyRows[] = {
#include "game/item/ActPropertyRows.inc"
};

constexpr std::uint32_t actPropertyFlags(std::int32_t act) {
    for (const ActPropertyRow& r : kActPropertyRows)
        if (r.act == act) return r.flags;
    return 0;
}

static_assert([] {
    for (const ActPropertyRow& r : kActPropertyRows)
        if (r.act < 0 || r.act >= kActCount || (r.flags >> kActPropertyFlags) != 0) return false;
    return true;
}(), "act property rows name acts 0..546 and flags 0..19");

bool itemListInRange(std::int32_t v, std::int32_t n) {
    return static_cast<std::uint32_t>(v) < static_cast<std::uint32_t>(n);
}

}  // namespace

bool Act::isActProperty(std::int32_t act, std::int32_t flag) {
    if (!itemListInRange(act, kActCount) || !itemListInRange(flag, kActPropertyFlags)) return false;
    return (actPropertyFlags(act) >> flag & 1u) != 0;
}

namespace ItemList {

std::int32_t getName(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d) {
        if (!itemListInRange(itemTag, itemdata::kItemCount))
            vexa::ReportWarning(__FILE__, __LINE__, "ItemList::getName");
        return -1;
    }
    return std::int32_t(d->nameID);
}

std::int32_t getRecipeName(std::int32_t recipeTag) {
    const std::int32_t item = ItemXml::getRecipeItemTag(recipeTag);
    return item == -1 ? -1 : getName(item);
}

std::int32_t getEffNameID(std::int32_t effTag) {
    const ITEM_EFFECT_DATA* d = ItemXml::getEffectData(effTag);
    return d ? std::int32_t(d->nameID) : -1;
}

std::int32_t getEvEffNameID(std::int32_t evEffTag) {
    const ITEM_EV_EFFECT_DATA* d = ItemXml::getEvEffectData(evEffTag);
    return d ? std::int32_t(d->nameID) : -1;
}

std::int32_t getPotentialNameID(std::int32_t potTag) {
    const ITEM_POTENTIAL_DATA* d = ItemXml::getPotentialData(potTag);
    return d ? std::int32_t(d->nameID) : -1;
}

std::int32_t getBookNameID(std::int32_t bookNo) {
    const ITEM_BOOK_DATA* b = ItemXml::getBookDataByIndex(bookNo);
    if (!b) return -1;
    const ITEM_DATA* d = ItemXml::getItemData(std::int32_t(b->bookTag));
    return d ? std::int32_t(d->nameID) : -1;
}

std::int32_t getCategoryStrID(std::int32_t category) { return ItemInc::GetCategoryStrID(category); }

std::int32_t getCategoryImageNo(std::int32_t category) {
    const ItemInc::CategoryData* c = ItemInc::GetCategoryDataOrNull(category);
    return c ? c->imageNo : -1;
}

std::int32_t getKindTag(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    return d ? std::int32_t(d->kindTag) : -1;
}

std::int32_t getUseTag(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    return d ? std::int32_t(d->useTag) : -1;
}

std::int32_t getItemLevel(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d) {
        if (!itemListInRange(itemTag, itemdata::kItemCount))
            vexa::ReportWarning(__FILE__, __LINE__, "ItemList::getItemLevel");
        return -1;
    }
    return d->lv;
}

std::int32_t getPrice(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    return d ? d->price : 0;
}

std::int32_t getCategory(std::int32_t itemTag, std::int32_t n) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d || !itemListInRange(n, 4)) return -1;
    return std::int32_t(d->cat[n]);
}

void getCategoryList(std::int32_t itemTag, std::vector<std::int32_t>& out) {
    out.clear();
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d) return;
    for (std::uint32_t c : d->cat)
        if (std::int32_t(c) != -1) out.push_back(std::int32_t(c));
}

bool hasCategory(std::int32_t itemTag, std::int32_t category) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d) return false;
    for (std::uint32_t c : d->cat)
        if (std::int32_t(c) == category) return true;
    return false;
}

void getDamage(std::int32_t itemTag, std::int32_t& min, std::int32_t& max) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d) return;  // callers pass a listed item; a bad tag leaves the outputs
    min = d->dmgMin;
    max = d->dmgMax;
}

bool canEquip(std::int32_t itemTag, std::int32_t charaIndex) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    if (!d || d->useTag != std::uint32_t(itemdata::kUseEquip) || !itemListInRange(charaIndex, 10)) return false;
    return d->pc[charaIndex] != 0;
}

bool isNotMaterial(std::int32_t itemTag) {
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    return d && d->kindTag != 0;
}

bool isUsableUseTag(std::int32_t useTag) {
    const std::uint32_t u = static_cast<std::uint32_t>(useTag);
    return u > 10 || !(u == 2 || u == 6 || u == 8 || u == 9 || u == 10);
}

bool hasUseData(std::int32_t itemTag) { return ItemXml::getUseData(itemTag) != nullptr; }

std::int32_t getTargetType(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? std::int32_t(u->TargetType) : -1;
}
std::int32_t getEffRange(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? std::int32_t(u->EffRange) : -1;
}
bool isAreaRange(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u && u->EffRange == 5;
}
std::int32_t getWtCost(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? u->WtCost : 0;
}
std::int32_t getStun(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? u->Stun : 0;
}
std::int32_t getCCCost(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? u->CCCost : -1;
}
std::int32_t getCoolTime(std::int32_t itemTag) {
    const ITEM_USE_DATA* u = ItemXml::getUseData(itemTag);
    return u ? u->CoolTime : -1;
}

std::int32_t getBookNo(std::int32_t itemTag) {
    if (!itemListInRange(itemTag, itemdata::kItemCount)) return -1;
    for (std::int32_t b = 0; b < itemdata::kBookCount; ++b) {
        const ITEM_BOOK_DATA* d = ItemXml::getBookDataByIndex(b);
        if (!d) break;
        if (d->bookTag == std::uint32_t(itemTag)) return b;
    }
    return -1;
}

bool isEvExtendedRecipe(std::int32_t recipeTag) {
    const ITEM_RECIPE_DATA* r = ItemXml::getRecipeData(recipeTag);
    return r && r->sourceRecipe != 0xFFFFFFFFu;
}

bool isEvExtendedItem(std::int32_t itemTag) {
    const ITEM_RECIPE_DATA* r = ItemXml::findRecipeDataByItemTag(itemTag);
    return r && r->sourceRecipe != 0xFFFFFFFFu;
}

float getRecipeValue(std::int32_t recipeTag) {
    (void)ItemXml::getRecipeData(recipeTag);
    return 0.0f;
}

float getRecipeValueByItemTag(std::int32_t itemTag) {
    (void)ItemXml::findRecipeDataByItemTag(itemTag);
    return 0.0f;
}

std::int32_t getImageNo(std::int32_t kind) {
    static constexpr std::int32_t kImages[14] = {0, 1, 2, 3, 4, 5, 6, 12, 11, 7, 8, 9, -1, 6};
    if (kind == 12 || kind == 14 || kind == 15) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::getImageNo");
        return -1;
    }
    if (!itemListInRange(kind, 16)) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "ItemList::getImageNo",
                                   "!!! FATAL_ERROR : ArgumentException !!!\n");
        return -1;
    }
    return kImages[kind];
}

std::int32_t getImageNoByIndex(std::int32_t index) {
    switch (index) {
        case 0:
            return 14;
        case 1:
            return 13;
        case 2:
            return 15;
        case 3:
            return 6;
        case 4:
        case 5:
        case 7:
            vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::getImageNoByIndex");
            return 13;
        case 6:
        case 8:
        case 9:
        case 10:
            vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::getImageNoByIndex");
            return -1;
        default:
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "ItemList::getImageNoByIndex",
                                       "!!! FATAL_ERROR : ArgumentException !!!\n");
            return -1;
    }
}

std::int32_t calcPrice(const ItemUnit& unit) {
    const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag());
    if (!d) return 0;
    const std::int32_t P = d->price;
    if (P <= 0) return P;
    const std::int32_t q = unit.getQuality();
    const float f = q > 100 ? std::log10(float(q)) - 1.0f : float(q) * 0.005f + 0.5f;
    std::int64_t A = 100, R = 0;
    for (std::uint32_t s = 0; s < 3; ++s) {
        std::int32_t tag, level;
        unit.getPotentialData(s, tag, level, true);
        const ITEM_POTENTIAL_DATA* p = tag >= 0 ? ItemXml::getPotentialData(tag) : nullptr;
        if (!p) continue;
        for (const ITEM_POTENTIAL_SUB& sub : p->sub) {
            if (sub.subTag == std::uint32_t(itemdata::kSubAddPrice))
                A += ItemXml::calcSubMax(sub, level, p->max_level);
            else if (sub.subTag == std::uint32_t(itemdata::kSubAddPriceReal))
                R += ItemXml::calcSubMax(sub, level, p->max_level);
        }
    }
    std::int64_t V = std::int64_t(std::int32_t(float(P) * f)) * A / 100;
    if (V < 1) V = 1;
    return std::int32_t(V + R);
}

std::int32_t calcDuplicateCost(const ItemUnit& unit) {
    std::int32_t F = 1;
    if (unit.hasCategoryFirst(38) || unit.hasCategoryFirst(39) || unit.hasCategoryFirst(40))
        F = 5;
    else if (unit.hasCategoryFirst(34) || unit.hasCategoryFirst(35) || unit.hasCategoryFirst(33) ||
             unit.hasCategoryFirst(32))
        F = 2;
    const ITEM_DATA* d = ItemXml::getItemData(unit.getItemTag());
    static constexpr std::int32_t kG[6] = {3, 6, 9, 12, 18, 30};
    const std::int64_t B = d ? d->element : 0;
    const std::int64_t V = (std::int64_t(unit.getLevel()) + kG[unit.getGradeRank()]) * B * F;
    if (V > 9999999) return 9999999;
    if (V < 1) return 1;
    return std::int32_t(V);
}

std::int32_t calcQualityValue(std::int32_t value, std::int32_t quality) {
    return std::int32_t(std::int64_t(value) * (100 + quality / 3) / 100);
}

std::int32_t calcQualityRateValue(std::int32_t value, std::int32_t quality) {
    const float r = quality > 100 ? std::sqrt(float(quality - 100) * 10.0f) / 100.0f + 1.0f
                                  : float(quality) / 200.0f + 0.5f;
    return std::int32_t(float(value) * r);
}

std::int32_t calcEffQualityValue(std::int32_t value, std::int32_t, std::int32_t quality) {
    const float s = float(quality) * 0.125f;
    return std::int32_t((s + 100.0f) * float(value) / 100.0f + s);
}

bool isQualityScaledAct(std::int32_t actTag, std::int32_t flag, float quality) {
    if (quality < 0.0f || !Act::isActProperty(actTag, 0)) return false;
    return flag == 0;
}

}  // namespace ItemList
