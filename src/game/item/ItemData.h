// Records of the item data tables, as the tables hold them after loading.
// Tag fields keep the index the tag lookups gave (-1 stored as all ones).
#pragma once

#include <cstdint>
#include <vector>

namespace itemdata {
constexpr std::int32_t kItemCount = 908;      // item tags 0..907
constexpr std::int32_t kItemTagCount = 1123;  // item tag list, treasure tags included
constexpr std::int32_t kEffectCount = 2402;   // effect tags 0..2401
constexpr std::int32_t kEffectNone = 2401;    // the table's "no effect"
constexpr std::int32_t kEvEffectCount = 454;
constexpr std::int32_t kPotentialCount = 341;  // potential tags 0..340
constexpr std::int32_t kPotentialEmpty = 341;  // an empty potential slot
constexpr std::int32_t kRecipeCount = 426;
constexpr std::int32_t kBookCount = 65;
constexpr std::int32_t kEssenceRecipeCount = 8;
constexpr std::int32_t kCategoryCount = 45;
constexpr std::int32_t kCategoryKey = 43;
constexpr std::int32_t kKindImportant = 7;
constexpr std::int32_t kKindBook = 8;
constexpr std::int32_t kKindWeapon = 9;
constexpr std::int32_t kKindExpendable = 12;
constexpr std::int32_t kUseEquip = 2;
constexpr std::int32_t kSubUseEffect = 7;
constexpr std::int32_t kSubAddPrice = 8;
constexpr std::int32_t kSubAddPriceReal = 9;
constexpr std::int32_t kSubEvolveStatus = 32;
constexpr std::int32_t kSubChangeAttBlessing = 35;
}  // namespace itemdata

struct ITEM_DATA {
    std::uint32_t nameID;
    std::uint32_t tempNameID;
    std::uint32_t useTag;
    std::uint32_t kindTag;
    std::uint32_t essence;
    std::uint32_t cat[4];
    float w_hp, w_mp, w_atk, w_def, w_spd;
    std::int16_t price;
    std::int16_t imgNo;
    std::int16_t dmgMin, dmgMax;
    std::int16_t element;
    std::int16_t hp, mp, atk, def, spd;
    std::int8_t lv;
    std::int8_t elemValue;
    std::uint8_t isDlc;
    std::uint8_t isRare;
    std::uint8_t elemFire, elemIce, elemThunder, elemAir;
    std::uint8_t pc[10];

    bool hasElement(std::uint32_t element) const;
    bool isEquipNotField() const { return useTag == 2 && kindTag != 6; }
    bool isEquipField() const { return useTag == 2 && kindTag == 6; }
    bool isBattleKind() const { return kindTag >= 2 && kindTag <= 5; }
};

struct ITEM_STATUS_DATA {
    std::uint32_t eff[3];
    std::uint32_t pot[3];
};

struct ITEM_USE_DATA {
    std::uint32_t ItemTag;
    std::uint32_t TargetType;
    std::uint32_t EffRange;
    std::int32_t WtCost;
    std::int32_t Stun;
    std::int32_t CCCost;
    std::int32_t CoolTime;
};

struct ITEM_BOOK_DATA {
    std::uint32_t bookTag;
    std::uint32_t itemTag[6];
};

struct ITEM_EFFECT_ACT {
    std::uint32_t actTag;
    std::uint32_t attTag;
    std::int32_t min1, max1, min2, max2;
};

struct ITEM_EFFECT_DATA {
    std::uint32_t nameID;
    std::uint32_t hitSe;
    std::int32_t value;
    std::uint32_t baseAttTag;
    ITEM_EFFECT_ACT act[2];
};

struct ITEM_EV_EFFECT_DATA {
    std::uint32_t nameID;
    std::uint32_t effTag[3];
};

struct ITEM_POTENTIAL_SUB {
    std::uint32_t subTag;
    std::int16_t min;
    std::int16_t lv99Min;
    std::int16_t max;
    std::int16_t lv99Max;
    std::uint8_t levelled;
};

struct ITEM_POTENTIAL_DATA {
    std::uint32_t nameID;
    std::int32_t grade;
    // Allowed item classes 0..10: mix, atk, heal, supEne, supPar, wep, arm,
    // acc, mat, etc, core.
    std::uint8_t classFlag[11];
    std::uint8_t give_range;
    std::int8_t max_level;  // -1: no levels
    ITEM_POTENTIAL_SUB sub[2];
};

struct ITEM_RECIPE_MATERIAL {
    std::uint32_t tag;  // item tag, or a category when IsCategory
    std::uint32_t NeedNum;
    std::uint8_t IsCategory;
};

struct ITEM_RECIPE_DATA {
    std::uint32_t ItemTag = 0xFFFFFFFFu;
    std::uint32_t RecipeCategory = 0xFFFFFFFFu;
    std::uint32_t MakeNum = 0;
    std::uint32_t Hour = 0;
    std::uint8_t HasData = 0;
    std::uint8_t isDLC = 0;
    ITEM_RECIPE_MATERIAL material[4] = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0},
                                        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
                                        {0xFFFFFFFFu, 0xFFFFFFFFu, 0},
                                        {0xFFFFFFFFu, 0xFFFFFFFFu, 0}};
    std::uint32_t effect[4][6] = {};
    std::uint32_t massEffect[4] = {};
    std::uint32_t evExtendMat = 0xFFFFFFFFu;
    std::uint32_t evExtendRecipe = 0xFFFFFFFFu;
    std::uint32_t sourceRecipe = 0xFFFFFFFFu;
    std::vector<std::uint32_t> sourceRecipes;
};

struct ITEM_ESSENCE_RECIPE_DATA {
    std::uint8_t HasData;
    std::uint8_t isDLC;
    std::uint8_t MakeNum;
    std::uint8_t Hour;
    std::int8_t Mist;
    std::uint8_t NeedMistNum;
    std::uint16_t NeedGemNum;
    std::int16_t ItemTag;
};
