#include "game/mix/MixRecipeDataManager.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixRecipeFunctors.h"
#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixXml.h"
#include "game/mix/RangeCheckCast.h"

namespace Mix {

namespace {

constexpr std::int32_t kRecipeCategoryNoDisp = 9;
constexpr std::int32_t kRecipeCategoryCount = 11;
constexpr std::int32_t kItemCategoryWeapon = 38;
constexpr std::int32_t kItemCategoryArmor = 39;
constexpr std::int32_t kRecipeItemCategoryCount = 45;
constexpr std::int32_t kRecipeKnownLevel = 3;
constexpr std::int32_t kRecipeMasteredLevel = 10;

const ITEM_DATA* recipeItemData(std::int32_t itemTag) {
    return itemTag >= 0 && itemTag < kFieldItemCount ? ItemXml::getItemData(itemTag) : nullptr;
}

bool itemHasCategory(const ITEM_DATA* d, std::int32_t category) {
    if (!d) return false;
    for (std::uint32_t c : d->cat)
        if (std::int32_t(c) == category) return true;
    return false;
}

}  // namespace

// ---- RecipeParam

bool RecipeParam::GetFlag(std::int32_t n) const {
    if (n < 0 || n >= kFlagCount) return false;
    return (flags >> n) & 1u;
}

void RecipeParam::SetFlag(std::int32_t n, bool on) {
    if (n < 0 || n >= kFlagCount) return;
    const std::uint64_t bit = std::uint64_t(1) << n;
    flags = on ? (flags | bit) : (flags & ~bit);
}

bool RecipeParam::IsMixible() const {
    return GetFlag(kFlagOpen) && GetFlag(kFlagCanMake) && !GetFlag(kFlagLevelShort) &&
           !GetFlag(kFlagSlotLack);
}

bool RecipeParam::IsMaterialShort(std::int32_t slot) const {
    if (slot < 0 || slot > 3) return true;
    return GetFlag(kFlagSlotLack + slot);
}

bool RecipeParam::IsAnyMaterialShort() const {
    for (std::int32_t k = 0; k < 4; ++k)
        if (GetFlag(kFlagSlotLack + k)) return true;
    return false;
}

bool RecipeParam::HasFillableRing() const {
    for (std::int32_t r = 0; r < 16; ++r)
        if (!GetFlag(kFlagRingLack + r)) return true;
    return false;
}

void RecipeParam::Reset() {
    recipeTag = -1;
    itemTag = -1;
    category = -1;
    itemCount = 0;
    mastered = false;
    sourceRecipes.clear();
    links.clear();
}

// ---- RecipeDataManager

RecipeDataManager::RecipeDataManager() { ReapplyMasteredKnowledge(); }

RecipeDataManager::~RecipeDataManager() = default;

void RecipeDataManager::ReapplyMasteredKnowledge() {
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        const std::int32_t level = SaveDataAccessor::GetRecipeKnowledge(r);
        if (level >= kRecipeMasteredLevel) SaveDataAccessor::SetRecipeKnowledge(r, level, true);
    }
}

void RecipeDataManager::CalcAllRecipeParams(const void* reserved) {
    std::vector<std::int32_t> categories;
    for (std::int32_t c = 0; c < kRecipeCategoryCount; ++c)
        if (c != kRecipeCategoryNoDisp) categories.push_back(c);
    CalcRecipeParams(categories, reserved);
}

void RecipeDataManager::CalcRecipeParams(const std::vector<std::int32_t>& categories, const void* reserved) {
    if (reserved)
        vexa::ReportSuperWarning(__FILE__, __LINE__, "Mix::RecipeDataManager::CalcRecipeParams",
                                 "ArgumentException");

    std::vector<ItemBox*> boxes{&itembox::container()};
    if (SaveDataAccessor::IsOpeningStretch()) boxes.push_back(&itembox::basket());
    HaveItemFunctor have(boxes);
    EquipableFunctor equipable;
    ItemCountFunctor count(boxes);
    CheckMixibleFunctor2 mixible(boxes);
    AlchemyTreeReleaseFunctor released;

    m_selected = nullptr;
    m_params.clear();
    m_params.reserve(kRecipeCount);
    const std::int32_t mixLv = SaveDataAccessor::GetMixLv();
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        RecipeParam p;
        p.Reset();
        const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(r);
        const std::int32_t item = recipe ? std::int32_t(recipe->ItemTag) : -1;
        const ITEM_DATA* data = recipeItemData(item);
        const std::int32_t knowledge = SaveDataAccessor::GetRecipeKnowledge(r);
        const std::int32_t category = recipe ? std::int32_t(recipe->RecipeCategory) : -1;

        bool listed = recipe &&
                      std::find(categories.begin(), categories.end(), category) != categories.end() &&
                      knowledge >= kRecipeKnownLevel;
        if (listed && data) {
            // A weapon or armour is listed only when a member may use it.
            for (std::uint32_t c : data->cat)
                if (std::int32_t(c) == kItemCategoryWeapon || std::int32_t(c) == kItemCategoryArmor) {
                    listed = equipable(*data);
                    break;
                }
        }
        p.SetFlag(RecipeParam::kFlagOpen, listed && recipe->sourceRecipe == 0xFFFFFFFFu);
        p.SetFlag(RecipeParam::kFlagLevelShort, data && mixLv < data->lv);
        p.recipeTag = RangeCheckCastInner<int, short>::Cast(r);
        p.itemTag = RangeCheckCastInner<int, short>::Cast(item);
        p.category = RangeCheckCastInner<int, char>::Cast(category);
        p.knowledge = RangeCheckCastInner<int, char>::Cast(knowledge);
        p.mastered = knowledge == kRecipeMasteredLevel;
        p.itemCount = count(item);
        if (recipe) p.sourceRecipes.assign(recipe->sourceRecipes.begin(), recipe->sourceRecipes.end());

        if (listed) {
            if (const FieldData* field = MixXml::getInstance()->getMixFieldData(item)) {
                field->Traverse([&p](const RingData& ring) {
                    if (!ring.IsAvailable() || !ring.IsRecipeRing() || ring.params[0].value == kNoValue)
                        return;
                    RecipeLink link;
                    link.recipeTag = ring.params[0].value;
                    link.materialTag = ring.exMaterial;
                    link.ring = std::uint8_t(ring.index);
                    p.links.push_back(link);
                    if (SaveDataAccessor::GetRecipeKnowledge(link.recipeTag) < kRecipeKnownLevel)
                        p.SetFlag(RecipeParam::kFlagUnknownLink, true);
                });
            }
            bool slots[4];
            bool rings[32];
            have(*recipe, slots, rings);
            for (std::int32_t k = 0; k < 4; ++k) {
                p.SetFlag(RecipeParam::kFlagSlotLack + k, !slots[k]);
                const ITEM_RECIPE_MATERIAL& m = recipe->material[k];
                p.SetFlag(RecipeParam::kFlagTreeItem + k, !m.IsCategory && released(std::int32_t(m.tag)));
            }
            for (std::int32_t k = 0; k < 32; ++k) p.SetFlag(RecipeParam::kFlagRingLack + k, !rings[k]);
            p.SetFlag(RecipeParam::kFlagCanMake, mixible(r));
        } else {
            for (std::int32_t k = 0; k < 32; ++k) p.SetFlag(k, false);
            for (std::int32_t k = RecipeParam::kFlagSlotLack; k < RecipeParam::kFlagCount; ++k)
                p.SetFlag(k, false);
        }
        m_params.push_back(std::move(p));
    }
}

void RecipeDataManager::Clear() {
    m_params.clear();
    m_selected = nullptr;
    m_selectedRecipe = nullptr;
}

void RecipeDataManager::SetRecipeTag(const std::int32_t& recipeTag) {
    RecipeParam* p = recipeTag >= 0 && recipeTag < kRecipeCount ? FindByRecipeTag(recipeTag) : nullptr;
    if (!p) {
        m_selected = nullptr;
        vexa::ReportSuperWarning(__FILE__, __LINE__, "Mix::RecipeDataManager::SetRecipeTag", "no recipe %d\n",
                                 recipeTag);
        return;
    }
    m_selected = p;
    m_selectedRecipe = ItemXml::getRecipeData(recipeTag);
}

RecipeParam* RecipeDataManager::FindByRecipeTag(const std::int32_t& recipeTag) {
    if (recipeTag < 0 || recipeTag >= kRecipeCount) return nullptr;
    for (RecipeParam& p : m_params)
        if (p.recipeTag == recipeTag) return &p;
    return nullptr;
}

const RecipeParam* RecipeDataManager::FindByRecipeTag(const std::int32_t& recipeTag) const {
    return const_cast<RecipeDataManager*>(this)->FindByRecipeTag(recipeTag);
}

const RecipeParam* RecipeDataManager::FindByItemTag(const std::int32_t& itemTag) const {
    if (itemTag < 0 || itemTag >= kFieldItemCount) return nullptr;
    for (const RecipeParam& p : m_params)
        if (p.itemTag == itemTag) return &p;
    return nullptr;
}

bool RecipeDataManager::IsMixible(const std::int32_t& recipeTag) const {
    const RecipeParam* p = FindByRecipeTag(recipeTag);
    return p && p->IsMixible();
}

bool RecipeDataManager::IsMixibleItem(const std::int32_t& itemTag) const {
    const RecipeParam* p = FindByItemTag(itemTag);
    return p && p->IsMixible();
}

bool RecipeDataManager::ExistMixibleItemOfCategory(const std::int32_t& itemCategory) const {
    for (const RecipeParam& p : m_params)
        if (p.IsMixible() && itemHasCategory(recipeItemData(p.itemTag), itemCategory)) return true;
    return false;
}

bool RecipeDataManager::IsMaterialSlotMixible(const std::int32_t& recipeTag, const std::int32_t& slot) const {
    const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag);
    if (!recipe || slot < 0) return false;
    const auto slotMixible = [this](const ITEM_RECIPE_MATERIAL& m) {
        if (m.tag >= std::uint32_t(kFieldItemCount)) return false;
        if (m.IsCategory) return ExistMixibleItemOfCategory(std::int32_t(m.tag));
        return IsMixibleItem(std::int32_t(m.tag));
    };
    if (slot <= 3) return slotMixible(recipe->material[slot]);
    return std::any_of(std::begin(recipe->material), std::end(recipe->material), slotMixible);
}

bool RecipeDataManager::isMakeableEntry(const std::int32_t& recipeTag) const {
    const RecipeParam* p = FindByRecipeTag(recipeTag);
    return p && p->IsMixible();
}

void RecipeDataManager::CollectRecipesOfCategory(std::vector<std::int32_t>& out,
                                                 const std::int32_t& itemCategory, bool onlyMakeable) const {
    for (std::int32_t r = 0; r < kRecipeCount; ++r) {
        const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(r);
        if (!recipe || !itemHasCategory(recipeItemData(std::int32_t(recipe->ItemTag)), itemCategory))
            continue;
        if (onlyMakeable && !isMakeableEntry(r)) continue;
        out.push_back(r);
    }
}

void RecipeDataManager::CollectMaterialRecipes(std::vector<std::int32_t>& out, const std::int32_t& recipeTag,
                                               bool onlyMakeable) const {
    const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag);
    if (!recipe) return;
    for (const ITEM_RECIPE_MATERIAL& m : recipe->material) {
        if (m.IsCategory || m.tag >= std::uint32_t(kFieldItemCount)) continue;
        const std::int32_t source = ItemXml::getRecipeTagByItemTag(std::int32_t(m.tag));
        if (source < 0 || (onlyMakeable && !isMakeableEntry(source))) continue;
        out.push_back(source);
    }
    for (const ITEM_RECIPE_MATERIAL& m : recipe->material)
        if (m.IsCategory && m.tag < std::uint32_t(kRecipeItemCategoryCount))
            CollectRecipesOfCategory(out, std::int32_t(m.tag), onlyMakeable);
}

}  // namespace Mix
