#include <gtest/gtest.h>

#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/GameDiag.h"
#include "game/data/tags/TagLists.h"

namespace {

using namespace convertTagName;

struct ConvertTagNameCaptureDiag {
    static std::string& text() {
        static std::string t;
        return t;
    }
    static void sink(const char* s) { text() += s; }
    gamediag::Sink previous;
    ConvertTagNameCaptureDiag() : previous(gamediag::setSink(&sink)) { text().clear(); }
    ~ConvertTagNameCaptureDiag() { gamediag::setSink(previous); }
};

// Stored indexes depend on every list's size.
TEST(TagTables, EveryFamilyHasItsSizeAndFindsItsEnds) {
    struct Row {
        const char* family;
        const TagList* list;
        std::int32_t size;
    };
    const Row rows[] = {
        {"Achievement", &lists::Achievement, 391},
        {"AchievementWorkCond", &lists::AchievementWorkCond, 132},
        {"Act", &lists::Act, 547},
        {"ActHitCheck", &lists::ActHitCheck, 3},
        {"ActList", &lists::ActList, 73},
        {"ActionOrderCond", &lists::ActionOrderCond, 10},
        {"ActionOrderCondData", &lists::ActionOrderCondData, 165},
        {"ActionOrderKind", &lists::ActionOrderKind, 3},
        {"AlchemyTreeNode", &lists::AlchemyTreeNode, 134},
        {"AlchemyTreeNodeType", &lists::AlchemyTreeNodeType, 14},
        {"Att", &lists::Att, 32},
        {"BalloonMode", &lists::BalloonMode, 11},
        {"BoardQuestBattle", &lists::BoardQuestBattle, 32},
        {"BoardQuestBattleTargetGroup", &lists::BoardQuestBattleTargetGroup, 32},
        {"BoardQuestCond", &lists::BoardQuestCond, 80},
        {"BoardQuestDelivery", &lists::BoardQuestDelivery, 48},
        {"BoardQuestDeliveryTargetGroup", &lists::BoardQuestDeliveryTargetGroup, 48},
        {"BoardQuestText", &lists::BoardQuestText, 80},
        {"Bonus", &lists::Bonus, 1},
        {"BonusEntry", &lists::BonusEntry, 63},
        {"Boss", &lists::Boss, 7},
        {"BtlField", &lists::BtlField, 23},
        {"BtlInitPoint", &lists::BtlInitPoint, 8},
        {"BtlParam", &lists::BtlParam, 36},
        {"BtlSt", &lists::BtlSt, 69},
        {"BtlStGroup", &lists::BtlStGroup, 18},
        {"BtlTutorialFocus", &lists::BtlTutorialFocus, 15},
        {"BtlTutorialMask", &lists::BtlTutorialMask, 6},
        {"Buc", &lists::Buc, 1},
        {"Chara", &lists::Chara, 1600},
        {"CharaBase", &lists::CharaBase, 619},
        {"CharaMotion", &lists::CharaMotion, 153},
        {"CharaMotionSet", &lists::CharaMotionSet, 132},
        {"CharaPartsModel", &lists::CharaPartsModel, 22},
        {"CoreDriveCond", &lists::CoreDriveCond, 10},
        {"CoreDriveCondKindUse", &lists::CoreDriveCondKindUse, 5},
        {"CoreDriveCondUseNum", &lists::CoreDriveCondUseNum, 4},
        {"DeliveryData", &lists::DeliveryData, 22},
        {"Dlc", &lists::Dlc, 106},
        {"Drop", &lists::Drop, 217},
        {"DropEff", &lists::DropEff, 16},
        {"DropFactorBase", &lists::DropFactorBase, 4},
        {"DropMist", &lists::DropMist, 213},
        {"DropPotentialGroup", &lists::DropPotentialGroup, 37},
        {"EmissiveGroup", &lists::EmissiveGroup, 23},
        {"EmotionIcon", &lists::EmotionIcon, 9},
        {"EncountGroup", &lists::EncountGroup, 534},
        {"EncountGroupNum", &lists::EncountGroupNum, 538},
        {"EnemySymbol", &lists::EnemySymbol, 286},
        {"EvMotionGroup", &lists::EvMotionGroup, 2138},
        {"Event", &lists::Event, 2079},
        {"EventFlag", &lists::EventFlag, 151},
        {"FeedingCond", &lists::FeedingCond, 6},
        {"FeedingEvent", &lists::FeedingEvent, 20},
        {"FeedingRank", &lists::FeedingRank, 6},
        {"FeedingSpecies", &lists::FeedingSpecies, 15},
        {"FeedingUnique", &lists::FeedingUnique, 15},
        {"FieldAct", &lists::FieldAct, 2},
        {"FieldArea", &lists::FieldArea, 51},
        {"FieldMap", &lists::FieldMap, 353},
        {"FieldMapCollectGroup", &lists::FieldMapCollectGroup, 6207},
        {"FieldMapCollectPlace", &lists::FieldMapCollectPlace, 2334},
        {"FieldMapCollectTool", &lists::FieldMapCollectTool, 8},
        {"FieldMapFootstep", &lists::FieldMapFootstep, 31},
        {"FieldMapGimmickCollisionType", &lists::FieldMapGimmickCollisionType, 3},
        {"FieldMapGimmickEffect", &lists::FieldMapGimmickEffect, 58},
        {"FieldMapGimmickEnum", &lists::FieldMapGimmickEnum, 11},
        {"FieldMapGimmickForm", &lists::FieldMapGimmickForm, 2},
        {"FieldMapGimmickGroupNumber", &lists::FieldMapGimmickGroupNumber, 152},
        {"FieldMapGimmickType", &lists::FieldMapGimmickType, 73},
        {"FieldMapMapAnimation", &lists::FieldMapMapAnimation, 1},
        {"FieldMapMapVisible", &lists::FieldMapMapVisible, 130},
        {"FmAmbientEffectCondData", &lists::FmAmbientEffectCondData, 2},
        {"FmAmbientEffectParamData", &lists::FmAmbientEffectParamData, 5},
        {"FmCallMenu", &lists::FmCallMenu, 4},
        {"FmCollectEquip", &lists::FmCollectEquip, 5},
        {"FmEnemyThink", &lists::FmEnemyThink, 7},
        {"FmMarquee", &lists::FmMarquee, 7},
        {"FmNpcAttach", &lists::FmNpcAttach, 1},
        {"FmNpcCondRange", &lists::FmNpcCondRange, 581},
        {"FmNpcCondition", &lists::FmNpcCondition, 648},
        {"FmNpcMarker", &lists::FmNpcMarker, 649},
        {"FmNpcMessFlow", &lists::FmNpcMessFlow, 319},
        {"FmNpcMessage", &lists::FmNpcMessage, 346},
        {"FmNpcMoveData", &lists::FmNpcMoveData, 61},
        {"FmNpcPeople", &lists::FmNpcPeople, 649},
        {"FmNpcThink", &lists::FmNpcThink, 6},
        {"FmRewardReputation", &lists::FmRewardReputation, 1},
        {"FmSimpleEvent", &lists::FmSimpleEvent, 1},
        {"FmSky", &lists::FmSky, 30},
        {"FmVisualEffect", &lists::FmVisualEffect, 176},
        {"FrequencyType", &lists::FrequencyType, 3},
        {"Friend", &lists::Friend, 1},
        {"FurnitureObjectPoint", &lists::FurnitureObjectPoint, 311},
        {"FurniturePlacePoint", &lists::FurniturePlacePoint, 23},
        {"Gender", &lists::Gender, 2},
        {"Gift", &lists::Gift, 47},
        {"Ipu", &lists::Ipu, 277},
        {"Item", &lists::Item, 1123},
        {"ItemCategory", &lists::ItemCategory, 45},
        {"ItemEff", &lists::ItemEff, 2402},
        {"ItemElem", &lists::ItemElem, 4},
        {"ItemEssenceRecipe", &lists::ItemEssenceRecipe, 8},
        {"ItemEvEff", &lists::ItemEvEff, 454},
        {"ItemGroup", &lists::ItemGroup, 4},
        {"ItemKind", &lists::ItemKind, 16},
        {"ItemMacro", &lists::ItemMacro, 8},
        {"ItemPotential", &lists::ItemPotential, 341},
        {"ItemRecipe", &lists::ItemRecipe, 426},
        {"ItemRushCameraMacroKind", &lists::ItemRushCameraMacroKind, 4},
        {"ItemSub", &lists::ItemSub, 39},
        {"ItemUse", &lists::ItemUse, 11},
        {"KeyAssign", &lists::KeyAssign, 112},
        {"Landmark", &lists::Landmark, 70},
        {"MemoryPiece", &lists::MemoryPiece, 294},
        {"MixAction", &lists::MixAction, 8},
        {"MixEssenceEffect", &lists::MixEssenceEffect, 30},
        {"MixEssenceEffectBase", &lists::MixEssenceEffectBase, 26},
        {"MixFieldRingType", &lists::MixFieldRingType, 20},
        {"MixMist", &lists::MixMist, 5},
        {"MixRecipeCategory", &lists::MixRecipeCategory, 11},
        {"MixVoice", &lists::MixVoice, 29},
        {"Monster", &lists::Monster, 140},
        {"MonsterDivision", &lists::MonsterDivision, 2},
        {"MonsterSkill", &lists::MonsterSkill, 131},
        {"Movement", &lists::Movement, 11},
        {"MovementCondition", &lists::MovementCondition, 9},
        {"Name", &lists::Name, 326},
        {"NormalQuestBattle", &lists::NormalQuestBattle, 256},
        {"NormalQuestDelivery", &lists::NormalQuestDelivery, 256},
        {"NormalQuestOnlyTalk", &lists::NormalQuestOnlyTalk, 257},
        {"NormalQuestSpontaneous", &lists::NormalQuestSpontaneous, 256},
        {"NormalQuestTalkToSeveralPeople", &lists::NormalQuestTalkToSeveralPeople, 256},
        {"Param", &lists::Param, 5},
        {"Party", &lists::Party, 10},
        {"PartyParam", &lists::PartyParam, 10},
        {"PartyRange", &lists::PartyRange, 2},
        {"PartyVoice", &lists::PartyVoice, 7},
        {"Patch", &lists::Patch, 23},
        {"Pattern", &lists::Pattern, 37},
        {"QuestCond", &lists::QuestCond, 183},
        {"QuestDelivery", &lists::QuestDelivery, 156},
        {"QuestPrize", &lists::QuestPrize, 376},
        {"QuestPrizeItem", &lists::QuestPrizeItem, 36},
        {"QuestTown", &lists::QuestTown, 3},
        {"QuickMenuLineGraphics", &lists::QuickMenuLineGraphics, 16},
        {"QuickMenuLineKeyAssignment", &lists::QuickMenuLineKeyAssignment, 133},
        {"QuickMenuLineTop", &lists::QuickMenuLineTop, 6},
        {"QuickMenuLineType", &lists::QuickMenuLineType, 6},
        {"QuickMenuType", &lists::QuickMenuType, 10},
        {"Race", &lists::Race, 25},
        {"Range", &lists::Range, 7},
        {"Reaction", &lists::Reaction, 33},
        {"Reputation", &lists::Reputation, 8},
        {"ReputationPoint", &lists::ReputationPoint, 7},
        {"ReputationPointGroup", &lists::ReputationPointGroup, 8},
        {"Resident", &lists::Resident, 44},
        {"Reverse", &lists::Reverse, 3},
        {"RewardType", &lists::RewardType, 1},
        {"RtrigFunc", &lists::RtrigFunc, 4},
        {"Ruin", &lists::Ruin, 6},
        {"RuinCrystal", &lists::RuinCrystal, 200},
        {"RuinPiece", &lists::RuinPiece, 200},
        {"Se", &lists::Se, 20002},
        {"Shop", &lists::Shop, 19},
        {"ShopAddProductItem", &lists::ShopAddProductItem, 143},
        {"ShopCmd", &lists::ShopCmd, 11},
        {"ShopRnd", &lists::ShopRnd, 502},
        {"ShopTradeItem", &lists::ShopTradeItem, 18},
        {"Size", &lists::Size, 3},
        {"Skill", &lists::Skill, 447},
        {"SkillCommon", &lists::SkillCommon, 352},
        {"SkillDistance", &lists::SkillDistance, 2},
        {"SkillOpenCondAlchemyTree", &lists::SkillOpenCondAlchemyTree, 50},
        {"SkillTarget", &lists::SkillTarget, 6},
        {"StatusIcon", &lists::StatusIcon, 91},
        {"SummaryPageType", &lists::SummaryPageType, 17},
        {"SymbolGroup", &lists::SymbolGroup, 1865},
        {"SystemMessage", &lists::SystemMessage, 1069},
        {"TacticsLvAddAct", &lists::TacticsLvAddAct, 56},
        {"TargetCondition", &lists::TargetCondition, 15},
        {"TimeZone", &lists::TimeZone, 5},
        {"TreasureMap", &lists::TreasureMap, 1},
        {"Type", &lists::Type, 3},
        {"Weather", &lists::Weather, 6},
    };
    EXPECT_EQ(sizeof rows / sizeof rows[0], 185u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.family);
        ASSERT_EQ(r.list->count, r.size);
        EXPECT_EQ(findTag(*r.list, r.list->names[0]), 0);
        EXPECT_EQ(findTag(*r.list, r.list->names[r.size - 1]), r.size - 1);
    }
}

TEST(TagLookups, NamesTheTablesFix) {
    struct Case {
        std::int32_t (*lookup)(const char*);
        const char* tag;
        std::int32_t index;
    };
    const Case cases[] = {
        {convertEvent, "EVENT_AA01_010", 0},
        {convertEvent, "EVENT_MM01_097", 2078},
        {convertEvent, "EVENT_GEN_0001", 1},  // generated filler
        {convertEvent, "EVENT_MM01_180", 26},
        {convertEvent, "EVENT_XF05_020", 981},
        {convertEvent, "EVENT_XF05_100", 989},
        {convertEvent, "EVENT_XF05_110", 990},
        {convertSe, "SE_BAL_001_HIT01", 0},
        {convertSe, "SE_BAL_085_DUMMY", 84},
        {convertSe, "SE_BCH_163_WEASEL_AV_DAMAGE", 283},
        {convertSe, "SE_SYS_070_DUMMY", 1679},
        {convertSe, "TAG_STREAM_BGM_START", 5000},
        {convertSe, "TAG_STREAM_SE_START", 10000},
        {convertSe, "SE_STG_058_HEARTSTONE02", 10058},
        {convertSe, "TAG_STATE_BGM_START", 15000},
        {convertSe, "BGM00053_EV_21_ED_ARRANGE01_C", 15083},
        {convertSe, "TAG_STATE_SE_START", 20000},
        {convertSe, "STATE_SE_00_ENV_FOREST01", 20001},
        {convertFmSky, "FM_SKY_MORNING_CLEAR", 0},
        {convertFmSky, "FM_SKY_DAY_CLEAR", 6},
        {convertFmSky, "FM_SKY_NIGHT_RAIN", 20},
        {convertFmSky, "FM_SKY_MIDNIGHT_MIST", 29},
        {convertEventFlag, "EVENT_FLAG_CLEAR_FLAG", 1},
        {convertEventFlag, "EVENT_FLAG_EMPTY_150", 150},
        {convertFieldArea, "FIELDAREA_YOBI50", 50},
        {convertNormalQuestSpontaneous, "NORMAL_QUEST_SPONTANEOUS_255", 255},
        {convertNormalQuestOnlyTalk, "NORMAL_QUEST_ONLY_TALK_256", 256},
        {convertNormalQuestBattle, "NORMAL_QUEST_BATTLE_QN01_190", 0},
        {convertNormalQuestBattle, "NORMAL_QUEST_BATTLE_003", 3},
        {convertItemEvEff, "ITEM_EV_EFF_DUMMY_1", 0},
        {convertItemEvEff, "ITEM_EV_EFF_DUMMY_454", 453},
        {convertRuin, "RUIN_006", 5},
        {convertItem, "ITEM_MAT_LIQUID_001", 0},
        {convertItem, "ITEM_TREASURE_NONE", 1122},
        {convertItemEff, "ITEM_EFF_EFFECT_NONE", 2401},
        {convertItemPotential, "ITEM_POTENTIAL_NONE_POTENTIAL", 340},
        {convertAct, "ACT_WMEV_MANAGE ", 300},
        {convertAtt, "ATT_A_BLESS", 7},
        {convertAtt, "ATT_D_RESIST_ELEMENT_NOEFFECT", 8},
        {convertAtt, "ATT_D_RESIST_SICK_WEAK", 31},
        {convertActHitCheck, "ACT_HIT_CHECK_EACH", 2},
        {convertBoardQuestBattle, "BOARD_QUEST_BATTLE_031", 31},
        {convertBoardQuestBattle, "BOARD_QUEST_BATTLE_032", -1},
        {convertShop, "SHOP_MATERIAL_NPC_07", 7},
        {convertShop, "SHOP_CRAFTER_NPC_01", 8},
        {convertShop, "SHOP_PHANTOM_06", 17},
        {convertShop, "SHOP_QUEST_01", 18},
        {convertPatch, "PATCH_001_05", 4},
        {convertPatch, "PATCH_DUMMY_005", 5},
        {convertPatch, "PATCH_DUMMY_022", 22},
        {convertDropEff, "DROP_EFF_MATERIAL_BOOST_14", 15},
        {convertRuinCrystal, "RUIN_CRYSTAL_YOBI_007", 6},
        {convertRuinPiece, "RUIN_PIECE_YOBI_200", 199},
        {convertParty, "PARTY_RESERVE_2", 9},
        {convertDlc, "DLC_ADDPARTY00000000", 1},
        {convertTimeZone, "TIME_ZONE_MIDNIGHT", 4},
        {convertWeather, "WEATHER_MIST", 5},
        {convertSkillOpenCondAlchemyTree, "SKILL_OPEN_COND_ALCHEMY_TREE_COND_050", 49},
        {convertFieldMapGimmickGroupNumber, "FIELDMAP_GIMMICK_GROUP_NUMBER_151", 151},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.tag), c.index) << c.tag;
}

TEST(TagLookups, ExactMatchOnly) {
    EXPECT_EQ(convertEvent("event_aa01_010"), -1);
    EXPECT_EQ(convertEvent("EVENT_AA01_010 "), -1);
    EXPECT_EQ(convertEvent("EVENT_AA01_01"), -1);
    EXPECT_EQ(convertAct("ACT_WMEV_MANAGE"), -1);
    // The numbered encounter groups keep their blank filling to 59 characters.
    const char* first = lists::EncountGroupNum.names[0];
    EXPECT_EQ(std::string(first).size(), 59u);
    EXPECT_EQ(convertEncountGroupNum(first), 0);
    EXPECT_EQ(convertEncountGroupNum("ENCOUNT_GROUP_NUM_DUMMY_4"), -1);
    std::string last = "ENCOUNT_GROUP_NUM_FOREST_RUINS_03_LIBRARY_01_541";
    last.resize(59, ' ');
    EXPECT_EQ(lists::EncountGroupNum.names[537], last);
}

TEST(TagLookups, NullAndEmptyTags) {
    ConvertTagNameCaptureDiag diag;
    for (auto lookup :
         {convertEvent, convertSe, convertItem, convertParam, convertPartyParam, convertAutoRecog}) {
        EXPECT_EQ(lookup(nullptr), -1);
        EXPECT_EQ(lookup(""), -1);
    }
    EXPECT_EQ(convertShopRnd(nullptr), 0xFFFF);
    EXPECT_EQ(convertShopRnd(""), 0xFFFF);
    EXPECT_TRUE(diag.text().empty());
}

TEST(TagLookups, ValueTablesAndSixteenBitResult) {
    EXPECT_EQ(convertPartyParam("PARTY_PARAM_MHP"), 2);
    EXPECT_EQ(convertPartyParam("PARTY_PARAM_SPD_UP"), 37);
    EXPECT_EQ(convertPartyParam("PARTY_PARAM_LUCK"), -1);
    EXPECT_EQ(convertParam("PARAM_SPD"), 4);
    EXPECT_EQ(convertParam("PARAM_HP"), 0);
    EXPECT_EQ(convertShopRnd("SHOP_00_RND_QUEST_01_20"), 501);
    EXPECT_EQ(convertShopRnd("SHOP_00_RND_NOWHERE"), 65535);
}

TEST(TagLookups, ReverseLookups) {
    EXPECT_STREQ(getFieldMapTagName(352), "FIELDMAP_S00_COMMON_MODEL");
    EXPECT_STREQ(getFieldMapTagName(353), "FIELDMAP_NONE");
    EXPECT_STREQ(getFieldMapTagName(-1), "FIELDMAP_NONE");
    EXPECT_EQ(convertFieldMap(getFieldMapTagName(17)), 17);
    EXPECT_STREQ(getTimeZoneTagName(0), "TIME_ZONE_MORNING");
    EXPECT_STREQ(getTimeZoneTagName(4), "TIME_ZONE_MIDNIGHT");
    EXPECT_STREQ(getTimeZoneTagName(5), "TIME_ZONE_NONE");
    EXPECT_STREQ(getTimeZoneTagName(-7), "TIME_ZONE_NONE");
}

TEST(TagAutoRecog, NumbersFollowAtoi) {
    ConvertTagNameCaptureDiag diag;
    EXPECT_EQ(convertAutoRecog("0"), 0);
    EXPECT_EQ(convertAutoRecog("-1"), -1);
    EXPECT_EQ(convertAutoRecog("42abc"), 42);
    EXPECT_EQ(convertAutoRecog("-"), 0);
    EXPECT_EQ(convertAutoRecog("123456"), 123456);
    EXPECT_TRUE(diag.text().empty());
}

TEST(TagAutoRecog, FamiliesByLeadingPart) {
    ConvertTagNameCaptureDiag diag;
    EXPECT_EQ(convertAutoRecog("ITEM_CATEGORY_LIQUID"), convertItemCategory("ITEM_CATEGORY_LIQUID"));
    EXPECT_EQ(convertAutoRecog("ITEM_KIND_MATERIAL"), 0);  // item kinds, not items
    EXPECT_EQ(convertAutoRecog("ITEM_TREASURE_NONE"), 1122);
    EXPECT_EQ(convertAutoRecog("ACT_HIT_CHECK_EACH"), 2);
    EXPECT_EQ(convertAutoRecog("ACT_LIST_HEAL_HPMP"), 0);
    EXPECT_EQ(convertAutoRecog("ACT_DAMAGE_HP"), 0);
    EXPECT_EQ(convertAutoRecog("PARTY_PARAM_ATK"), 4);
    EXPECT_EQ(convertAutoRecog("EVENT_FLAG_CLEAR_FLAG"), 1);
    EXPECT_EQ(convertAutoRecog("EVENT_MM01_097"), 2078);
    EXPECT_EQ(convertAutoRecog("FM_SKY_NIGHT_RAIN"), 20);
    EXPECT_EQ(convertAutoRecog("FIELDMAP_S00_COMMON_MODEL"), 352);
    EXPECT_EQ(convertAutoRecog("FIELDMAP_GIMMICK_GROUP_NUMBER_5"), 5);
    EXPECT_EQ(convertAutoRecog("SKILL_TARGET_ALL"), 5);
    EXPECT_EQ(convertAutoRecog("SHOP_QUEST_01"), 18);
    // Prefixes whose family names start otherwise: -1 without a message.
    EXPECT_EQ(convertAutoRecog("SOUND_SE_BAL_001_HIT01"), -1);
    EXPECT_EQ(convertAutoRecog("RESIDENT_X"), -1);
    EXPECT_EQ(convertAutoRecog("CHARACTER_X"), -1);
    EXPECT_EQ(convertAutoRecog("BTL_ST_GROUP_ATK"), -1);
    EXPECT_EQ(convertAutoRecog("ITEM_RECIPE_ITEM_MIX_BAKU_UNI"), -1);
    EXPECT_TRUE(diag.text().empty());
}

TEST(TagAutoRecog, UnrecognisedTagsAreReported) {
    for (const char* tag : {"SE_BAL_001_HIT01", "STR_TITLE", "+1", " EVENT_AA01_010", "event_aa01_010"}) {
        ConvertTagNameCaptureDiag diag;
        EXPECT_EQ(convertAutoRecog(tag), -1) << tag;
        EXPECT_NE(diag.text().find("SUPER ASSERTION -> "), std::string::npos) << tag;
        EXPECT_NE(diag.text().find("convertTagName::convertAutoRecog"), std::string::npos);
        EXPECT_NE(diag.text().find(std::string("判定できないTagTypeがきました。") + tag), std::string::npos);
    }
    EXPECT_EQ(convertSe("SE_BAL_001_HIT01"), 0);
}

}  // namespace
