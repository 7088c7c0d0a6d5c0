#include "game/item/ItemInc.h"

#include "engine/core/Assert.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataEvent.h"

namespace ItemInc {

namespace {

constexpr std::uint32_t textId(std::uint32_t category, std::uint32_t entry) {
    return (category << 16) | entry;
}

#define CAT(i, hp, atk, def, spd)                               \
    {                                                           \
        textId(0x68, (i) + 1), (i), { hp, 0.0f, atk, def, spd } \
    }
const CategoryData kItemIncCategories[itemdata::kCategoryCount] = {
    CAT(0, 0.7f, 0.2f, 0.5f, 0.1f),  CAT(1, 0.5f, 0.1f, 0.7f, 0.2f),  CAT(2, 0.2f, 0.7f, 0.1f, 0.5f),
    CAT(3, 0.1f, 0.5f, 0.2f, 0.7f),  CAT(4, 1.1f, 0.0f, 0.2f, 0.2f),  CAT(5, 0.1f, 1.0f, 0.2f, 0.2f),
    CAT(6, 0.6f, 0.6f, 0.5f, 0.5f),  CAT(7, 0.2f, 0.2f, 0.0f, 1.1f),  CAT(8, 0.7f, 0.0f, 0.8f, 0.0f),
    CAT(9, 0.0f, 0.7f, 0.7f, 0.1f),  CAT(10, 1.0f, 0.5f, 0.0f, 0.0f), CAT(11, 0.0f, 0.9f, 0.0f, 0.6f),
    CAT(12, 0.9f, 0.2f, 0.2f, 0.2f), CAT(13, 0.3f, 0.0f, 0.9f, 0.3f), CAT(14, 0.3f, 0.3f, 0.0f, 0.9f),
    CAT(15, 0.3f, 0.9f, 0.3f, 0.0f), CAT(16, 0.8f, 0.0f, 0.6f, 0.1f), CAT(17, 1.1f, 0.2f, 0.0f, 0.2f),
    CAT(18, 0.1f, 0.1f, 0.0f, 1.3f), CAT(19, 0.0f, 0.0f, 1.0f, 0.5f), CAT(20, 0.7f, 0.0f, 0.8f, 0.0f),
    CAT(21, 0.0f, 0.0f, 0.6f, 0.9f), CAT(22, 0.8f, 0.0f, 0.7f, 0.0f), CAT(23, 0.1f, 1.1f, 0.0f, 0.9f),
    CAT(24, 1.3f, 0.8f, 0.3f, 0.0f), CAT(25, 0.0f, 0.4f, 0.8f, 1.2f), CAT(26, 0.5f, 0.5f, 0.5f, 0.5f),
    CAT(27, 0.5f, 0.3f, 0.5f, 0.7f), CAT(28, 0.4f, 0.9f, 0.6f, 0.1f), CAT(29, 0.6f, 0.3f, 0.8f, 0.3f),
    CAT(30, 0.5f, 0.9f, 0.3f, 0.3f), CAT(31, 0.6f, 0.3f, 0.3f, 0.8f), CAT(32, 0.9f, 0.2f, 0.6f, 0.3f),
    CAT(33, 0.1f, 0.1f, 0.7f, 0.1f), CAT(34, 0.0f, 1.0f, 0.0f, 0.0f), CAT(35, 0.0f, 0.3f, 0.0f, 0.7f),
    CAT(36, 0.0f, 0.8f, 0.4f, 0.8f), CAT(37, 0.8f, 0.0f, 0.8f, 0.4f), CAT(38, 0.1f, 0.7f, 0.6f, 0.6f),
    CAT(39, 0.6f, 0.1f, 0.7f, 0.6f), CAT(40, 0.3f, 0.3f, 0.3f, 1.1f), CAT(41, 0.8f, 0.4f, 0.4f, 0.4f),
    CAT(42, 0.4f, 0.4f, 0.8f, 0.4f), CAT(43, 0.9f, 0.3f, 0.4f, 0.4f), CAT(44, 0.5f, 0.5f, 0.4f, 0.6f),
};
#undef CAT

constexpr std::int32_t kIncKindCount = 16;
#define KIND(k) \
    { textId(0x6B, (k) + 1) }
const KindData kIncKinds[kIncKindCount] = {KIND(0),  KIND(1),  KIND(2), KIND(3), KIND(4),  KIND(5),
                                           KIND(6),  KIND(7),  KIND(8), KIND(9), KIND(10), KIND(11),
                                           KIND(12), KIND(13), {0},     {0}};
#undef KIND

// Only the end row: no item changes its effects in any situation.
const EffectChangeData kEffectChange[1] = {{-1, 0, 0, 0, 0, 0, 0}};
const PotentialChangeData kPotentialChange[2] = {{340, 340, 340}, {-1, -1, -1}};

const CategoryData kBlankCategory{};
const KindData kBlankKind{};
const EffectChangeData kBlankEffectChange{};
const PotentialChangeData kBlankPotentialChange{};

void outOfRange(std::int32_t i, std::int32_t range) {
    vexa::ReportSuperWarning(__FILE__, __LINE__, "ItemInc",
                             "?? WARNING : argument pointed out of range. (augument = %d, range = %d) ??\n",
                             i, range);
}

bool itemIncInRange(std::int32_t i, std::int32_t n) {
    return static_cast<std::uint32_t>(i) < static_cast<std::uint32_t>(n);
}

}  // namespace

const CategoryData& GetCategoryData(std::int32_t i) {
    if (itemIncInRange(i, itemdata::kCategoryCount)) return kItemIncCategories[i];
    outOfRange(i, itemdata::kCategoryCount);
    return kBlankCategory;
}
const CategoryData* GetCategoryDataOrNull(std::int32_t i) {
    return itemIncInRange(i, itemdata::kCategoryCount) ? &kItemIncCategories[i] : nullptr;
}
std::int32_t GetCategoryStrID(std::int32_t i) {
    return itemIncInRange(i, itemdata::kCategoryCount) ? std::int32_t(kItemIncCategories[i].nameID) : -1;
}
const CategoryData* GetCategoryDataTop() { return kItemIncCategories; }
std::int32_t GetCategoryNum() { return itemdata::kCategoryCount; }

const KindData& GetKindData(std::int32_t k) {
    if (itemIncInRange(k, kIncKindCount)) return kIncKinds[k];
    outOfRange(k, kIncKindCount);
    return kBlankKind;
}
std::int32_t GetKindStrID(std::int32_t k) {
    return itemIncInRange(k, kIncKindCount) ? std::int32_t(kIncKinds[k].nameID) : -1;
}

const EffectChangeData& GetEffectChangeData(std::int32_t i) {
    if (itemIncInRange(i, 1)) return kEffectChange[i];
    outOfRange(i, 1);
    return kBlankEffectChange;
}
const EffectChangeData* GetEffectChangeDataTop() { return kEffectChange; }
const EffectChangeData* FindEffectChange(std::int32_t itemTag, std::int32_t useSituation) {
    for (const EffectChangeData* r = kEffectChange; r->itemTag != -1; ++r)
        if (r->itemTag == itemTag && r->useSituation == useSituation) return r;
    return nullptr;
}

const PotentialChangeData& GetPotentialChangeData(std::int32_t i) {
    if (itemIncInRange(i, 2)) return kPotentialChange[i];
    outOfRange(i, 2);
    return kBlankPotentialChange;
}
const PotentialChangeData* GetPotentialChangeDataTop() { return kPotentialChange; }

const PotentialChangeData* FindPotentialChange(std::int32_t a, std::int32_t b, bool backwards) {
    constexpr int n = 2;
    for (int k = 0; k < n; ++k) {
        const PotentialChangeData& r = kPotentialChange[backwards ? n - 1 - k : k];
        if ((r.potentialA == a && r.potentialB == b) || (r.potentialA == b && r.potentialB == a)) return &r;
    }
    return nullptr;
}
std::int32_t GetPotentialChangeResult(std::int32_t a, std::int32_t b, bool backwards) {
    const PotentialChangeData* r = FindPotentialChange(a, b, backwards);
    return r ? r->result : -1;
}
std::vector<const PotentialChangeData*> ListPotentialChangeByResult(std::int32_t result) {
    std::vector<const PotentialChangeData*> out;
    for (const PotentialChangeData& r : kPotentialChange)
        if (r.result == result) out.push_back(&r);
    return out;
}

namespace {
// Only the end record in this build.
const ItemPairData kItemIncPairs[1] = {{{-1, -1, -1, -1, -1, -1, -1}}};
}  // namespace

std::int32_t GetEffectStrID(std::int32_t n) { return n < 0 ? -1 : ItemList::getEffNameID(n); }
std::int32_t GetEvEffectStrID(std::int32_t n) { return n < 0 ? -1 : ItemList::getEvEffNameID(n); }

std::int32_t GetPotentialStrID(std::int32_t n) {
    if (n < 0 || n > itemdata::kPotentialEmpty) return -1;
    if (n == itemdata::kPotentialEmpty || UserDataKnowledge::potentialLevel(n) < 1) return 0x660001;
    return ItemList::getPotentialNameID(n);
}

std::int32_t GetTextIdOfFour(std::int32_t n) { return itemIncInRange(n, 4) ? 0x66004A + n : -1; }
std::int32_t GetTextIdOfSix(std::int32_t n) { return itemIncInRange(n, 6) ? 0x660003 + n : -1; }

const ItemPairData* FindItemPairData(std::int32_t a, std::int32_t b) {
    for (const ItemPairData* r = kItemIncPairs; r->word[0] != -1; ++r)
        if (r->word[0] == a && r->word[1] == b) return r;
    return nullptr;
}
std::int32_t GetItemPairValue(std::int32_t a, std::int32_t b) {
    const ItemPairData* r = FindItemPairData(a, b);
    return r ? r->word[3] : -1;
}

const PotentialChangeData* FindPotentialMix(std::int32_t a, std::int32_t b, bool backward) {
    return FindPotentialChange(a, b, backward);
}
std::int32_t GetPotentialMixResult(std::int32_t a, std::int32_t b, bool backward) {
    return GetPotentialChangeResult(a, b, backward);
}
void ListPotentialMixSources(std::int32_t r, std::vector<const PotentialChangeData*>& list) {
    list = ListPotentialChangeByResult(r);
}

std::int32_t GetRecipeEffectSlot(std::int32_t recipe, std::int32_t slot) {
    if (!itemIncInRange(recipe, itemdata::kRecipeCount) || !itemIncInRange(slot, 24)) return -1;
    const ITEM_RECIPE_DATA* d = ItemXml::getRecipeData(recipe);
    return d ? std::int32_t(d->effect[slot / 6][slot % 6]) : -1;
}
std::int32_t FindRecipeEffectSlot(std::int32_t recipe, std::int32_t effect) {
    if (!itemIncInRange(effect, itemdata::kEffectCount)) return -1;
    for (std::int32_t i = 0; i < 24; ++i)
        if (GetRecipeEffectSlot(recipe, i) == effect) return i;
    return -1;
}

std::int32_t IsPotentialForItemClass(const ITEM_POTENTIAL_DATA& trait, const ITEM_DATA& item) {
    const std::int32_t cls = ItemList::getRevClassTag(std::int32_t(item.kindTag));
    if (cls < 0 || cls > 10) return 0;
    return trait.classFlag[cls];
}

void ResetPotentialChange(PotentialChangeRecord& record) {
    for (std::int32_t& w : record.word) w = -1;
    record.extra = 0;
}

}  // namespace ItemInc

namespace ItemMisc {

namespace {
constexpr float kCaps[4] = {100.0f, 300.0f, 600.0f, 999.0f};
constexpr Range kCapRanges[4] = {{0, 100}, {100, 300}, {300, 600}, {600, 999}};
}  // namespace

std::int32_t GetQualityCapLv() {
    static const char* const kEvents[3] = {"EVENT_XF05_020", "EVENT_XF05_090", "EVENT_XF05_100"};
    std::int32_t lv = 0;
    for (const char* e : kEvents)
        if (UserDataEvent::getExecFlag(convertTagName::convertEvent(e)) != 0) ++lv;
    return lv;
}

float GetQualityCap(std::int32_t lv) {
    if (lv < 0) lv = 3;
    if (lv > 3) {
        vexa::ReportWarning(__FILE__, __LINE__, "ItemMisc::GetQualityCap");
        lv = 3;
    }
    return kCaps[lv];
}

float GetQualityCap() { return GetQualityCap(GetQualityCapLv()); }

Range GetQualityCapRange(std::int32_t lv) {
    if (static_cast<std::uint32_t>(lv) > 3) return {999.0f, 999.0f};
    return kCapRanges[lv];
}

bool IsExtraMenuOpen() {
    return UserDataEvent::getExecFlag(convertTagName::convertEvent("EVENT_MM01_180")) != 0;
}

float QualityGauge::fill() const {
    const float span = range.to - range.from;
    if (!(span > 0.0f)) return value >= range.to ? 1.0f : 0.0f;
    const float f = (value - range.from) / span;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

void QualityGaugeSet::create(const std::int32_t images[kBars]) {
    for (int lv = 0; lv < kBars; ++lv) bars_[lv] = QualityGauge{images[lv], 0.0f, kCapRanges[lv]};
    created_ = true;
}

void QualityGaugeSet::setValue(float value) {
    if (!created_) return;
    for (QualityGauge& bar : bars_) bar.value = value;
}

void QualityGaugeSet::release() {
    for (QualityGauge& bar : bars_) bar = QualityGauge{};
    created_ = false;
}

const QualityGauge* QualityGaugeSet::getBar(std::int32_t lv) const {
    return created_ && static_cast<std::uint32_t>(lv) < kBars ? &bars_[lv] : nullptr;
}

}  // namespace ItemMisc

std::int32_t calcItemRank(std::int32_t points) {
    if (points < 46) return 0;
    if (points < 81) return 1;
    if (points < 117) return 2;
    if (points < 201) return 3;
    if (points < 251) return 4;
    return 5;
}

void getEquipParamActList(std::int32_t p, std::vector<std::int32_t>& out) {
    switch (p) {
        case 0:
            out.insert(out.end(), {139, 288});
            break;
        case 1:
            out.insert(out.end(), {140, 288});
            break;
        case 2:
            out.insert(out.end(), {142, 132, 288});
            break;
        case 3:
            out.insert(out.end(), {143, 132, 288});
            break;
        case 4:
            out.insert(out.end(), {144, 132, 288});
            break;
        case 7:
            out.push_back(100);
            break;
        case 8:
            out.push_back(101);
            break;
        case 10:
            out.push_back(110);
            break;
        case 12:
            out.push_back(106);
            break;
        case 13:
            out.push_back(105);
            break;
        case 14:
            out.push_back(153);
            break;
        case 16:
            out.push_back(96);
            break;
        case 17:
            out.push_back(125);
            break;
        case 19:
            out.push_back(98);
            break;
        case 20:
            out.push_back(197);
            break;
        case 22:
            out.insert(out.end(), {115, 171});
            break;
        case 25:
            out.insert(out.end(), {134, 242});
            break;
        case 26:
            out.push_back(109);
            break;
        case 27:
            out.push_back(111);
            break;
        case 28:
            out.push_back(149);
            break;
        case 30:
            out.push_back(147);
            break;
        default:
            break;
    }
}

void getEquipParamSubTagList(std::int32_t p, std::vector<std::int32_t>& out) {
    if (p >= 0 && p <= 4)
        out.insert(out.end(), {10 + p, 15, 7, 32});
    else if (p == 10)
        out.insert(out.end(), {17, 7});
    else
        out.push_back(7);
}

namespace ItemInc {

namespace {
bool itemIncValidSlot(std::int32_t slot) { return static_cast<std::uint32_t>(slot) < 4; }
}  // namespace

bool EffectGroupHasEffect(const ITEM_RECIPE_DATA& r, std::int32_t group) {
    if (!itemIncValidSlot(group)) return false;
    for (std::uint32_t e : r.effect[group])
        if (e < std::uint32_t(itemdata::kEffectCount)) return true;
    return false;
}

std::int32_t CountEffectGroups(const ITEM_RECIPE_DATA& r) {
    std::int32_t n = 0;
    for (int g = 0; g < 4; ++g) n += EffectGroupHasEffect(r, g) ? 1 : 0;
    return n;
}

std::int32_t GetMaterialCategory(const ITEM_RECIPE_DATA& r, std::int32_t slot) {
    if (!itemIncValidSlot(slot) || !r.material[slot].IsCategory) return -1;
    const std::uint32_t c = r.material[slot].tag;
    return c < std::uint32_t(itemdata::kCategoryCount) ? std::int32_t(c) : -1;
}

std::int32_t GetMaterialItem(const ITEM_RECIPE_DATA& r, std::int32_t slot) {
    if (!itemIncValidSlot(slot) || r.material[slot].IsCategory) return -1;
    const std::uint32_t t = r.material[slot].tag;
    return t < std::uint32_t(itemdata::kItemCount) ? std::int32_t(t) : -1;
}

bool IsMaterialValid(const ITEM_RECIPE_DATA& r, std::int32_t slot) {
    if (!itemIncValidSlot(slot)) return false;
    return r.material[slot].IsCategory ? GetMaterialCategory(r, slot) >= 0 : GetMaterialItem(r, slot) >= 0;
}

std::int32_t CountValidMaterials(const ITEM_RECIPE_DATA& r) {
    std::int32_t n = 0;
    for (int m = 0; m < 4; ++m) n += IsMaterialValid(r, m) ? 1 : 0;
    return n;
}

std::int32_t TotalMaterialCount(const ITEM_RECIPE_DATA& r) {
    std::int32_t n = 0;
    for (const ITEM_RECIPE_MATERIAL& m : r.material)
        if (std::int32_t(m.NeedNum) >= 0) n += std::int32_t(m.NeedNum);
    return n;
}

bool RecipeHasEffect(const ITEM_RECIPE_DATA& r, std::int32_t effTag) {
    const std::uint32_t e = static_cast<std::uint32_t>(effTag);
    for (std::uint32_t m : r.massEffect)
        if (m == e) return true;
    for (const auto& group : r.effect)
        for (std::uint32_t x : group)
            if (x == e) return true;
    return false;
}

bool HasSourceRecipe(const ITEM_RECIPE_DATA& r) { return r.sourceRecipe != 0xFFFFFFFFu; }

}  // namespace ItemInc
