// Constant item tables compiled into the program: categories with their
// parameter weights, kinds, the effect- and potential-change rules, the
// quality caps, and the item parameter lists of the equipment parameters.
#pragma once

#include <cstdint>
#include <vector>

struct ITEM_RECIPE_DATA;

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
