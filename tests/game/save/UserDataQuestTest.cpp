// The quest chunk and the rules of its lists: taken quests, the board and
// its copies, reputation floors and shown areas.
#include <gtest/gtest.h>

#include <vector>

#include "game/save/UserDataEvent.h"
#include "game/save/UserDataQuest.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Q = UserDataQuest;

Q::QuestBoardData boardRecord(std::uint32_t quest, std::uint32_t kind, std::uint32_t target) {
    Q::QuestBoardData r{};
    r.questNo = quest;
    r.kind = kind;
    for (std::uint32_t k = 0; k < 8; ++k) r.word[k] = target + k;
    return r;
}

class QuestBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Q::initialize();
        Q::setServices({});
        Q::setReputationAreas({});
    }
    void TearDown() override { SetUp(); }
};

TEST_F(QuestBlockTest, NewGameHasFreeListsAndBoard) {
    std::vector<Q::ReceivedQuestData> taken;
    Q::getReceivedQuestSaveDataList(taken);
    std::vector<Q::QuestBoardData> board;
    Q::getQuestBoardSaveDataList(board);
    EXPECT_TRUE(taken.empty());
    EXPECT_TRUE(board.empty());
    EXPECT_EQ(Q::getReceivedBoardQuestNum(), 0);
    EXPECT_FALSE(Q::isReceivedBtlQuest(0));
    EXPECT_EQ(Q::getReceivedQuestSaveData(3)->questNo, Q::kNone);
    EXPECT_EQ(Q::getQuestState(9, 0), -1) << "no such kind";
    EXPECT_FALSE(Q::isDispReputation());
}

TEST_F(QuestBlockTest, ChunkRoundTripsAndMissingFieldsKeepTheReset) {
    Q::setQuestState(Q::kKindTalk, 256, 4);
    Q::setQuestClearDate(Q::kKindTalk, 256, 1234);
    Q::receiveSpontaneousQuest(7);
    Q::setSpontaneousProgress(7, 5);
    Q::addReceivedQuestSaveData(Q::kKindTalkToSeveral, 12);
    Q::setTalkProgress(0, 2);
    Q::addQuestBoardSaveData(boardRecord(3, Q::kKindBoardBattle, 100));
    Q::addReceivedQuestSaveData(Q::kKindBoardBattle, 3);
    Q::addReceiveDlvOnBoard(47, 6);
    Q::setClearedQuest(Q::kKindBoardDelivery, 47);
    Q::setDispReputation(2, true);
    Q::addReputationPoint(1, 5);
    const Bytes first = saveBlockEntry<Q>();

    Q::initialize();
    ASSERT_TRUE(loadBlockEntry<Q>(first));
    EXPECT_EQ(Q::getQuestState(Q::kKindTalk, 256), 4);
    EXPECT_EQ(Q::getQuestClearDate(Q::kKindTalk, 256), 1234u);
    EXPECT_EQ(Q::getQuestState(Q::kKindSpontaneous, 7), 2);
    EXPECT_EQ(Q::getSpontaneousProgress(7), 5u);
    EXPECT_EQ(Q::getTalkProgress(0), 2);
    EXPECT_TRUE(Q::isReceivedQuest(Q::kKindBoardBattle, 3));
    EXPECT_EQ(Q::getQuestState(Q::kKindBoardBattle, 3), 1);
    EXPECT_EQ(Q::getReceiveDlvOnBoardNum(47), 6u);
    EXPECT_TRUE(Q::isClearedQuest(Q::kKindBoardDelivery, 47));
    EXPECT_TRUE(Q::isDispReputation(7));
    EXPECT_EQ(Q::getReputationPoint(1), 5);
    EXPECT_EQ(saveBlockEntry<Q>(), first);

    // A save without the talk states loads every talk quest in state 0, and
    // a shortened state array leaves the rest at 0.
    Q::QuestStateData btl[2] = {};
    btl[1].state = 3;
    ASSERT_TRUE(loadBlockEntry<Q>(
        SaveImageWriter(0, false).begin("quest").sized("BtlQuest", btl, sizeof btl, 4).end().bytes()));
    EXPECT_EQ(Q::getQuestState(Q::kKindTalk, 256), 0);
    EXPECT_EQ(Q::getBtlQuestState(1), 3);
    EXPECT_EQ(Q::getBtlQuestState(2), 0);
    EXPECT_FALSE(Q::isReceivedQuest(Q::kKindBoardBattle, 3)) << "lists not stored are free";
}

TEST_F(QuestBlockTest, TakenListsFillFreeEntriesAndStopWhenFull) {
    Q::Services services;
    services.possessItemNum = [](std::uint32_t quest) { return quest * 2; };
    Q::setServices(services);
    for (std::int32_t n = 0; n < Q::kReceivedCount; ++n) Q::addReceivedQuestSaveData(n % 4, n);
    const Q::ReceivedQuestData delivery = *Q::getReceivedQuestSaveData(1);
    EXPECT_EQ(delivery.possessNum, 2u) << "a delivery quest counts the items held";
    EXPECT_EQ(delivery.killed[0], 0xFF);
    EXPECT_EQ(Q::getReceivedQuestSaveData(0)->killed[1], 0);
    EXPECT_EQ(Q::getReceivedQuestSaveData(0)->possessNum, Q::kNone);
    EXPECT_EQ(Q::getReceivedQuestSaveData(3)->talkProgress, 0);

    Q::addReceivedQuestSaveData(Q::kKindBattle, 99);
    EXPECT_FALSE(Q::isReceivedBtlQuest(99)) << "a 21st quest changes nothing";
    Q::removeReceivedQuestSaveData(Q::kKindBattle, 4);
    EXPECT_EQ(Q::getReceivedQuestSaveData(4)->questNo, Q::kNone);
    Q::addReceivedQuestSaveData(Q::kKindBattle, 99);
    EXPECT_EQ(Q::findReceivedBtlQuestSaveData(99), Q::getReceivedQuestSaveData(4));
    Q::addKilledEnemyNumByQuestNo(99, 1);
    EXPECT_EQ(Q::getReceivedQuestSaveData(4)->killed[1], 1);
    EXPECT_EQ(Q::getReceivedQuestSaveData(20), nullptr);
}

TEST_F(QuestBlockTest, BoardRecordsAndTheirCopies) {
    Q::addQuestBoardSaveData(boardRecord(3, Q::kKindBoardBattle, 100));
    Q::addQuestBoardSaveData(boardRecord(5, Q::kKindBoardDelivery, 200));
    Q::addReceivedQuestSaveData(Q::kKindBoardBattle, 3);
    Q::removeQuestBoardSaveData(Q::kKindBoardBattle, 3);
    // With the board slot gone, only the taken list still holds the copy.
    EXPECT_EQ(Q::findBoardBtlQuestSaveData(3, true, false), nullptr);
    const Q::QuestBoardData* copy = Q::findBoardBtlQuestSaveData(3, false, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, &Q::getReceivedBoardQuestSaveData(0)->board);
    EXPECT_EQ(copy->word[0], 100u);
    EXPECT_EQ(Q::findBoardDlvQuestSaveData(5, true, true), Q::getQuestBoardSaveData(1));
    EXPECT_EQ(Q::getReceivedBoardQuestNum(), 1);

    for (std::uint32_t n = 0; n < 12; ++n) Q::addQuestBoardSaveData(boardRecord(10 + n, Q::kKindBoardBattle, 0));
    std::vector<Q::QuestBoardData> board;
    Q::getQuestBoardSaveDataList(board);
    EXPECT_EQ(board.size(), 10u) << "records past a full board are dropped";
    Q::clearQuestBoardSaveData(12);
    Q::clearQuestBoard();
    board.clear();
    Q::getQuestBoardSaveDataList(board);
    EXPECT_TRUE(board.empty());

    Q::addReceiveBtlOnBoard(32, 1);  // past the counters: asserted, nothing written
    EXPECT_EQ(Q::getReceiveBtlOnBoardNum(32), 0u);
}

TEST_F(QuestBlockTest, NpcQuestsAndMarks) {
    Q::Services services;
    services.npcQuestLinks = [](std::uint32_t npc, std::vector<Q::NpcQuestLink>& out) {
        if (npc != 5) return false;
        out = {{{2, 3}, {10, 11}}, {{4, 0xFFFFFFFFu}, {12, 0}}, {{2, 6}, {10, 7}}};
        return true;
    };
    Q::setServices(services);
    Q::setQuestState(Q::kKindBattle, 10, 1);
    Q::setQuestState(Q::kKindDelivery, 11, 2);
    Q::setQuestState(Q::kKindTalk, 12, 1);
    std::vector<Q::QuestPair> list;
    Q::getAppearQuestSaveData(list, 5, true, false);
    ASSERT_EQ(list.size(), 2u) << "the battle quest linked twice counts once";
    EXPECT_EQ(list[0].questNo, 10u);
    EXPECT_EQ(list[1].kind, std::uint32_t(Q::kKindTalk));
    list.clear();
    Q::getAppearQuestSaveData(list, 5, false, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].kind, std::uint32_t(Q::kKindDelivery));
    list.clear();
    Q::getAppearQuestSaveData(list, 648, true, true);
    EXPECT_TRUE(list.empty());

    EXPECT_EQ(Q::getNpcQuestMark(5), 1);
    Q::setQuestState(Q::kKindSpontaneous, 7, 3);
    EXPECT_EQ(Q::getNpcQuestMark(5), 3) << "state 3 ranks first even after a state-1 quest";
    EXPECT_EQ(Q::getNpcQuestMark(6), -1);
    EXPECT_EQ(Q::getNpcQuestMark(0xFFFFFFFFu), -1);
}

TEST_F(QuestBlockTest, ReputationGainsFloorsAndShownAreas) {
    Q::ReputationArea town;
    town.sources[0] = 1;
    town.threshold[0] = 10;
    town.threshold[1] = 20;
    town.threshold[2] = 30;
    Q::ReputationArea other;
    other.sources[0] = 2;
    Q::setReputationAreas({town, other});

    Q::addReputationPoint(1, 25);
    EXPECT_EQ(Q::getReputationPoint(1), 0) << "a hidden area takes no gain";
    Q::setDispReputation(0, true);
    EXPECT_TRUE(Q::isDispReputation(7));
    EXPECT_EQ(Q::getReputationLv(7), 1);
    Q::addReputationPoint(1, 25);
    EXPECT_EQ(Q::getReputationPoint(1), 25);
    Q::setReputationLv(0, 2);
    Q::addReputationPoint(1, -100);
    EXPECT_EQ(Q::getReputationPoint(1), 20) << "a loss stops at the present level's threshold";
    Q::setReputationLv(0, 0);
    Q::addReputationPoint(1, -100);
    EXPECT_EQ(Q::getReputationPoint(1), 0);

    Q::setReputationLv(7, 3);
    Q::setDispReputation(7, true);
    EXPECT_EQ(Q::getReputationLv(7), 3) << "showing the overall area keeps its level";

    UserDataEvent::clear();
    EXPECT_FALSE(Q::isQuestUnlocked());
}

}  // namespace
