// Per-recipe results for the synthesis screens: open, level short, which
// slots and rings lack owned materials, whether the recipe can be made, the
// owned count of its item and the recipes its ring field leads to.
#pragma once

#include <cstdint>
#include <vector>

struct ITEM_RECIPE_DATA;

namespace Mix {

struct RecipeLink {
    std::int16_t recipeTag = -1;
    std::int16_t materialTag = -1;
    std::uint8_t ring = 0;
};

class RecipeParam {
public:
    static constexpr std::int32_t kFlagCount = 44;
    enum Flag : std::int32_t {
        kFlagRingLack = 0,  // 0..31: ring k lacks an owned material
        kFlagOpen = 32,
        kFlagLevelShort = 33,
        kFlagSlotLack = 34,  // 34..37
        kFlagTreeItem = 38,  // 38..41
        kFlagCanMake = 42,
        kFlagUnknownLink = 43,
    };

    std::int32_t GetRecipeTag() const { return recipeTag; }
    std::int32_t GetItemTag() const { return itemTag; }
    std::int32_t GetItemCount() const { return itemCount; }
    std::int32_t GetCategory() const { return category; }
    std::int32_t GetKnowledge() const { return knowledge; }
    bool IsMastered() const { return mastered; }
    bool GetFlag(std::int32_t n) const;
    void SetFlag(std::int32_t n, bool on);
    // Open, can be made, not level short and slot 0 not lacking.
    bool IsMixible() const;
    bool IsLevelShort() const { return GetFlag(kFlagLevelShort); }
    bool HasUnknownLink() const { return GetFlag(kFlagUnknownLink); }
    bool IsMaterialShort(std::int32_t slot) const;
    bool IsAnyMaterialShort() const;
    bool HasFillableRing() const;
    void Reset();

    std::uint64_t flags = 0;
    std::int16_t recipeTag = -1;
    std::int16_t itemTag = -1;
    std::int16_t itemCount = 0;
    std::int8_t category = -1;
    std::int8_t knowledge = 0;
    bool mastered = false;
    std::vector<std::int32_t> sourceRecipes;
    std::vector<RecipeLink> links;
};

class RecipeDataManager {
public:
    static constexpr std::int32_t kRecipeCount = 426;

    RecipeDataManager();
    ~RecipeDataManager();

    // Knowledge of 10 set again with force, re-running its unlocks.
    static void ReapplyMasteredKnowledge();

    void CalcRecipeParams(const std::vector<std::int32_t>& categories, const void* reserved = nullptr);
    // Every category but "MIX_RECIPE_CATEGORY_NO_DISP".
    void CalcAllRecipeParams(const void* reserved = nullptr);
    void Clear();
    void SetRecipeTag(const std::int32_t& recipeTag);

    RecipeParam* FindByRecipeTag(const std::int32_t& recipeTag);
    const RecipeParam* FindByRecipeTag(const std::int32_t& recipeTag) const;
    const RecipeParam* FindByItemTag(const std::int32_t& itemTag) const;
    bool IsMixible(const std::int32_t& recipeTag) const;
    bool IsMixibleItem(const std::int32_t& itemTag) const;
    bool ExistMixibleItemOfCategory(const std::int32_t& itemCategory) const;
    bool IsMaterialSlotMixible(const std::int32_t& recipeTag, const std::int32_t& slot) const;
    void CollectRecipesOfCategory(std::vector<std::int32_t>& out, const std::int32_t& itemCategory,
                                  bool onlyMakeable) const;
    void CollectMaterialRecipes(std::vector<std::int32_t>& out, const std::int32_t& recipeTag,
                                bool onlyMakeable) const;

    const std::vector<RecipeParam>& GetParams() const { return m_params; }
    const RecipeParam* GetSelectedParam() const { return m_selected; }
    const ITEM_RECIPE_DATA* GetSelectedRecipe() const { return m_selectedRecipe; }

private:
    bool isMakeableEntry(const std::int32_t& recipeTag) const;

    std::vector<RecipeParam> m_params;
    RecipeParam* m_selected = nullptr;
    const ITEM_RECIPE_DATA* m_selectedRecipe = nullptr;
};

}  // namespace Mix
