// The receive limits, the auto-receive test and the cleared counts against
// the quest user data and a small quest table.
#include <gtest/gtest.h>

#include <string>

#include "game/quest/QuestUtil.h"
#include "game/quest/QuestXml.h"
#include "game/save/UserDataQuest.h"
#include "platform/DebugOutput.h"
#include "support/TableFixture.h"

namespace {

class QuestUtilTest : public ::testing::Test {
protected:
    tablefixture::MemoryReader files;
    platform::DebugCapture capture;

    void SetUp() override { UserDataQuest::initialize(); }
    void TearDown() override {
        QuestXml::destroyInstance();
        UserDataQuest::initialize();
    }
};

TEST_F(QuestUtilTest, ReceiveLimitsAreTwentyNormalAndTenBoardQuests) {
    for (int i = 0; i < UserDataQuest::kReceivedCount; ++i) {
        EXPECT_TRUE(QuestUtil::canReceiveQuest()) << i;
        UserDataQuest::setReceived(i, i, 0);
    }
    EXPECT_FALSE(QuestUtil::canReceiveQuest());
    UserDataQuest::resetReceivedQuestSaveData(7);
    EXPECT_TRUE(QuestUtil::canReceiveQuest());

    for (int i = 0; i < UserDataQuest::kReceivedOnBoardCount; ++i) {
        EXPECT_TRUE(QuestUtil::canReceiveQuestOnBoard()) << i;
        UserDataQuest::setReceivedOnBoard(i, i, 5);
    }
    EXPECT_FALSE(QuestUtil::canReceiveQuestOnBoard());
}

TEST_F(QuestUtilTest, ClearedCountsCoverTheirKindsToTheLastNumber) {
    EXPECT_EQ(QuestUtil::getClearedQuestNum(), 0);
    UserDataQuest::setClearedQuest(0, 0);
    UserDataQuest::setClearedQuest(2, 256);
    UserDataQuest::setClearedQuest(3, 255);
    UserDataQuest::setClearedQuest(4, 1);  // spontaneous quests are not counted
    UserDataQuest::setClearedQuest(5, 31);
    UserDataQuest::setClearedQuest(6, 47);
    EXPECT_EQ(QuestUtil::getClearedQuestNum(), 3);
    EXPECT_EQ(QuestUtil::getClearedQuestNumOnBoard(), 2);
}

TEST_F(QuestUtilTest, AutoReceiveNeedsADistanceAboveZero) {
    EXPECT_FALSE(QuestUtil::isAutoReceiveQuest(2, 21));  // no tables yet
    QuestXml::createInstance();
    for (const char* name : QuestXml::kFileNames)
        files.put(std::string("ROOT:Saves/Quest/") + name + ".xml.e",
                  tablefixture::encode(tablefixture::xmlTable({}, "root", "q")));
    files.put("ROOT:Saves/Quest/NormalQuest_OnlyTalk.xml.e",
              tablefixture::encode(tablefixture::xmlTable(
                  {{{"QuestTag", "NORMAL_QUEST_ONLY_TALK_021"}, {"isValid", "1"}, {"AutoReceiveDistance", "3"}},
                   {{"QuestTag", "NORMAL_QUEST_ONLY_TALK_022"}, {"isValid", "1"}, {"AutoReceiveDistance", "0"}}},
                  "root", "q")));
    ASSERT_TRUE(QuestXml::getInstance()->loadXml());
    EXPECT_TRUE(QuestUtil::isAutoReceiveQuest(2, 21));
    EXPECT_FALSE(QuestUtil::isAutoReceiveQuest(2, 22));
    EXPECT_FALSE(QuestUtil::isAutoReceiveQuest(2, 23));
    EXPECT_FALSE(QuestUtil::isAutoReceiveQuest(5, 0));
}

}  // namespace
