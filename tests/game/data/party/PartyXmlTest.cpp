#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chara/Party.h"
#include "support/TableFixture.h"
#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/event/B3VariableIndex.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataParty.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"

namespace {

using itemwriter::Row;

class PartyXmlTest : public ::testing::Test {
protected:
    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
    std::vector<Row> files[PartyXml::kFileCount];

    void SetUp() override {
        PartyXml::deleteInstance();
        ItemXml::deleteInstance();
        UserDataItem::reset();
        files[0] = {{{"charaTag", "CHARA_ALCHEMIST"},
                     {"genderTag", "GENDER_FEMALE"},
                     {"alchemist", "1"},
                     {"partyRangeTag", "PARTY_RANGE_LONG"},
                     {"lv", "3"},
                     {"exp", "40"},
                     {"maxCC", "10"},
                     {"param00", "120"},
                     {"param01", "45"},
                     {"param09", "9"},
                     {"equip00", "ITEM_GEN_0002"},
                     {"att_00", "ATT_A_FIRE"},
                     {"att_02", "ATT_A_ICE"}},
                    {{"charaTag", "CHARA_KNIGHT"}},
                    {{"charaTag", "CHARA_HUNTER"}}};
        files[1] = {{{"param00", "7"}, {"param15", "8"}}};
        files[3] = {
            {{"charaTag", "CHARA_KNIGHT"}, {"skillTag", "SKILL_GEN_001"}, {"lv", "300"}, {"endLv", "255"}},
            {{"skillTag", "SKILL_GEN_002"}, {"original", "0"}, {"startEv", "EVENT_GEN_0005"}},
            {{"charaTag", "CHARA_MAGE"}, {"skillTag", "SKILL_GEN_003"}},  // no slot names the mage
            {{"skillTag", "SKILL_GEN_004"}},
            {{"charaTag", "NOT_A_CHARA"}, {"skillTag", "SKILL_GEN_005"}}};
        files[12] = {{{"party_tag", "PARTY_ALCHEMIST"}, {"core_elem_slot", "1"}, {"elem_fire", "1"}},
                     {{"party_tag", "PARTY_ALCHEMIST"},
                      {"core_elem_slot", "2"},
                      {"elem_fire", "3"},
                      {"elem_wind", "4"}}};
    }
    void TearDown() override {
        UserDataParty::reset();
        PartyXml::deleteInstance();
        ItemXml::deleteInstance();
    }
    void put(int i) {
        reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                   itemwriter::encode(itemwriter::xmlTable(files[i])));
    }
    bool load() {
        for (int i = 0; i < PartyXml::kFileCount; ++i) put(i);
        return PartyXml::getInstance()->loadAll();
    }
    int count(const std::string& text) const {
        const std::string all = capture.text();
        int n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
    PartyXml& xml() { return *PartyXml::getInstance(); }
};

TEST_F(PartyXmlTest, PartyDataAndDefaults) {
    ASSERT_TRUE(load());
    EXPECT_EQ(count("ASSERTION"), 0) << capture.text();
    const PartyData* a = xml().getPartyData(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->chara, 0);
    EXPECT_EQ(a->gender, 1);
    EXPECT_TRUE(a->alchemist);
    EXPECT_EQ(a->partyRange, 1);
    EXPECT_EQ(a->param[0], 120);
    EXPECT_EQ(a->spParam[0], 7);
    EXPECT_EQ(a->spParam[15], 8);
    EXPECT_EQ(a->equip[0], 2);
    EXPECT_EQ(a->equip[1], -1);
    std::vector<std::int32_t> atts = {99};
    PartyDataManager::getAttList(0, atts);
    EXPECT_EQ(atts, (std::vector<std::int32_t>{99, 2, 3}));
    EXPECT_EQ(xml().getPartyData(1)->spParam[0], -1);  // the sp file has one row
    const PartyData* reserve = xml().getPartyData(9);
    EXPECT_EQ(reserve->chara, -1);
    EXPECT_EQ(reserve->gender, 0);
    EXPECT_EQ(reserve->lv, -1);
    EXPECT_EQ(reserve->exp, 0);
    EXPECT_EQ(reserve->param[4], -1);
    EXPECT_EQ(reserve->maxCC, 0);
    EXPECT_EQ(reserve->att[0], 0);

    capture.clear();
    EXPECT_EQ(xml().getPartyData(10), nullptr);
    EXPECT_EQ(count("PartyXml::getPartyData"), 1);
    const PartyData* def = PartyDataManager::getPartyData(10);
    EXPECT_EQ(def->chara, -1);
    EXPECT_EQ(def->att[0], 0);
    EXPECT_EQ(PartyDataManager::getPartyCharaTag(-1), -1);
    EXPECT_STREQ(PartyDataManager::getPartyTagName(12), "MissingNumber");
    EXPECT_STREQ(PartyDataManager::getPartyTagName(7), "PARTY_RESERVE_0");
    EXPECT_EQ(PartyDataManager::getPartyTagFromChara(1), 1);
    EXPECT_EQ(PartyDataManager::getPartyTagFromChara(3), -1);
}

TEST_F(PartyXmlTest, SkillRowsTakeTheSlotOfTheRowAbove) {
    ASSERT_TRUE(load());
    ASSERT_EQ(xml().partySkill[1].size(), 2u);
    EXPECT_EQ(xml().partySkill[1][0].lv, 44);  // 300 keeps its low byte
    EXPECT_EQ(xml().partySkill[1][1].original, 0);
    // The mage has no slot: its row and the one after it are dropped; an
    // unknown tag keeps the carried slot (none).
    std::size_t total = 0;
    for (const auto& list : xml().partySkill) total += list.size();
    EXPECT_EQ(total, 2u);
    std::int32_t skill = -1, slot = -1;
    xml().findPartySkillByStartEvent(5, skill, slot);
    EXPECT_EQ(skill, 2);
    EXPECT_EQ(slot, 1);
}

TEST_F(PartyXmlTest, RowLimits) {
    for (int i = 0; i < 11; ++i)
        files[10].push_back({{"skill_tag", "SKILL_GEN_00" + std::to_string(i % 10)}});
    files[2].assign(101, Row{{"param000", "5"}});
    files[2][1] = {{"param000", "6"}, {"param509", "77"}};
    ASSERT_TRUE(load());
    EXPECT_EQ(count("PartyXml::parseCoreDriveData"), 1);
    EXPECT_EQ(count("PartyXml::parsePartyParam"), 1);
    EXPECT_EQ(xml().coreDrive.size(), 10u);
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 2, 2), 6);
    EXPECT_EQ(PartyDataManager::getBaseParam(9, 2, 7), 77);
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 0, 2), 0);
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 101, 2), 0);
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 1, 8), 0);
}

// No party character has a battle reaction: the lists that exist end at once.
TEST(PartyReactionList, NoSlotReacts) {
    const std::int32_t emptySlots[] = {0, 1, 10, 255, -1};
    for (std::int32_t slot : emptySlots) {
        const PartyReactionData* list = PartyDataManager::getReactionList(slot);
        ASSERT_NE(list, nullptr) << slot;
        EXPECT_EQ(list[0].value[0], -1) << slot;
    }
    for (std::int32_t slot = 2; slot <= 9; ++slot) EXPECT_EQ(PartyDataManager::getReactionList(slot), nullptr);
}

TEST_F(PartyXmlTest, ShortParamFileLeavesLaterLevelsUnset) {
    files[2].assign(50, Row{{"param000", "5"}});
    ASSERT_TRUE(load());
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 50, 2), 5);
    EXPECT_EQ(PartyDataManager::getBaseParam(0, 51, 2), -1);
}

TEST_F(PartyXmlTest, CoreCrystalLaterRowWinsAndMissingFileStops) {
    ASSERT_TRUE(load());
    EXPECT_EQ(xml().getCoreCrystalParam(0)->elemFire, 3);
    EXPECT_EQ(xml().getCoreCrystalParam(1)->coreElemSlot, 0);
    EXPECT_EQ(PartyDataManager::getCoreLevelData(0), nullptr);  // an empty file loads fine

    reader.remove(std::string("ROOT:") + PartyXml::kFiles[8] + ".e");
    files[3].clear();
    put(3);
    EXPECT_FALSE(xml().loadAll());
    EXPECT_TRUE(xml().partySkill[1].empty());              // reloaded before the failure
    EXPECT_EQ(xml().getCoreCrystalParam(0)->elemFire, 3);  // later steps did not run
}

TEST_F(PartyXmlTest, SkillFamilies) {
    files[3] = {{{"charaTag", "CHARA_ALCHEMIST"}, {"skillTag", "SKILL_GEN_001"}, {"next_index", "1"}},
                {{"skillTag", "SKILL_GEN_002"}, {"original", "0"}, {"next_index", "2"}, {"tactics_s", "2"}},
                {{"skillTag", "SKILL_GEN_003"}, {"original", "0"}, {"next_index", "-1"}},
                {{"skillTag", "SKILL_GEN_004"}, {"original", "0"}, {"next_index", "0"}}};
    ASSERT_TRUE(load());
    EXPECT_EQ(PartyDataManager::calcSkillLevel(0, 0), 0);
    EXPECT_EQ(PartyDataManager::calcSkillLevel(0, 1), 1);
    EXPECT_EQ(PartyDataManager::calcSkillLevel(0, 2), 2);
    capture.clear();
    EXPECT_EQ(PartyDataManager::calcSkillLevel(0, 3), 3);
    EXPECT_EQ(count("PartyDataManager::calcSkillLevel"), 1);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(PartyDataManager::getMaxLevelSkillIndex(0, n), 2) << n;
    EXPECT_EQ(PartyDataManager::getReplaceSkill(0, 2), 0);
    EXPECT_EQ(PartyDataManager::getReplaceSkill(0, 0), 0);
    EXPECT_EQ(PartyDataManager::getNextSkill(0, 2), 2);
    EXPECT_FALSE(PartyDataManager::isTacticsSkill(0, 1, 1));
    EXPECT_TRUE(PartyDataManager::isTacticsSkill(0, 1, 2));

    // A chain that loops back is cut by the step limit.
    files[3][2] = {{"skillTag", "SKILL_GEN_003"}, {"original", "0"}, {"next_index", "0"}};
    ASSERT_TRUE(load());
    capture.clear();
    EXPECT_EQ(PartyDataManager::getMaxLevelSkillIndex(0, 1), 1);
    EXPECT_EQ(count("PartyDataManager::getMaxLevelSkillIndex"), 1);
}

TEST_F(PartyXmlTest, ActionOrderListOutOfRangeIsUntouched) {
    files[6] = {{{"party_tag", "PARTY_KNIGHT"},
                 {"skill_no", "4"},
                 {"orderCondTag21", "ACTION_ORDER_COND_DATA_GEN_003"}}};
    ASSERT_TRUE(load());
    std::vector<const PartyActionOrderData*> list = {nullptr};
    PartyDataManager::getActionOrderDataList(11, list);
    EXPECT_EQ(list.size(), 1u);
    PartyDataManager::getActionOrderDataList(1, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->group[2].condition[1], 3);
    EXPECT_TRUE(PartyDataManager::isActionOrderSkill(1, 4));
    EXPECT_EQ(PartyDataManager::getActionOrderCondData(165), nullptr);
    EXPECT_NE(PartyDataManager::getActionOrderCondData(164), nullptr);
    EXPECT_EQ(PartyDataManager::getActionOrderCondData(-1), nullptr);
}

TEST_F(PartyXmlTest, SetPartyDataFillsTheMember) {
    ASSERT_TRUE(load());
    Party m;
    m.coreDrive = 4;
    m.param[50] = 9;
    const std::int32_t firstId = UserDataItem::nextItemUnitID();
    PartyDataManager::setPartyData(0, m);
    EXPECT_EQ(m.param[0], 120);  // present HP and MP start at the maxima
    EXPECT_EQ(m.param[1], 45);
    EXPECT_EQ(m.param[2], 120);
    EXPECT_EQ(m.param[11], 9);
    EXPECT_EQ(m.param[12], 7);
    EXPECT_EQ(m.param[27], 8);
    EXPECT_EQ(m.param[50], 0);
    EXPECT_EQ(m.exp, 40);
    EXPECT_EQ(m.equip[0].getItemTag(), 2);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(m.equip[k].getQuality(), 30) << k;
        EXPECT_EQ(m.equip[k].getBaseQuality(), 30) << k;
        EXPECT_EQ(m.equip[k].getID(), firstId + k) << k;
    }
    EXPECT_EQ(m.equip[1].getItemTag(), -1);
    EXPECT_EQ(m.equipQuality, 6);  // floor(4 x 30 x 0.05 + 0.5)
    EXPECT_EQ(m.coreElementSlot, 2);
    EXPECT_EQ(m.coreElementLevel[0], 3);
    EXPECT_EQ(m.coreElementLevel[3], 4);
    EXPECT_EQ(m.coreDrive, -1);
    EXPECT_EQ(m.coreElementTag[1], -1);

    Party untouched;
    untouched.exp = 5;
    capture.clear();
    PartyDataManager::setPartyData(10, untouched);
    EXPECT_EQ(untouched.exp, 5);
    EXPECT_EQ(count("PARTY_TAG is out of range"), 1);
}

TEST_F(PartyXmlTest, AnEquippedItemGivesATagVariableItsCharacterThroughTheCharaTable) {
    ASSERT_TRUE(load());
    UserDataParty::initialize();
    ASSERT_EQ(UserDataParty::getParty(0)->equip[0].getItemTag(), 2);
    B3VariableIndex v;
    EventCommand fromEquip{0x7100000B, 0, 5};
    EXPECT_FALSE(v.convertCharaTag(fromEquip));
    EXPECT_EQ(v.resolve(10031), 10031u) << "without the character table the variable stays unset";

    struct LookupGuard {
        ~LookupGuard() { B3VariableIndex::setCharaTableLookup(nullptr); }
    } guard;
    B3VariableIndex::setCharaTableLookup([](std::int32_t item, std::int32_t chara) {
        if (chara != 0) return -1;
        return item == 2 ? 1200 : item == 0 ? 1300 : -1;
    });
    v.convertCharaTag(fromEquip);
    EXPECT_EQ(v.resolve(10031), 1200u);

    // Item 917 stands for item 0 in the table.
    UserDataParty::getParty(0)->equip[0].setItemTag(B3VariableIndex::kNoItemIndex);
    EventCommand byTag{0x7100000B, 0, 10040};
    v.convertCharaTag(byTag);
    EXPECT_EQ(v.resolve(10040), 1300u);

    // No member with the character, or nothing equipped: nothing changes.
    EventCommand stranger{0x7100000B, 5, 7};
    v.convertCharaTag(stranger);
    EXPECT_EQ(v.resolve(10033), 10033u);
    UserDataParty::getParty(0)->equip[0].setItemTag(-1);
    EventCommand unequipped{0x7100000B, 0, 5};
    v.convertCharaTag(unequipped);
    EXPECT_EQ(v.resolve(10031), 1200u);
}

TEST_F(PartyXmlTest, SavedPartyTableStartsFromTheTables) {
    ASSERT_TRUE(load());
    UserDataParty::initialize();
    EXPECT_EQ(UserDataParty::getParty(1)->chara, 1);
    EXPECT_EQ(UserDataParty::getParty(9)->chara, -1);
    EXPECT_EQ(UserDataParty::getParty(10), nullptr);
    EXPECT_EQ(UserDataParty::getPartyByCharaTag(0), UserDataParty::getParty(0));
    EXPECT_EQ(UserDataParty::getPartyByCharaTag(5), nullptr);
    EXPECT_EQ(UserDataParty::getParty(0)->equip[0].getItemTag(), 2);
    std::vector<Party*> joined;
    UserDataParty::getJoinedPartyList(joined);
    EXPECT_TRUE(joined.empty());
    UserDataParty::setJoined(2, true);
    UserDataParty::getJoinedPartyList(joined);
    EXPECT_EQ(joined, (std::vector<Party*>{UserDataParty::getParty(2)}));

    // Compacting the unit ids renumbers the party's equipment as well.
    UserDataItem::setNextItemUnitID(UserDataItem::kCompactAt);
    const std::int16_t id = UserDataItem::generateItemUnitID();
    EXPECT_EQ(id, 80);  // ten members with eight units each
    EXPECT_EQ(UserDataParty::getParty(9)->equip[7].getID(), 79);

    UserDataMoney::setMoney(2000000);
    EXPECT_EQ(UserDataMoney::getMoney(), 999999);
    UserDataMoney::addMoney(-1000000000);
    EXPECT_EQ(UserDataMoney::getMoney(), 0);
}

TEST(ExpTableTest, LevelsAndExperience) {
    const std::int32_t chara[][2] = {{0, 1},        {9, 1},         {10, 2},        {99999, 50},
                                     {1031156, 99}, {1031157, 100}, {9999999, 100}, {-1, 0}};
    for (const auto& c : chara) EXPECT_EQ(ExpTable::getCharaLevel(c[0]), c[1]) << c[0];
    EXPECT_EQ(ExpTable::getAlchemistLevel(7500), 99);
    EXPECT_EQ(ExpTable::getAlchemistLevel(1000000), 99);
    EXPECT_EQ(ExpTable::getAlchemistLevel(-5), 0);
    EXPECT_EQ(ExpTable::getAlchemistLevel(7499), 98);
    EXPECT_EQ(ExpTable::getExp(0, 0), -1);
    EXPECT_EQ(ExpTable::getExp(0, 101), -1);
    EXPECT_EQ(ExpTable::getExp(1, 100), -1);
    EXPECT_EQ(ExpTable::getExp(1, 99), 7500);
    EXPECT_EQ(ExpTable::getCharaExp(100), 1031157);
    EXPECT_EQ(ExpTable::getExp(7, 2), 1);
    EXPECT_EQ(ExpTable::getExpMax(), 9999999);
    // Every level's own value reaches it, one less does not.
    for (int lv = 2; lv <= 100; ++lv) {
        EXPECT_EQ(ExpTable::getCharaLevel(ExpTable::getCharaExp(lv)), lv);
        EXPECT_EQ(ExpTable::getCharaLevel(ExpTable::getCharaExp(lv) - 1), lv - 1);
    }
}

}  // namespace
