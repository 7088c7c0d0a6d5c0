// The quest tables: rows written in memory, read and parsed by QuestXml, and
// the sample tables booted through the program's own file layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/ConvertTagName.h"
#include "game/data/SampleBootFixture.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/quest/QuestXml.h"
#include "platform/DebugOutput.h"
#include "support/TableFixture.h"

namespace {

using QuestRow = tablefixture::Row;
using namespace convertTagName;

class QuestXmlTest : public ::testing::Test {
protected:
    tablefixture::MemoryReader files;
    platform::DebugCapture capture;

    void SetUp() override {
        QuestXml::createInstance();
        // Every table present and empty, so a test writes only what it needs.
        for (const char* name : QuestXml::kFileNames) put(name, {});
    }
    void TearDown() override { QuestXml::destroyInstance(); }

    void put(const char* name, const std::vector<QuestRow>& rows) {
        files.put(std::string("ROOT:Saves/Quest/") + name + ".xml.e",
                  tablefixture::encode(tablefixture::xmlTable(rows, "root", "quest")));
    }
    static QuestXml& qx() { return *QuestXml::getInstance(); }
    bool load() { return qx().loadXml(); }
    int assertions() const {
        const std::string t = capture.text();
        int n = 0;
        for (auto at = t.find("ASSERTION -> "); at != std::string::npos; at = t.find("ASSERTION -> ", at + 1)) ++n;
        return n;
    }
};

TEST_F(QuestXmlTest, QuestRowsAreKeptByValidityAndFoundByNumberFirstInFileOrder) {
    put("NormalQuest_OnlyTalk",
        {{{"QuestTag", "NORMAL_QUEST_ONLY_TALK_256"}, {"isValid", "1"}, {"Relocation", "4"}},
         {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_021"}, {"isValid", "0"}},
         {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_022"}},
         {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_023"}, {"isValid", "yes"}},
         {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_024"}, {"isValid", "7"}, {"NeedMoney", "5"}},
         {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_024"}, {"isValid", "1"}, {"NeedMoney", "9"}},
         {{"QuestTag", "CHARA_QUEST_ONLY_TALK_001"}, {"isValid", "1"}}});
    ASSERT_TRUE(load());
    const auto& talk = qx().quests[2];
    ASSERT_EQ(talk.size(), 4u);
    const QuestData* last = qx().findQuest(2, 256);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->relocation, 4);
    EXPECT_EQ(last->kind, 2);
    EXPECT_EQ(last->fileNo, 0);
    EXPECT_EQ(last->subReputationPointNum, 0);
    EXPECT_EQ(last->validDays, -1);
    EXPECT_EQ(qx().findQuest(2, 21), nullptr);
    EXPECT_EQ(qx().findQuest(2, 23), nullptr);
    EXPECT_EQ(qx().findQuest(2, 24)->needMoney, 5);
    EXPECT_EQ(talk.back().questNo, -1);  // a tag outside the list stays, never found
    EXPECT_EQ(qx().getMaxQuestNo(2), 256);
    EXPECT_EQ(qx().getMaxQuestNo(0), 0);
    EXPECT_EQ(qx().findQuest(0, 0), nullptr);
}

TEST_F(QuestXmlTest, BattleTargetsAreMonstersOrRaces) {
    put("NormalQuest_Battle",
        {{{"QuestTag", "NORMAL_QUEST_BATTLE_003"},
          {"isValid", "1"},
          {"TargetRace00", "RACE_GEN_01"},
          {"TargetNum00", "4"},
          {"isUniqueTarget00", "FaLsE"}},
         {{"QuestTag", "NORMAL_QUEST_BATTLE_004"},
          {"isValid", "1"},
          {"TargetName00", "MONSTER_GEN_001"},
          {"TargetName01", "MONSTER_GEN_002"},
          {"TargetRace01", "RACE_GEN_01"},
          {"TargetNum01", "2"},
          {"isUniqueTarget01", "0"}},
         {{"QuestTag", "NORMAL_QUEST_BATTLE_005"}, {"isValid", "1"}, {"TargetNum00", "9"}}});
    ASSERT_TRUE(load());
    const QuestData* race = qx().findQuest(0, 3);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->battle.target[0], convertRace("RACE_GEN_01"));
    EXPECT_EQ(race->battle.targetIsMonster[0], 0);
    EXPECT_EQ(race->battle.count[0], 4);
    EXPECT_EQ(race->battle.unique[0], 0);
    EXPECT_EQ(race->battle.target[1], -1);  // no second target: defaults
    EXPECT_EQ(race->battle.count[1], -1);
    EXPECT_EQ(race->battle.targetIsMonster[1], 0);

    const QuestData* both = qx().findQuest(0, 4);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->battle.target[1], convertMonster("MONSTER_GEN_002"));
    EXPECT_EQ(both->battle.targetIsMonster[1], 1);
    EXPECT_EQ(both->battle.count[1], 2);
    EXPECT_EQ(both->battle.unique[1], 1);  // "0" is not "false"
    const QuestData* none = qx().findQuest(0, 5);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->battle.target[0], -1);
    EXPECT_EQ(none->battle.count[0], 9);
    EXPECT_EQ(assertions(), 2);  // both given on row 2, none on row 3
    EXPECT_EQ(qx().getMaxQuestNo(0), 5);
}

TEST_F(QuestXmlTest, KindPartsAndCommonColumnsConvertTheirTags) {
    put("NormalQuest_Delivery", {{{"QuestTag", "NORMAL_QUEST_DELIVERY_019"},
                                  {"isValid", "1"},
                                  {"DeliveryItemTag", "QUEST_DELIVERY_GEN_003"},
                                  {"DeliveryItemNum", "2"},
                                  {"isPickUp", "5"},
                                  {"Town", "QUEST_TOWN_HILL"},
                                  {"FieldMap", "FIELDMAP_S00_COMMON_MODEL"},
                                  {"JudgeKnowledge", "3"},
                                  {"QuestTitle", "STR_QUEST_TITLE_000"}}});
    put("NormalQuest_TalkToSeveralPeople", {{{"QuestTag", "NORMAL_QUEST_TALK_TO_SEVERAL_PEOPLE_QN09_002"},
                                             {"isValid", "1"},
                                             {"SubConditionEv01", "EVENT_MM01_170"},
                                             {"ConditionEv", "EVENT_MM01_180"}}});
    put("NormalQuest_Spontaneous",
        {{{"QuestTag", "NORMAL_QUEST_SPONTANEOUS_007"}, {"isValid", "1"}, {"PartyTag", "PARTY_SMITH"},
          {"CondCharaLv", "12"}, {"ClearAchivementTag", "ACHIEVEMENT_GEN_002"}}});
    put("BoardQuest_Delivery", {{{"QuestTag", "BOARD_QUEST_DELIVERY_047"},
                                 {"isValid", "1"},
                                 {"DlvTargetGroupTag", "BOARD_QUEST_DELIVERY_TARGET_GROUP_002"},
                                 {"QuestBoardKind", "1"},
                                 {"NeedMoney", "300"}}});
    ASSERT_TRUE(load());
    const QuestData* d = qx().findQuest(1, 19);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->delivery.item, 3);
    EXPECT_EQ(d->delivery.num, 2);
    EXPECT_EQ(d->delivery.pickUp, 1);
    EXPECT_EQ(d->town, 1);
    EXPECT_EQ(d->fieldMap, 352);
    EXPECT_EQ(d->judgeKnowledge, 1);
    EXPECT_EQ(d->titleStrId, getStrId("STR_QUEST_TITLE_000"));
    EXPECT_EQ(d->flavorStrId, -1);
    const QuestData* t = qx().findQuest(3, 1);  // the list's QN09 range starts at 001
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->talk.subEvent[0], -1);
    EXPECT_EQ(t->talk.subEvent[1], 23);
    EXPECT_EQ(t->talk.condEvent, 26);
    const QuestData* s = qx().findQuest(4, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spontaneous.party, 4);
    EXPECT_EQ(s->spontaneous.charaLevel, 12);
    EXPECT_EQ(s->spontaneous.startAchievement, -1);
    EXPECT_EQ(s->spontaneous.clearAchievement, convertAchievement("ACHIEVEMENT_GEN_002"));
    const QuestData* b = qx().findQuest(6, 47);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->dlvTargetGroup, 2);
    EXPECT_EQ(b->boardKind, 1);
    EXPECT_EQ(b->needMoney, 300);
    EXPECT_EQ(qx().getMaxQuestNo(6), 47);
}

TEST_F(QuestXmlTest, ACommentBetweenRowsIsNoRecord) {
    files.put("ROOT:Saves/Quest/BoardQuest_Battle.xml.e",
              tablefixture::encode("<root><q QuestTag=\"BOARD_QUEST_BATTLE_001\" isValid=\"1\"/><!-- x -->"
                                   "<q QuestTag=\"BOARD_QUEST_BATTLE_002\" isValid=\"1\"/></root>"));
    ASSERT_TRUE(load());
    EXPECT_EQ(qx().quests[5].size(), 2u);
}

TEST_F(QuestXmlTest, PrizeSlotsTakeTheFirstPrizeThatApplies) {
    put("QuestPrize",
        {{{"PrizeTag", "QUEST_PRIZE_QN01_010"}, {"PrizeMoney00", "500"}, {"PrizeGoldCoin00", "3"},
          {"PrizeItemTag01", "QUEST_PRIZE_ITEM_002"}, {"PrizeNum01", "0"}, {"PrizeBorder01", "4"}},
         {{"PrizeTag", "QUEST_PRIZE_GEN_001"}, {"PrizeMoney00", "0"}, {"PrizeExp00", "100"},
          {"DetailText00", "STR_QUEST_TITLE_000"}},
         {{"PrizeTag", "QUEST_PRIZE_GEN_002"}, {"PrizeBorder00", "2"}, {"PrizeEventTag01", "EVENT_MM01_170"}},
         {{"PrizeTag", "QUEST_PRIZE_GEN_003"}, {"ReputationPoint00", "REPUTATION_POINT_003"}, {"PrizeNum00", "6"},
          {"Reputation01", "REPUTATION_005"}},
         {{"PrizeTag", "QUEST_PRIZE_GEN_004"}, {"PrizeMoney00", "5"}, {"PrizeItemTag00", "QUEST_PRIZE_ITEM_001"}}});
    capture.clear();
    ASSERT_TRUE(load());
    ASSERT_EQ(qx().questPrizes.size(), 5u);
    struct Expect {
        int row, slot, kind, value, count, border;
    };
    const Expect cases[] = {
        {0, 0, 0, 500, -1, 0},  // money wins over coins
        {0, 1, 1, 2, 0, 4},     // an item with no count: reported, kept
        {1, 0, 2, 100, -1, 0},  // money 0, experience
        {1, 1, -1, -1, -1, -1}, // empty second slot: untouched
        {2, 0, -1, -1, -1, 2},  // empty first slot: reported, border kept
        {2, 1, 4, 23, -1, 0},
        {3, 0, 6, 3, 6, 0},
        {3, 1, 7, 5, -1, 0},
        {4, 0, 0, 5, -1, 0},  // money and an item: reported, money
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << e.row << " slot " << e.slot);
        const QuestPrizeData& p = qx().questPrizes[std::size_t(e.row)];
        EXPECT_EQ(p.kind[e.slot], e.kind);
        EXPECT_EQ(p.value[e.slot], e.value);
        EXPECT_EQ(p.count[e.slot], e.count);
        EXPECT_EQ(p.border[e.slot], e.border);
    }
    EXPECT_EQ(qx().questPrizes[1].detailStrId[0], getStrId("STR_QUEST_TITLE_000"));
    EXPECT_EQ(qx().questPrizes[1].detailStrId[1], -1);
    EXPECT_EQ(assertions(), 3);
}

TEST_F(QuestXmlTest, DeliveryPrizeItemAndConditionRows) {
    put("DeliveryItem", {{{"DeliveryItemTag", "QUEST_DELIVERY_ITEM_QN01_030"},
                          {"ItemTag", "ITEM_MAT_LIQUID_001"},
                          {"ItemCategoryTag", "ITEM_CATEGORY_PLANT"},
                          {"Pot01", "ITEM_POTENTIAL_GEN_001"}},
                         {{"ItemCategoryTag", "ITEM_CATEGORY_PLANT"}, {"QualityMin", "40"}}});
    put("PrizeItem", {{{"PrizeItemTag", "QUEST_PRIZE_ITEM_000"}, {"ItemTag", "ITEM_MAT_LIQUID_001"},
                       {"Quality", "50"}, {"PotNumMax", "3"}, {"UseNum", "2"}}});
    put("QuestCond", {{{"AcceptableCondQuest0", "BOARD_QUEST_DELIVERY_003"}, {"DisappearCondEvent1", "EVENT_MM01_180"},
                       {"AcceptableCondDays0", "2"}, {"AcceptableCondQuest1", "ADD_QUEST_BATTLE_001"}},
                      {}});
    capture.clear();
    ASSERT_TRUE(load());
    const DeliveryItemData* both = qx().deliveryItem(0);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->index, 0);
    EXPECT_EQ(both->target, 0);
    EXPECT_EQ(both->isItem, 1);
    EXPECT_EQ(both->pot[0], -1);
    EXPECT_EQ(both->pot[1], convertItemPotential("ITEM_POTENTIAL_GEN_001"));
    EXPECT_EQ(assertions(), 1);
    EXPECT_EQ(qx().deliveryItem(1)->target, 1);
    EXPECT_EQ(qx().deliveryItem(1)->isItem, 0);
    EXPECT_EQ(qx().deliveryItem(1)->qualityMin, 40);
    EXPECT_EQ(qx().deliveryItem(1)->index, -1);

    const PrizeItemData* item = qx().prizeItem(0);
    EXPECT_EQ(item->quality, 50);
    EXPECT_EQ(item->potNumMax, 3);
    EXPECT_EQ(item->useNum, 2);
    EXPECT_EQ(item->item, 0);
    EXPECT_EQ(item->eff[0], -1);

    const QuestCondGroup& g = qx().questCond(0)->group[0];
    for (int k = 0; k < 7; ++k) EXPECT_EQ(g.quest[k], k == 6 ? 3 : -1) << k;
    EXPECT_EQ(g.days, 2);
    const QuestCondGroup& g1 = qx().questCond(0)->group[1];
    for (int k = 0; k < 7; ++k) EXPECT_EQ(g1.quest[k], -1) << k;  // a kind, but no number
    EXPECT_EQ(qx().questCond(0)->group[3].event, 26);
    const QuestCondGroup& empty = qx().questCond(1)->group[2];
    EXPECT_EQ(empty.days, 0);
    EXPECT_EQ(empty.item, -1);
    EXPECT_EQ(empty.knowledge, 0);
    EXPECT_EQ(empty.reputationLevel, 0);
    EXPECT_EQ(empty.partyLevel, -1);
}

TEST_F(QuestXmlTest, BoardAndReputationRows) {
    put("BoardQuest_BattleTargetGroup", {{{"QuestTag", "BOARD_QUEST_BATTLE_TARGET_GROUP_000"},
                                          {"TargetTag00", "MONSTER_GEN_001"},
                                          {"TargetNum00", "3"},
                                          {"Prize00", "QUEST_PRIZE_GEN_002"},
                                          {"TargetTag01", "MONSTER_GEN_002"}}});
    put("BoardQuest_DeliveryTargetGroup", {{{"QuestTag", "BOARD_QUEST_DELIVERY_TARGET_GROUP_000"},
                                            {"TargetTag00", "QUEST_DELIVERY_GEN_002"},
                                            {"TargetNumMin00", "1"},
                                            {"TargetNumMax00", "4"}}});
    put("BoardQuest_Cond", {{{"BoardQuestCondTag", "BOARD_QUEST_COND_000"}, {"Event", "EVENT_MM01_170"}}});
    put("BoardQuest_Text", {{{"QuestTag", "BOARD_QUEST_TEXT_004"}, {"TextTypeID", "2"}}});
    put("Reputation", {{{"ReputationTag", "REPUTATION_000"}, {"UseBoardCalcFlag", "1"}, {"needPointLv1", "10"},
                        {"needPointLv3", "60"}, {"Lv2EventTag", "EVENT_MM01_170"},
                        {"Lv3EffectContentStr1", "STR_QUEST_TITLE_000"}},
                       {{"ReputationTag", "REPUTATION_001"}, {"UseBoardCalcFlag", "2"}}});
    put("Reputation_Point_Group", {{{"ReputationPointGroupTag", "REPUTATION_POINT_GROUP_000"},
                                    {"ReputationPoint00", "REPUTATION_POINT_001"},
                                    {"ReputationPoint01", "REPUTATION_POINT_002"},
                                    {"ReputationPoint03", "REPUTATION_POINT_004"}}});
    ASSERT_TRUE(load());
    const auto* bg = qx().battleTargetGroup(0);
    EXPECT_EQ(bg->target[0].count, 3);
    EXPECT_EQ(bg->target[0].prize, 2);
    EXPECT_EQ(bg->target[1].count, -1);
    EXPECT_EQ(bg->target[4].monster, -1);
    const auto* dg = qx().deliveryTargetGroup(0);
    EXPECT_EQ(dg->target[0].deliveryItem, 2);
    EXPECT_EQ(dg->target[0].countMax, 4);
    EXPECT_EQ(dg->target[1].deliveryItem, -1);
    EXPECT_EQ(dg->target[1].countMin, -1);
    const auto* bc = qx().boardQuestCond(0);
    EXPECT_EQ(bc->event, 23);
    EXPECT_EQ(bc->minLevel, -1);
    EXPECT_EQ(bc->maxLevel, -1);
    EXPECT_EQ(qx().boardQuestTexts.at(0).index, 4);
    EXPECT_EQ(qx().boardQuestTexts.at(0).textType, 2);
    const auto* r0 = qx().reputation(0);
    EXPECT_EQ(r0->useBoardCalc, 1);
    EXPECT_EQ(r0->needPoint[0], 10);
    EXPECT_EQ(r0->needPoint[1], 0);
    EXPECT_EQ(r0->needPoint[2], 60);
    EXPECT_EQ(r0->levelEvent[1], 23);
    EXPECT_EQ(r0->effectContentStrId[4], getStrId("STR_QUEST_TITLE_000"));
    EXPECT_EQ(r0->effectStrId[4], -1);
    EXPECT_EQ(qx().reputation(1)->useBoardCalc, 0);
    const auto* pg = qx().reputationPointGroup(0);
    EXPECT_EQ(pg->point[1], 2);
    EXPECT_EQ(pg->point[2], -1);
    EXPECT_EQ(pg->point[3], 4);
}

TEST_F(QuestXmlTest, PositionsPastTheLoadedRowsGiveNullWithAnAssertion) {
    put("QuestCond", {{}});
    ASSERT_TRUE(load());
    capture.clear();
    EXPECT_NE(qx().questCond(0), nullptr);
    EXPECT_EQ(qx().questCond(1), nullptr);
    EXPECT_EQ(qx().questCond(-1), nullptr);
    EXPECT_EQ(qx().questPrize(0), nullptr);
    EXPECT_EQ(qx().reputation(7), nullptr);
    EXPECT_EQ(assertions(), 4);
}

TEST_F(QuestXmlTest, KindFromTagPrefix) {
    const std::pair<const char*, int> cases[] = {
        {"NORMAL_QUEST_BATTLE_001", 0},
        {"CHARA_QUEST_DELIVERY_001", 1},
        {"ADD_QUEST_ONLY_TALK_x", 2},
        {"NORMAL_QUEST_TALK_TO_SEVERAL_PEOPLE_001", 3},
        {"ADD_QUEST_SPONTANEOUS_", 4},
        {"BOARD_QUEST_BATTLE_000", 5},
        {"BOARD_QUEST_DELIVERY_TARGET_GROUP_000", 6},
        {"BOARD_QUEST_TEXT_000", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& [tag, kind] : cases) EXPECT_EQ(QuestXml::getQuestKindFromTag(tag), kind) << (tag ? tag : "null");
}

TEST_F(QuestXmlTest, BootReadsEveryFileThenParsesInTheQueuedJob) {
    put("NormalQuest_Battle", {{{"QuestTag", "NORMAL_QUEST_BATTLE_009"}, {"isValid", "1"}}});
    put("Reputation_Point", {{{"ReputationPointTag", "REPUTATION_POINT_000"}}});
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    ASSERT_TRUE(qx().readXml());
    EXPECT_EQ(qx().getMaxQuestNo(0), 9);
    EXPECT_EQ(qx().reputationPoints.size(), 1u);
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);

    // One table missing: the read phase stops and nothing more is read.
    files.remove("ROOT:Saves/Quest/PrizeItem.xml.e");
    const auto before = files.requests().size();
    EXPECT_FALSE(qx().readXml());
    for (std::size_t i = before; i < files.requests().size(); ++i)
        EXPECT_EQ(files.requests()[i].find("QuestCond"), std::string::npos) << files.requests()[i];
    EXPECT_FALSE(qx().loadXml());
}

TEST_F(QuestXmlTest, ReloadSkipsAnUnreadableQuestFileAndKeepsItsRecords) {
    put("NormalQuest_Battle", {{{"QuestTag", "NORMAL_QUEST_BATTLE_009"}, {"isValid", "1"}}});
    ASSERT_TRUE(load());
    files.remove("ROOT:Saves/Quest/NormalQuest_Battle.xml.e");
    put("NormalQuest_Delivery", {{{"QuestTag", "NORMAL_QUEST_DELIVERY_020"}, {"isValid", "1"}}});
    ASSERT_TRUE(load());
    EXPECT_EQ(qx().quests[0].size(), 1u);
    EXPECT_EQ(qx().getMaxQuestNo(0), 9);
    EXPECT_EQ(qx().getMaxQuestNo(1), 20);

    files.put("ROOT:Saves/Quest/NormalQuest_Delivery.xml.e", tablefixture::encode("<root><q"));
    EXPECT_FALSE(load());  // a broken quest document ends the reload
    EXPECT_TRUE(qx().quests[1].empty());
}

class QuestSampleBootTest : public SampleBootFixture {
protected:
    QuestSampleBootTest() : SampleBootFixture("Saves/Quest/QuestPrize.xml.e") {}
};

TEST_F(QuestSampleBootTest, TheSampleTablesLoadAtBootAndOnReload) {
    EXPECT_TRUE(XmlLoader::isQueuedStep(XmlLoader::kStepQuest));
    for (auto mode : {XmlLoader::ParseMode::kInline, XmlLoader::ParseMode::kThread}) {
        SCOPED_TRACE(int(mode));
        XmlLoader::setParseMode(mode);
        capture.clear();
        const bool booted = XmlLoader::smartLoadXml(0);
        EXPECT_TRUE(XmlLoader::endParseQueue());
        ASSERT_TRUE(booted) << capture.text();
        EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos) << capture.text();
        QuestXml* q = QuestXml::getInstance();
        ASSERT_NE(q, nullptr);
        for (int k = 0; k < QuestXml::kKindCount; ++k) EXPECT_FALSE(q->quests[k].empty()) << k;
        EXPECT_EQ(q->reputations.size(), 8u);
        EXPECT_EQ(q->reputationPoints.size(), 7u);
        ASSERT_NE(q->findQuest(0, 0), nullptr);
        EXPECT_EQ(q->questPrize(q->findQuest(0, 0)->prize)->kind[0], 0);

        ASSERT_TRUE(q->loadXml());
        EXPECT_EQ(q->reputations.size(), 8u);
        XmlLoader::releaseAll();
        EXPECT_EQ(QuestXml::getInstance(), nullptr);
    }
}

}  // namespace
