// The written script constants that mirror a tag list agree with the list,
// and the walked lists hold the names scripts use at their positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/tags/TagLists.h"
#include "game/script/ScriptConstantTable.h"

namespace {

using Lookup = std::int32_t (*)(const char*);

Lookup lookupOf(const char* name) {
    struct Prefix {
        const char* prefix;
        Lookup lookup;
    } prefixes[] = {
        {"TIME_ZONE_", &convertTagName::convertTimeZone},
        {"MOTION_", &convertTagName::convertCharaMotion},
        {"CHARA_PARTS_MODEL_", &convertTagName::convertCharaPartsModel},
        {"EMOTION_ICON_", &convertTagName::convertEmotionIcon},
        {"BGM", &convertTagName::convertSe},
    };
    for (const Prefix& p : prefixes)
        if (std::strncmp(name, p.prefix, std::strlen(p.prefix)) == 0) return p.lookup;
    return nullptr;
}

TEST(ScriptConstantTags, MirroredConstantsEqualTheirTagLookupsButSixMotions) {
    const std::string six[] = {"MOTION_F_WAIT", "MOTION_WALK", "MOTION_RUN",
                               "MOTION_TALK", "MOTION_JUMP", "MOTION_F_ITEM"};
    int mirrored = 0;
    int differing = 0;
    for (int f = 0; f < nspSQ::kScriptConstantFamilyCount; ++f) {
        const nspSQ::ScriptConstantFamily& family = nspSQ::kScriptConstantFamilies[f];
        for (unsigned i = 0; i < family.count; ++i) {
            const nspSQ::ScriptConstant& c = family.constants[i];
            const Lookup lookup = lookupOf(c.name);
            if (!lookup) continue;
            ++mirrored;
            const bool exception = std::find(std::begin(six), std::end(six), c.name) != std::end(six);
            if (exception) {
                ++differing;
                EXPECT_NE(lookup(c.name), c.value) << c.name;
            } else {
                EXPECT_EQ(lookup(c.name), c.value) << c.name;
            }
        }
    }
    EXPECT_EQ(differing, 6);
    EXPECT_GT(mirrored, 150);

    // The six keep their list names at other places.
    const std::pair<const char*, int> positions[] = {{"MOTION_F_WAIT", 47},      {"MOTION_WALK", 49},
                                                     {"MOTION_RUN", 52},         {"MOTION_TALK_START", 55},
                                                     {"MOTION_JUMP_LOOP", 64},   {"MOTION_F_ITEM_LOOP", 70}};
    for (const auto& [name, position] : positions) EXPECT_EQ(convertTagName::convertCharaMotion(name), position);
}

TEST(ScriptConstantTags, WalkedListsHoldTheNamedPositions) {
    const std::pair<const char*, int> chara[] = {
        {"CHARA_ANIMAL", 14},          {"CHARA_WUBB_00", 15},           {"CHARA_WUBB_09", 24},
        {"CHARA_WEASEL_00", 25},       {"CHARA_RAT_EV_B", 161},         {"CHARA_MOB_RESERVE_28", 162},
        {"CHARA_NPC00A_00", 206},      {"CHARA_NPC77A_00", 290},        {"CHARA_ZAKO_29", 344},
        {"CHARA_PC20_WEP_01", 365},    {"CHARA_INDEX_DUMMY_POS_000", 420},
        {"CHARA_INDEX_DUMMY_POS_059", 479}, {"CHARA_M_PLAYER", 513},   {"CHARA_FM_C01_TREASURE_S", 575},
        {"CHARA_Q47_H_STAND_01", 886}, {"CHARA_FM_NPC_DUMMY", 916},     {"CHARA_WUBB_FEEDING_12", 953},
        {"CHARA_SPIRIT_EV", 963},      {"CHARA_FM_C01_TREASURE_S_GROUP_02", 964},
        {"CHARA_WUBB_FEEDING_13", 1506}, {"CHARA_APC13A", 1571},        {"CHARA_NPC63C_00", 1585},
        {"CHARA_EV_OBJ_37_DINNER_03", 1598},
    };
    for (const auto& [name, position] : chara) EXPECT_EQ(convertTagName::convertChara(name), position) << name;
    EXPECT_EQ(convertTagName::convertChara("CHARA_INDEX_DUMMY_POS_060"), -1);

    // 964..1234 and 1235..1505 repeat 575..845 with their group suffix.
    const auto& list = convertTagName::lists::Chara;
    for (int i = 0; i <= 845 - 575; ++i) {
        const std::string base = list.names[575 + i];
        ASSERT_EQ(list.names[964 + i], base + "_GROUP_02") << i;
        ASSERT_EQ(list.names[1235 + i], base + "_GROUP_03") << i;
    }

    const std::pair<const char*, int> se[] = {
        {"SE_BAL_001_HIT01", 0},    {"SE_BCH_001_DOVI01", 120},         {"SE_BCH_163_WEASEL_AV_DAMAGE", 283},
        {"SE_SYS_001_CLICK", 1610}, {"BGM00055_SY_03_RECIPE01", 5058},
    };
    for (const auto& [name, position] : se) EXPECT_EQ(convertTagName::convertSe(name), position) << name;
    EXPECT_EQ(convertTagName::convertEmotionIcon("EMOTION_ICON_QUEST_APPEAR"), 7);
    EXPECT_EQ(convertTagName::convertCharaPartsModel("CHARA_PARTS_MODEL_PC25_NOT_RING"), 19);
}

}  // namespace
