// Constant item tables compiled into the program: categories with their
// parameter weights, kinds, the effect- and potential-change rules, the
// quality caps, and the item parameter lists of the equipment parameters.
#pragma once

#include <cstdint>
#include <vector>

struct ITEM_RECIPE_DATA;
struct ITEM_POTENTIAL_DATA;
struct ITEM_DATA;

namespace ItemInc {

struct CategoryData {
    std::uint32_t nameID;
    std::int32_t imageNo;
    float weight[5];  // HP, MP, ATK, DEF, SPD
};
struct KindData {
    std::uint32_t nameID;
};
struct EffectChangeData {
    std::int32_t itemTag, useSituation, effect, range, value0, value1, sourceEffect;
};
struct PotentialChangeData {
    std::int32_t potentialA, potentialB, result;
};

// Out of range: a super warning and a blank record.
const CategoryData& GetCategoryData(std::int32_t i);
const CategoryData* GetCategoryDataOrNull(std::int32_t i);
std::int32_t GetCategoryStrID(std::int32_t i);
const CategoryData* GetCategoryDataTop();
std::int32_t GetCategoryNum();
const KindData& GetKindData(std::int32_t k);
std::int32_t GetKindStrID(std::int32_t k);
const EffectChangeData& GetEffectChangeData(std::int32_t i);
const EffectChangeData* GetEffectChangeDataTop();
// The row for (item, situation), null when the table has none.
const EffectChangeData* FindEffectChange(std::int32_t itemTag, std::int32_t useSituation);
const PotentialChangeData& GetPotentialChangeData(std::int32_t i);
const PotentialChangeData* GetPotentialChangeDataTop();
// The first row whose pair is {a, b} in either order (the end row included),
// walking forwards or backwards; null when none.
const PotentialChangeData* FindPotentialChange(std::int32_t a, std::int32_t b, bool backwards);
std::int32_t GetPotentialChangeResult(std::int32_t a, std::int32_t b, bool backwards);
// Every row whose result is the tag, in table order.
std::vector<const PotentialChangeData*> ListPotentialChangeByResult(std::int32_t result);

// Recipe record facts.
std::int32_t CountEffectGroups(const ITEM_RECIPE_DATA& r);
bool EffectGroupHasEffect(const ITEM_RECIPE_DATA& r, std::int32_t group);
std::int32_t GetMaterialCategory(const ITEM_RECIPE_DATA& r, std::int32_t slot);
std::int32_t GetMaterialItem(const ITEM_RECIPE_DATA& r, std::int32_t slot);
bool IsMaterialValid(const ITEM_RECIPE_DATA& r, std::int32_t slot);
std::int32_t CountValidMaterials(const ITEM_RECIPE_DATA& r);
std::int32_t TotalMaterialCount(const ITEM_RECIPE_DATA& r);
bool RecipeHasEffect(const ITEM_RECIPE_DATA& r, std::int32_t effTag);
bool HasSourceRecipe(const ITEM_RECIPE_DATA& r);

// ---- text ids and small tables of the item screens; every lookup answers
// its fallback outside its table.
// Name text id of effect / ev-effect n; -1 when n < 0 or there is no record.
std::int32_t GetEffectStrID(std::int32_t n);
std::int32_t GetEvEffectStrID(std::int32_t n);
// Trait name as the player knows it: -1 outside 0..341; 0x660001 for the
// empty trait 341 or one the player has not met yet (knowledge below 1).
std::int32_t GetPotentialStrID(std::int32_t n);
// The n-th of 0x66004A..0x66004D / 0x660003..0x660008; -1 outside.
std::int32_t GetTextIdOfFour(std::int32_t n);
std::int32_t GetTextIdOfSix(std::int32_t n);

// Item pair table: {key a, key b, ?, value, ...} ended by a first word of -1.
struct ItemPairData {
    std::int32_t word[7];
};
const ItemPairData* FindItemPairData(std::int32_t a, std::int32_t b);
std::int32_t GetItemPairValue(std::int32_t a, std::int32_t b);

// The trait mix table (the potential change rows) under the names the item
// screens use.
const PotentialChangeData* FindPotentialMix(std::int32_t a, std::int32_t b, bool backward);
std::int32_t GetPotentialMixResult(std::int32_t a, std::int32_t b, bool backward);
// Empties the list, then lists every row whose result is r, in table order.
void ListPotentialMixSources(std::int32_t r, std::vector<const PotentialChangeData*>& list);

// Effect tag in slot i (0..23: four groups of six) of recipe n; -1 when the
// recipe or slot is outside its table.
std::int32_t GetRecipeEffectSlot(std::int32_t recipe, std::int32_t slot);
// Position 0..23 of effect e among recipe n's effect slots; -1 when absent
// or e is outside 0..2401.
std::int32_t FindRecipeEffectSlot(std::int32_t recipe, std::int32_t effect);
// The trait's class flag for the item's class; 0 for kinds without a class.
std::int32_t IsPotentialForItemClass(const ITEM_POTENTIAL_DATA& trait, const ITEM_DATA& item);

// A pending trait change: six words, reset to -1, and a 64-bit word reset to 0.
struct PotentialChangeRecord {
    std::int32_t word[6];
    std::uint64_t extra;
};
void ResetPotentialChange(PotentialChangeRecord& record);

}  // namespace ItemInc

namespace ItemMisc {
std::int32_t GetQualityCapLv();
float GetQualityCap(std::int32_t lv);
float GetQualityCap();
struct Range {
    float from, to;
};
Range GetQualityCapRange(std::int32_t lv);
bool IsExtraMenuOpen();

// The quality gauges of the weapon forge's information window: one bar per
// cap level, each spanning that level's gauge range, all showing one value.
struct QualityGauge {
    std::int32_t image = -1;
    float value = 0.0f;
    Range range{0.0f, 0.0f};
    // How much of the bar the value fills, 0..1.
    float fill() const;
};
class QualityGaugeSet {
public:
    static constexpr int kBars = 4;
    // Builds the four bars with their images, value 0 and the ranges of cap
    // levels 0..3; a set already built is built again.
    void create(const std::int32_t images[kBars]);
    void setValue(float value);
    void release();
    bool isCreated() const { return created_; }
    // Bar lv 0..3; null when the set is not built or lv is outside.
    const QualityGauge* getBar(std::int32_t lv) const;

private:
    QualityGauge bars_[kBars];
    bool created_ = false;
};
}  // namespace ItemMisc

// Grade points to grade rank 0..5.
std::int32_t calcItemRank(std::int32_t points);
// Acts and potential sub tags that feed equipment parameter p (appended).
void getEquipParamActList(std::int32_t p, std::vector<std::int32_t>& out);
void getEquipParamSubTagList(std::int32_t p, std::vector<std::int32_t>& out);
