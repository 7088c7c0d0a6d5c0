#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlStatus.h"

namespace {

// A small status table: 0 sleep (bad), 3 burn (leveled bad), 5 and 7 bad,
// 20 permanent, 30/31 one group, 34 attack rise, 22 regeneration with a tick.
struct BtlStatusTest : ::testing::Test {
    void SetUp() override {
        BtlStatus::clearTable();
        BtlStatusRecord bad;
        bad.second = 3;
        for (std::int32_t id : {0, 1, 5, 7}) BtlStatus::setRecord(id, bad);
        BtlStatusRecord leveled = bad;
        leveled.leveled = 1;
        for (int l = 0; l < 3; ++l) {
            leveled.level[l].prm1 = 10 * (l + 1);
            leveled.level[l].prm2 = l + 100;
            leveled.level[l].icon = 40 + l;
        }
        BtlStatus::setRecord(3, leveled);
        BtlStatusRecord permanent;
        permanent.permanence = 1;
        BtlStatus::setRecord(20, permanent);
        BtlStatusRecord grouped;
        grouped.group = 4;
        BtlStatus::setRecord(30, grouped);
        BtlStatus::setRecord(31, grouped);
        BtlStatus::setRecord(34, BtlStatusRecord{});
        BtlStatusRecord regen;
        regen.timing = 1;
        BtlStatus::setRecord(22, regen);
        chara.setPools(100, 100);
    }
    void TearDown() override { BtlStatus::clearTable(); }

    RecordingServices services;
    TestChara chara;
    BtlStatus& list() { return chara.getStatusA(); }
};

TEST_F(BtlStatusTest, LeveledStatusClimbsToLevelTwo) {
    for (std::int32_t expected : {0, 1, 2, 2}) {
        ASSERT_TRUE(list().add(3, 1, 0, 2));
        EXPECT_EQ(list().getLevel(3), expected);
        EXPECT_EQ(list().count(), 1);
    }
    EXPECT_EQ(list().getPower(3), 30);
    EXPECT_EQ(list().getValue(3), 102);
    EXPECT_TRUE(list().hasIcon(42));
    // Power counts levels: from nothing, power 2 starts at level 1.
    list().clear();
    list().add(3, 2, 0, 2);
    EXPECT_EQ(list().getLevel(3), 1);
}

TEST_F(BtlStatusTest, PermanentStatusReplacedOnlyByStrongerPower) {
    ASSERT_TRUE(list().add(20, 3, 0, 0));
    EXPECT_FALSE(list().add(20, 3, 9, 0));
    EXPECT_EQ(list().getValue(20), 0);
    EXPECT_TRUE(list().add(20, 4, 9, 0));
    EXPECT_EQ(list().getPower(20), 4);
    EXPECT_EQ(list().count(), 1);
}

TEST_F(BtlStatusTest, GroupMembersReplaceEachOther) {
    ASSERT_TRUE(list().add(30, 1, 0, 2));
    ASSERT_TRUE(list().add(0, 1, 0, 2));
    ASSERT_TRUE(list().add(31, 5, 0, 2));
    EXPECT_FALSE(list().has(30));
    EXPECT_TRUE(list().has(31));
    // The replacement goes to the end of the list.
    EXPECT_EQ(list().find(0), 0);
    EXPECT_EQ(list().find(31), 1);
}

TEST_F(BtlStatusTest, FixedBadStatusDurationOverridesTheSkill) {
    chara.setRawParam(btl::PARAM_BAD_STATUS_TIME, 2);
    ASSERT_TRUE(list().add(1, 1, 0, 9));
    EXPECT_FLOAT_EQ(list().at(0)->timeMax, 100.0f);
    // Without it the table's default applies when the caller gives none.
    chara.setRawParam(btl::PARAM_BAD_STATUS_TIME, 0);
    list().clear();
    list().add(1, 1, 0, 0);
    EXPECT_FLOAT_EQ(list().at(0)->timeMax, 150.0f);
}

TEST_F(BtlStatusTest, CureRemovesNewestBadStatusesFirst) {
    for (std::int32_t id : {3, 5, 7}) list().add(id, 1, 0, 2);
    list().add(34, 10, 0, 2);
    EXPECT_TRUE(list().removeByCure(46, 2));
    EXPECT_TRUE(list().has(3));
    EXPECT_FALSE(list().has(5));
    EXPECT_FALSE(list().has(7));
    EXPECT_TRUE(list().has(34));
    EXPECT_TRUE(list().removeByCure(39, 0) == false);  // no status 0
    list().add(0, 1, 0, 2);
    EXPECT_TRUE(list().removeByCure(39, 0));
    EXPECT_TRUE(list().removeByCure(271, 0));
    EXPECT_EQ(list().count(), 0);
}

TEST_F(BtlStatusTest, StatusLivesOneStepPastItsTime) {
    list().add(0, 1, 0, 1);  // 50 wait points
    list().advance(50.0f);
    EXPECT_TRUE(list().has(0));
    list().advance(1.0f);
    EXPECT_FALSE(list().has(0));
    // A permanent status never runs out.
    list().add(20, 1, 0, 1);
    for (int i = 0; i < 10; ++i) list().advance(100.0f);
    EXPECT_TRUE(list().has(20));
}

TEST_F(BtlStatusTest, PeriodicStatusTicksAndDelayedAdditionsArrive) {
    list().add(22, 5, 0, 10);
    list().advance(40.0f);
    EXPECT_FALSE(list().takeTick(22));
    list().advance(20.0f);
    EXPECT_TRUE(chara.takeStatusTrigger(22));
    EXPECT_FALSE(chara.takeStatusTrigger(22));

    list().addPending(0, 1, 0, 2, 30.0f);
    list().advance(20.0f);
    EXPECT_FALSE(list().has(0));
    EXPECT_TRUE(list().advance(20.0f));
    EXPECT_TRUE(list().has(0));
}

TEST_F(BtlStatusTest, GradedFallsSurviveRemovalById) {
    list().add(66, -20, -5, 3);
    EXPECT_FALSE(list().remove(66));
    list().clearExceptGraded();
    EXPECT_TRUE(list().has(66));
    EXPECT_EQ(BtlStatus::strengthToGradedId(20), 66);
    EXPECT_EQ(BtlStatus::strengthToGradedId(0), -1);
    EXPECT_EQ(BtlStatus::gradedIdToPercent(68), 50);
}

TEST_F(BtlStatusTest, CharacterQueriesSumBothLists) {
    chara.getStatusA().add(34, 10, 3, 2);
    chara.getStatusB().add(34, 5, 4, 2);
    EXPECT_TRUE(chara.hasStatus(34));
    EXPECT_EQ(chara.getStatusValue(34), 15);
    EXPECT_EQ(chara.getStatusCount(34), 7);
}

TEST_F(BtlStatusTest, AddingStatusZeroCancelsTheActionsOfACharacterThatCouldAct) {
    EXPECT_TRUE(chara.addStatus(0, 1, 0, 2));
    EXPECT_EQ(services.cancels, 1);
    EXPECT_TRUE(chara.addStatus(1, 1, 0, 2));
    EXPECT_EQ(services.cancels, 1);
    // The status count step lowers the value and cures at the end.
    chara.setStatusValueA(0, 2);
    chara.execStatusCount();
    EXPECT_EQ(chara.getStatusValue(0), 1);
    chara.execStatusCount();
    EXPECT_FALSE(chara.hasStatus(0));
}

TEST_F(BtlStatusTest, TableQueriesOfUnknownIds) {
    DiagCapture diag;
    EXPECT_EQ(BtlStatus::getStatusIcon(60, 0), -1);
    EXPECT_EQ(BtlStatus::getStatusIcon(3, 3), -1);
    EXPECT_TRUE(diag.contains("BtlStatus::getStatusIcon"));
    EXPECT_EQ(BtlStatus::getDuration(60, 2), -1);
    EXPECT_FALSE(list().add(-1, 1, 0, 2));
}

}  // namespace

namespace {

TEST(BtlStatusTable, RowsOfTheSkillTablesBecomeRecords) {
    BtlStatusRow row;
    row.group = 3;
    row.second = 2;
    row.permanence = true;
    row.timing = -1;  // none
    row.multiParam = true;
    row.params[2] = BtlStatusRow::Param{30, 4, 12, 900, 901};
    const BtlStatusRecord r = BtlStatus::recordFromRow(row);
    EXPECT_EQ(r.group, 3);
    EXPECT_EQ(r.second, 2);
    EXPECT_EQ(r.permanence, 1);
    EXPECT_EQ(r.timing, 0);
    EXPECT_EQ(r.leveled, 1);
    EXPECT_EQ(r.level[2].prm1, 30);
    EXPECT_EQ(r.level[2].icon, 12);
    EXPECT_EQ(r.level[2].name, 901);
    EXPECT_EQ(r.se, 20002);
}

}  // namespace
