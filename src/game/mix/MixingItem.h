// The item a synthesis is making: an ItemUnit that also keeps the recipe
// stages (recipe, ring-field state, placed materials and essences), the
// create mode, the rebuild item and the trait candidates. Every board change
// rebuilds its body; the final build commits what the player learned.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemUnit.h"

struct ITEM_RECIPE_DATA;

namespace Mix {
class FieldData;
class FieldState;

struct Material {
    static constexpr std::uint8_t kFlagEssence = 0x01;
    static constexpr std::uint8_t kRingRebuildItem = 255;

    ItemBoxUnit box;
    std::uint8_t ring = 0;
    std::uint8_t flags = 0;

    bool IsEssence() const { return (flags & kFlagEssence) != 0; }
    ItemUnit* GetItem() const { return box.unit; }
};
}  // namespace Mix

// One trait candidate: the tag, the material's level and the change record
// that ItemList::checkPotentialTagChange keeps beside it.
struct PotentialCandidate {
    std::int32_t tag = -1;
    std::int32_t change0 = -1;
    std::int32_t change1 = -1;
    std::int32_t matLevel = -1;
    std::int32_t change2 = -1;
    std::int32_t change3 = -1;
    std::int32_t level = 0;
    std::int32_t reserved = 0;
};

class MixingItem : public ItemUnit {
public:
    static constexpr std::int32_t kCreateModeNone = -1;
    static constexpr std::int32_t kCreateModeNew = 0;
    static constexpr std::int32_t kCreateModeRebuild = 1;
    static constexpr std::int32_t kNoEffect = 2401;
    static constexpr std::int32_t kMaxLevel = 99;

    struct FieldParam {
        enum : std::int32_t {
            kQualityAdd = 0,
            kPotentialSlotAdd,
            kEffectLevel0,  // 2..5: effect lines 1..4
            kLevelReduction = 6,
            kCostReduction,
            kElementValueAdd,
            kMakeNumAdd,
            kEquipParam0,  // 10..14
            kLearnedRecipe = 15,
            kValueCount,
        };
        std::int32_t values[kValueCount];
        std::vector<std::int32_t> recipes;  // reachable recipes, in ring order

        FieldParam() { Reset(); }
        void Reset();
        std::int32_t& operator[](std::int32_t i) { return values[i]; }
        std::int32_t operator[](std::int32_t i) const { return values[i]; }
    };

    struct EffectSource {
        std::int32_t level = -1;  // -1: the recipe's default effect
        std::int32_t recipeTag = -1;
        const ITEM_RECIPE_DATA* recipe = nullptr;  // null: no source
    };

    class History {
    public:
        History();
        History(const History& o);
        History& operator=(const History& o);
        History(History&&) noexcept;
        History& operator=(History&&) noexcept;
        ~History();

        Mix::FieldState& GetFieldState() { return *m_field_state; }
        const Mix::FieldState& GetFieldState() const { return *m_field_state; }

        std::int32_t m_recipe_tag = -1;
        const ITEM_RECIPE_DATA* m_recipe_data = nullptr;
        std::vector<Mix::Material> m_materials;

    private:
        // Held apart so this header stays light; copied as a value.
        std::unique_ptr<Mix::FieldState> m_field_state;
    };

    MixingItem();
    MixingItem(const MixingItem&);
    MixingItem& operator=(const MixingItem&);
    ~MixingItem();

    // ---- set-up and recipe stages
    void initialize();
    void setCreateMode(std::int32_t mode) { m_create_mode = mode; }
    void setRecipe(const std::int32_t& recipeTag);
    void setRebuildItem(const ItemBoxUnit& entry);
    void changeRecipe(const std::int32_t& recipeTag);
    void undoRecipe();
    void setFieldState(const Mix::FieldState& state);
    void setMakeNum(std::int32_t n) { m_make_num = n; }
    void setUnit(const ItemUnit& item);

    // ---- building
    void createUnit_body(std::uint8_t commit);
    void calcRecipeFieldParam(FieldParam& param) const;
    void calcAllRecipeFieldParam(FieldParam& param, std::vector<std::int32_t>& learned,
                                 EffectSource sources[4]) const;
    // The ring pass of one field: open and active rings by their type.
    static void calcFieldParam(const Mix::FieldData& field, const Mix::FieldState& state, FieldParam& param);

    // ---- accessors
    std::int32_t getCreateMode() const { return m_create_mode; }
    const History* getLastHistory() const { return m_history.empty() ? nullptr : &m_history.back(); }
    History* getLastHistory() { return m_history.empty() ? nullptr : &m_history.back(); }
    const std::vector<History>& getHistoryList() const { return m_history; }
    const ITEM_RECIPE_DATA* getRecipeData() const;
    std::int32_t getRecipeTag() const;
    const ITEM_RECIPE_DATA* getFirstRecipeData() const;
    std::int32_t getMakeNum() const { return m_make_num; }
    std::int32_t getMixTime() const { return m_mix_time; }
    std::int32_t getMatPrice() const { return m_mat_price; }
    const ItemBoxUnit& getRebuildItem() const { return m_rebuild_item; }
    const Mix::FieldData* getFieldData() const { return m_field_data; }
    const FieldParam& getRebuildBase() const { return m_rebuild_base; }

    // ---- materials and essences on the board
    void addMat(const ItemBoxUnit& entry, const std::int32_t& ring);
    void addEssenceMat(const ItemBoxUnit& entry, const std::int32_t& ring);
    void removeLastMat();
    void clearMat();
    template <class F>
    void forEachMaterial(F&& f, bool withRebuildItem) const {
        for (const History& h : m_history)
            for (const Mix::Material& m : h.m_materials) f(m);
        if (withRebuildItem && m_create_mode == kCreateModeRebuild) f(rebuildMaterial());
    }
    std::int32_t getSelectMatNum() const;
    std::int32_t getAllMatNum() const;
    std::int32_t calcNeedMatNum() const;
    bool IsEnoughSelectMat() const;
    bool IsChangedRecipe() const { return m_history.size() > 1; }
    std::int32_t countUsedEssence() const;
    std::int32_t countUsedLoopEssence() const;
    std::int32_t countUsedTreeEssence() const;
    bool canUseLoopEssence(const std::int32_t& ring) const;
    bool canUseTreeEssence() const;
    void listupMaterial(const std::int32_t& slot, const std::int32_t& itemTag,
                        std::vector<ItemBoxUnit>& out) const;

    // ---- trait candidates
    std::int32_t calcPotentialList();
    const std::vector<PotentialCandidate>& getPotentialList() const { return m_potential_list; }
    const std::vector<PotentialCandidate>& getMatPotentialList() const { return m_mat_potential_list; }
    void createPotList(const std::vector<PotentialCandidate>& chosen);
    void getAdvancedPotentialList(std::vector<PotentialCandidate>& out) const;
    std::int32_t getPotentialPoint() const;

private:
    Mix::Material rebuildMaterial() const;
    void createUnit_level(const FieldParam& r);
    void createUnit_quality(const FieldParam& r);
    void createUnit_potentialSlot(const FieldParam& r, std::uint8_t commit);
    void createUnit_param(const FieldParam& r);
    void createUnit_effect(std::uint8_t commit, const EffectSource sources[4]);

    ItemBoxUnit m_rebuild_item;
    const Mix::FieldData* m_field_data = nullptr;
    std::int32_t m_create_mode = kCreateModeNone;
    std::int32_t m_make_multiplier = 0;
    std::int32_t m_make_num = 0;
    std::int32_t m_mix_time = 0;
    std::int32_t m_mat_price = 0;
    std::vector<History> m_history;
    FieldParam m_rebuild_base;
    std::vector<PotentialCandidate> m_mat_potential_list;
    std::vector<PotentialCandidate> m_potential_list;
};
