#include <cstring>
#include <vector>

#include "ItemTestFixture.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"

namespace {

using itemtest::ItemTest;

constexpr int kMaterial = 0, kBomb = 1, kWeapon = 2, kExpendable = 3;

class ItemUnitTest : public ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        tables.table[ItemXml::kSlotItemData][kMaterial] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"lv", "3"}};
        tables.table[ItemXml::kSlotItemData][kBomb] = {
            {"kindTag", "ITEM_KIND_ATTACK"}, {"lv", "5"}, {"cat_0", "ITEM_CATEGORY_BOMB"}};
        tables.table[ItemXml::kSlotItemData][kWeapon] = {
            {"kindTag", "ITEM_KIND_WEAPON"}, {"useTag", "ITEM_USE_EQUIP"}, {"atk", "20"}, {"lv", "10"}};
        tables.table[ItemXml::kSlotItemData][kExpendable] = {{"kindTag", "ITEM_KIND_EXPENDABLE"}};
        // Item 1 starts with effects {none, 7, none} and trait 4.
        tables.table[ItemXml::kSlotStatus][kBomb] = {{"eff_0", "ITEM_EFF_EFFECT_NONE"},
                                                     {"eff_1", "ITEM_EFF_GEN_0007"},
                                                     {"eff_2", "ITEM_EFF_EFFECT_NONE"},
                                                     {"pot_0", "ITEM_POTENTIAL_GEN_004"}};
        tables.table[ItemXml::kSlotPotential][4] = {{"grade", "40"}};
        tables.table[ItemXml::kSlotPotential][5] = {{"grade", "10"}, {"max_level", "10"}};
        tables.table[ItemXml::kSlotUse] = {{{"ItemTag", "ITEM_GEN_0001"}, {"CCCost", "5"}}};
        // Effect 8 lowers the core-charge cost by 10, effect 9 raises it by 200.
        tables.table[ItemXml::kSlotEffect][8] = {
            {"actTag_0", "ACT_CORE_CHARGE_DOWN"}, {"min_1_0", "10"}, {"max_1_0", "10"}};
        tables.table[ItemXml::kSlotEffect][9] = {
            {"actTag_0", "ACT_ITEM_CHANGE_CC"}, {"min_1_0", "200"}, {"max_1_0", "200"}};
    }
};

// The stored record is a file format: every field at its offset, little-endian.
TEST_F(ItemUnitTest, RecordImageMatchesTheStoredLayout) {
    ItemUnit u;
    u.setID(0x1234);
    u.setNum(3);
    u.setIsNew(true);
    u.setIsLockedPotential(1, true);
    u.changeItemTag(0x0102);
    u.setQuality(500, true);
    u.setLevel(7);
    u.setBaseLevel(-2);
    u.setBonusCCCost(-1);
    u.setBonusElementValue(5);
    u.setPotentialDirect(0, 12, 4);
    u.setPotentialDirect(2, 300, 9);
    u.setEff(0, 0x0203, false);
    u.setEvEff(0x0A0B);
    u.m_weapon.param[2] = 0x0506;
    u.m_weapon.forgeLevel = 22;
    u.m_mixField.elementValue[0] = -3;
    u.m_mixField.setOpenFlag(1, true);
    u.m_mixField.setPutFlag(31, true);
    ASSERT_TRUE(u.m_mixField.addEssence(7, 4));

    std::uint8_t expected[100] = {
        0x34, 0x12, 0x03, 0x11, 0x02, 0x01, 0xF4, 0x01, 0xF4, 0x01, 0x07, 0xFE, 0xFF, 0x05,  // 0x00
        0x01, 0x01, 0x01, 0x00,                                                              // 0x0E
        0x0C, 0x00, 0x55, 0x01, 0x2C, 0x01,                                                  // 0x12
        0x03, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0B, 0x0A, 0x00, 0x00,              // 0x18
        0x00, 0x00, 0x00, 0x00, 0x06, 0x05, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00,              // 0x24
        0xFD};                                                                               // 0x30
    const std::uint8_t tail[] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,             // open, put
                                 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,             // essence rings
                                 0x07, 0x00, 0x00, 0x00};                                    // essence kinds
    std::memcpy(expected + 0x50, tail, sizeof tail);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bytes[i], expected[i]) << "offset " << i;
}

TEST_F(ItemUnitTest, ClearedRecordAndCopiesAreWholeValues) {
    ItemUnit u;
    EXPECT_EQ(u.getID(), -1);
    EXPECT_EQ(u.getItemTag(), -1);
    EXPECT_EQ(u.getNum(), 0);
    EXPECT_EQ(u.getLevel(), 1);
    EXPECT_EQ(u.getBaseLevel(), -1);
    EXPECT_EQ(u.getPotentialTag(0, false), -1);
    EXPECT_EQ(u.m_potentialTag[2], 341);
    EXPECT_EQ(u.getEff(0), -1);
    EXPECT_EQ(u.m_mixField.essenceRing[3], 0xFFFF);
    EXPECT_EQ(u.m_mixField.essenceKind[3], 0);
    EXPECT_EQ(u.m_reserved0, 0);
    ItemUnit copy;
    std::memcpy(static_cast<void*>(&copy), &u, sizeof u);
    EXPECT_EQ(std::memcmp(&copy, &u, sizeof u), 0);
}

TEST_F(ItemUnitTest, SetItemTagFillsFromTheTables) {
    ASSERT_TRUE(load());
    const ItemUnit bomb(kBomb);
    EXPECT_EQ(bomb.getNum(), 1);
    EXPECT_EQ(bomb.getQuality(), 50);
    EXPECT_EQ(bomb.getLevel(), 5);
    EXPECT_EQ(bomb.getBaseLevel(), 5);
    // Effects named "none" leave their slot empty.
    EXPECT_EQ(bomb.getEff(0), -1);
    EXPECT_EQ(bomb.getEff(1), 7);
    EXPECT_EQ(bomb.getEff(2), -1);
    EXPECT_EQ(bomb.getEff(3), -1);
    EXPECT_EQ(bomb.getPotentialTag(0, false), 4);

    ItemUnit expendable(kExpendable);
    EXPECT_EQ(expendable.getQuality(), -1);
    expendable.setQuality(500, true);
    EXPECT_EQ(expendable.getQuality(), -1);
    EXPECT_EQ(expendable.getBaseQuality(), -1);

    ItemUnit material(kMaterial);
    EXPECT_EQ(material.getQuality(), 50);
    capture.clear();
    material.setQuality(1200, false);
    EXPECT_EQ(material.getQuality(), 999);
    material.setQuality(-5, true);
    EXPECT_EQ(material.getQuality(), 0);
    EXPECT_EQ(material.getBaseQuality(), 0);
    EXPECT_EQ(count("WARNING"), 2);
}

TEST_F(ItemUnitTest, OwnEffectSlots) {
    ItemUnit u;
    u.m_effTag[1] = 7;
    // The first empty slot ends the scan, so the copy in slot 1 is not seen.
    EXPECT_TRUE(u.setEff(7));
    EXPECT_EQ(u.getEff(0), 7);
    EXPECT_FALSE(u.setEff(7));
    EXPECT_EQ(u.getEff(2), -1);

    ItemUnit e;
    e.m_effTag[1] = 7;
    EXPECT_TRUE(e.setEff(2401));
    EXPECT_EQ(e.getEff(0), -1);
    for (int i = 0; i < 4; ++i) e.m_effTag[i] = std::int16_t(10 + i);
    EXPECT_FALSE(e.setEff(99));
    EXPECT_EQ(e.getEff(3), 13);
    capture.clear();
    EXPECT_EQ(e.getEff(7), -1);
    EXPECT_EQ(count("ASSERTION"), 1);
}

TEST_F(ItemUnitTest, LockedPotentialsAreInvisibleButCounted) {
    ASSERT_TRUE(load());
    ItemUnit u(kMaterial);
    u.setQuality(0, true);
    u.setPotentialDirect(0, 4, 1);
    const std::int32_t unlocked = u.getCalcGradPoint();
    EXPECT_EQ(unlocked, 41);  // grade 40 + quality term 1
    u.setIsLockedPotential(0, true);
    EXPECT_EQ(u.getPotentialTag(0, true), -1);
    EXPECT_EQ(u.getPotentialTag(0, false), 4);
    EXPECT_EQ(u.countPotential(), 1);
    EXPECT_FALSE(u.hasPotential(4, true));
    EXPECT_EQ(u.getCalcGradPoint(), 1);
    // A locked trait is never overwritten: adding goes past it.
    EXPECT_TRUE(u.addPotential(5, 3));
    EXPECT_EQ(u.getPotentialTag(0, false), 4);
    EXPECT_EQ(u.getPotentialTag(1, false), 5);
    EXPECT_EQ(UserDataKnowledge::potentialLevel(5), 10);
    EXPECT_FALSE(u.addPotential(5, 3));
    EXPECT_TRUE(u.addPotentialDirect(6, 1));
    EXPECT_FALSE(u.addPotentialDirect(7, 1));
    EXPECT_EQ(u.getPotentialTag(0, false), 4);
}

TEST_F(ItemUnitTest, PotentialLevelIsBoundedByTheTraitsMaximum) {
    ASSERT_TRUE(load());
    ItemUnit u;
    struct Case {
        std::int32_t tag, level, stored;
    } cases[] = {{5, 30, 10}, {5, 0, 1}, {5, 4, 4}, {4, 8, 1}, {200, 8, 1}, {9999, 8, 1}};
    for (const Case& c : cases) {
        u.setPotentialDirect(1, c.tag, c.level);
        EXPECT_EQ(u.m_potentialTag[1], std::int16_t(c.tag)) << c.tag;
        EXPECT_EQ(u.m_potentialLevel[1], c.stored) << c.tag << " " << c.level;
    }
    u.setPotentialDirect(1, -1, 5);
    EXPECT_EQ(u.m_potentialTag[1], 341);
    EXPECT_EQ(u.m_potentialLevel[1], 1);
}

TEST_F(ItemUnitTest, GradePointsAndRanks) {
    ASSERT_TRUE(load());
    ItemUnit u(kMaterial);
    u.setQuality(0, true);
    EXPECT_EQ(u.getCalcGradPoint(), 1);
    EXPECT_EQ(u.getGradeRank(), 0);
    u.setQuality(999, true);
    EXPECT_EQ(u.getCalcGradPoint(), 200);
    EXPECT_EQ(u.getGradeRank(), 3);
    const std::int32_t ranks[][2] = {{45, 0}, {46, 1}, {116, 2}, {117, 3}, {250, 4}, {251, 5}, {400, 5}};
    for (const auto& r : ranks) EXPECT_EQ(calcItemRank(r[0]), r[1]) << r[0];
}

TEST_F(ItemUnitTest, CoreChargeCostIsClamped) {
    ASSERT_TRUE(load());
    ItemUnit bomb(kBomb);
    bomb.clearEff(true);
    bomb.clearPotential();
    EXPECT_EQ(bomb.calcCCCost(), 5);
    bomb.setEff(0, 8, false);
    EXPECT_EQ(bomb.calcCCCost(), 1);
    bomb.setEff(0, 9, false);
    EXPECT_EQ(bomb.calcCCCost(), 99);
    EXPECT_EQ(ItemUnit(kMaterial).calcCCCost(), 0);  // no use data
}

TEST_F(ItemUnitTest, EmptyUnitListsTwoEmptyEffectRecords) {
    ASSERT_TRUE(load());
    std::vector<EffectValueRecord> list;
    ItemUnit().listupEffData(list, 0);
    ASSERT_EQ(list.size(), 2u);
    for (const EffectValueRecord& r : list) {
        EXPECT_EQ(r.act, -1);
        EXPECT_EQ(r.att, -1);
        EXPECT_EQ(r.baseAtt, -1);
        EXPECT_EQ(r.range1[0], 0);
    }
}

TEST_F(ItemUnitTest, EquipmentParameterAddsBaseAndBonus) {
    ASSERT_TRUE(load());
    ItemUnit w(kWeapon);
    w.getWeaponData().param[2] = 7;
    EXPECT_EQ(w.getEquipParam(2, 100), 27);
    EXPECT_EQ(w.getEquipParam(31, 100), 0);
    EXPECT_EQ(ItemUnit(kMaterial).getBonusParam(2), 0);
}

TEST_F(ItemUnitTest, AttackAttributes) {
    tables.table[ItemXml::kSlotEffect][10] = {{"baseAttTag", "ATT_A_FIRE"}, {"attTag_1", "ATT_A_ICE"}};
    tables.table[ItemXml::kSlotEffect][11] = {{"baseAttTag", "ATT_A_PHY"}};
    tables.table[ItemXml::kSlotPotential][6] = {{"subTag_0", "ITEM_SUB_BTL_ADD_USEEFFECT"},
                                                {"min_0", "ITEM_EFF_GEN_0011"}};
    tables.table[ItemXml::kSlotPotential][7] = {{"subTag_1", "ITEM_SUB_CHANGE_ATT_BLESSING"}};
    ASSERT_TRUE(load());
    ItemUnit u(kMaterial);
    u.setEff(0, 10, false);
    u.setPotentialDirect(0, 6, 1);
    std::vector<std::int32_t> atts;
    u.getAttAList(atts);
    EXPECT_EQ(atts, (std::vector<std::int32_t>{2, 3, 0}));
    u.setPotentialDirect(1, 7, 1);
    atts.clear();
    u.getAttAList(atts);
    EXPECT_EQ(atts, (std::vector<std::int32_t>{7}));
}

TEST_F(ItemUnitTest, DefenceAttributesFromEffectsAndGrantedEffects) {
    // Effect 12: phy halved, fire two ranks up. Effect 13: phy halved again,
    // fire one rank down.
    tables.table[ItemXml::kSlotEffect][12] = {{"actTag_0", "ACT_DEPTH_UP_ON_BAD_STATUS"},
                                              {"attTag_0", "ATT_D_RESIST_PHY_HALF"},
                                              {"actTag_1", "ACT_POSITIVE_HEAL"},
                                              {"attTag_1", "ATT_A_FIRE"},
                                              {"min_1_1", "2"},
                                              {"max_1_1", "2"}};
    tables.table[ItemXml::kSlotEffect][13] = {{"actTag_0", "ACT_DEPTH_UP_ON_BAD_STATUS"},
                                              {"attTag_0", "ATT_D_RESIST_PHY_HALF"},
                                              {"actTag_1", "ACT_POSITIVE_HEAL"},
                                              {"attTag_1", "ATT_A_FIRE"},
                                              {"min_1_1", "-1"},
                                              {"max_1_1", "-1"}};
    tables.table[ItemXml::kSlotPotential][8] = {{"subTag_0", "ITEM_SUB_BTL_ADD_USEEFFECT"},
                                               {"min_0", "ITEM_EFF_GEN_0013"}};
    ASSERT_TRUE(load());
    ItemUnit u(kMaterial);
    std::vector<std::uint32_t> list;
    u.getAttDList(list);
    EXPECT_TRUE(list.empty());

    u.setEff(0, 12, false);
    u.getAttDList(list);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{12, 17}));  // phy half, fire nullified
    list.clear();
    u.setPotentialDirect(0, 8, 1);
    u.getAttDList(list);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{11, 18}));  // phy nullified, fire half
    // A locked trait grants nothing.
    list.clear();
    u.setIsLockedPotential(0, true);
    u.getAttDList(list);
    EXPECT_EQ(list, (std::vector<std::uint32_t>{12, 17}));
    // The list is merged into, not replaced.
    list = {19};  // fire doubled
    u.setIsLockedPotential(0, false);
    u.setEff(0, 13, false);
    u.getAttDList(list);
    // Effect 13 twice (own and granted): phy halved twice, fire stays doubled.
    EXPECT_EQ(list, (std::vector<std::uint32_t>{19, 11}));
}

TEST_F(ItemUnitTest, OnlyMarkedActsGrowWithQuality) {
    tables.table[ItemXml::kSlotEffect][14] = {{"actTag_0", "ACT_DAMAGE_HP"},
                                              {"min_1_0", "100"},
                                              {"max_1_0", "200"},
                                              {"min_2_0", "100"},
                                              {"max_2_0", "100"},
                                              {"actTag_1", "ACT_ABSOLUTE_DEATH"},
                                              {"min_1_1", "100"},
                                              {"max_1_1", "100"}};
    ASSERT_TRUE(load());
    struct Case {
        std::int32_t quality;
        std::int32_t low, high;
    };
    // s = q / 8; v becomes trunc((s + 100) * v / 100 + s).
    const Case cases[] = {{0, 100, 200}, {80, 120, 230}, {999, 349, 574}};
    for (const Case& c : cases) {
        ItemUnit u(kMaterial);
        u.setQuality(c.quality, true);
        u.setEff(0, 14, false);
        std::vector<EffectValueRecord> list;
        u.listupEffData(list, 0);
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[0].range1[0], c.low) << c.quality;
        EXPECT_EQ(list[0].range1[1], c.high) << c.quality;
        EXPECT_EQ(list[0].range2[0], 100);  // the second range never grows
        EXPECT_EQ(list[1].range1[0], 100);  // unmarked act
    }
    EXPECT_TRUE(ItemList::isQualityScaledAct(0, 0, 50.0f));
    EXPECT_TRUE(ItemList::isQualityScaledAct(272, 0, 0.0f));
    EXPECT_FALSE(ItemList::isQualityScaledAct(0, 1, 50.0f));
    EXPECT_FALSE(ItemList::isQualityScaledAct(0, 0, -1.0f));
    EXPECT_FALSE(ItemList::isQualityScaledAct(1, 0, 50.0f));
    EXPECT_FALSE(Act::isActProperty(547, 0));
    EXPECT_FALSE(Act::isActProperty(0, 20));
}

namespace knownlog {
std::vector<std::int32_t> items;
void record(std::int32_t item) { items.push_back(item); }
}  // namespace knownlog

TEST_F(ItemUnitTest, KnowledgeAtTheKnownLevelUnlocksWhatFollows) {
    // Book 2 is item 3 and names items 0 and 2; its other entries are empty.
    tables.table[ItemXml::kSlotBook][2] = {
        {"bookTag", "ITEM_GEN_0003"}, {"itemTag_0", "ITEM_GEN_0000"}, {"itemTag_3", "ITEM_GEN_0002"}};
    ASSERT_TRUE(load());
    knownlog::items.clear();
    UserDataKnowledge::setItemKnownListener(&knownlog::record);

    // Seen, not known: nothing follows.
    UserDataKnowledge::setItemUnitKnowledge(ItemUnit(kMaterial), 1);
    UserDataKnowledge::setBookKnowledge(2, 2);
    EXPECT_EQ(UserDataKnowledge::itemLevel(kWeapon), 0);
    EXPECT_TRUE(knownlog::items.empty());

    // Reading the book makes its items seen, never lowering a known one.
    UserDataKnowledge::setItemKnowledge(kMaterial, 5);
    knownlog::items.clear();
    EXPECT_TRUE(UserDataKnowledge::setBookKnowledge(2, 3));
    EXPECT_EQ(UserDataKnowledge::itemLevel(kMaterial), 5);
    EXPECT_EQ(UserDataKnowledge::itemLevel(kWeapon), 1);
    EXPECT_EQ(UserDataKnowledge::itemLevel(kBomb), 0);
    EXPECT_FALSE(UserDataKnowledge::setBookKnowledge(2, 3));  // already read

    // Knowing a unit tells the achievement side once per rise.
    UserDataKnowledge::setItemUnitKnowledge(ItemUnit(kBomb), 3);
    UserDataKnowledge::setItemUnitKnowledge(ItemUnit(kBomb), 3);
    UserDataKnowledge::setItemUnitKnowledge(ItemUnit(kBomb), 10);
    EXPECT_EQ(knownlog::items, (std::vector<std::int32_t>{kBomb, kBomb}));
    UserDataKnowledge::setItemKnownListener(nullptr);
}

// Units come from save files: every index they carry may be anything.
TEST_F(ItemUnitTest, GarbageIndicesFromSaveDataAreRefusedNotFollowed) {
    ASSERT_TRUE(load());
    ItemUnit u(kBomb);
    const std::int16_t tags[] = {-7, 907, 908, 5000, 32767, -32768};
    for (std::int16_t tag : tags) {
        SCOPED_TRACE(tag);
        u.m_itemTag = tag;
        u.m_effTag[0] = std::int16_t(tag);
        u.m_effTag[3] = 3000;
        u.m_evEffTag = tag;
        u.m_potentialTag[0] = tag;
        u.m_potentialTag[1] = 999;
        u.m_potentialLevel[0] = 255;
        u.m_level = -128;
        u.m_mixField.essenceRing[0] = 0x7777;
        u.m_mixField.essenceKind[0] = 200;
        std::vector<EffectValueRecord> list;
        u.listupEffData(list, 0);
        std::vector<std::int32_t> cats;
        u.listupCategory(cats, true);
        std::uint8_t elements[4] = {};
        u.getElementFlags(elements);
        std::int32_t kind, ring, range[3];
        EXPECT_FALSE(u.m_mixField.getEssence(0, kind, ring));
        u.getUseRange(range, 0);
        (void)u.getEff(4);
        (void)u.hasCategory(3);
        (void)u.getCalcGradPoint();
        (void)u.calcElementValue();
        (void)u.calcCCCost();
        (void)u.getPrice();
        (void)u.getDuplicateCost();
        (void)u.calcReductionValue();
        (void)u.calcEvolveLinkCost(true);
        (void)u.getEquipParam(2, 50);
        (void)u.calcPotentialParam(12, true);
        (void)u.getHitSe();
        (void)u.isMixItem();
        UserDataKnowledge::setItemUnitKnowledge(u, 10);
    }
}

TEST_F(ItemUnitTest, EssenceSlots) {
    ItemUnitMixFieldState s = ItemUnit().m_mixField;
    s.clearEssence();
    EXPECT_FALSE(s.hasEssence());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(s.addEssence(i, std::uint32_t(i + 1)));
    capture.clear();
    EXPECT_FALSE(s.addEssence(5, 6));   // all four used
    EXPECT_FALSE(s.addEssence(1, 30));  // rings 30 and 31 take no essence
    EXPECT_EQ(count("ASSERTION"), 2);
    std::int32_t kind, ring;
    EXPECT_TRUE(s.getEssence(2, kind, ring));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(ring, 3);
    EXPECT_FALSE(s.getEssence(4, kind, ring));
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(s.hasEssence());
}

}  // namespace
