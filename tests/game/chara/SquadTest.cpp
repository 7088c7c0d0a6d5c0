// The squad and battle slots over the party save data.
#include <gtest/gtest.h>

#include "game/chara/Party.h"
#include "game/chara/Squad.h"
#include "support/TableFixture.h"
#include "game/data/party/ExpTable.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataParty.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"

namespace {

using Slots = std::array<std::int32_t, Squad::kSquadSlots>;

class SquadTest : public ::testing::Test {
protected:
    void SetUp() override {
        PartyXml::deleteInstance();
        // Character 0 (the leader) is party member 2.
        const std::vector<itemwriter::Row> parties = {{{"charaTag", "CHARA_KNIGHT"}},
                                                      {{"charaTag", "CHARA_HUNTER"}},
                                                      {{"charaTag", "CHARA_ALCHEMIST"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            reader.put(
                std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                itemwriter::encode(itemwriter::xmlTable(i == 0 ? parties : std::vector<itemwriter::Row>{})));
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());
        UserDataParty::reset();
    }
    void TearDown() override {
        UserDataParty::reset();
        PartyXml::deleteInstance();
    }
    void setSquad(const Slots& slots) {
        for (std::int32_t i = 0; i < Squad::kSquadSlots; ++i) UserDataParty::setSquadSlot(i, slots[std::size_t(i)]);
    }

    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
};

TEST_F(SquadTest, JoinAndLeavePackOneGapAndKeepTheLeader) {
    ASSERT_EQ(Squad::getLeader(), 2);
    EXPECT_TRUE(Squad::join(2));
    EXPECT_FALSE(Squad::join(2));
    EXPECT_FALSE(Squad::join(10));
    EXPECT_TRUE(UserDataParty::isJoined(2));
    for (int m : {4, 7, 5, 0, 1, 3, 6, 8}) EXPECT_TRUE(Squad::join(m)) << m;
    EXPECT_FALSE(Squad::join(9));  // a tenth member
    EXPECT_FALSE(Squad::canJoin(9, Squad::countSquad()));
    EXPECT_FALSE(Squad::leave(2));

    setSquad({0, 4, 7, 5, -1, -1, -1, -1, -1});
    EXPECT_TRUE(Squad::leave(7));
    EXPECT_EQ(Squad::getSlots(), (Slots{0, 4, 5, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(UserDataParty::isJoined(7));
    EXPECT_FALSE(Squad::leave(7));

    setSquad({4, 2, 5, -1, -1, -1, -1, -1, -1});
    Squad::resetToLeader();
    EXPECT_EQ(Squad::getSlots(), (Slots{-1, 2, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Squad::getNthMember(0), 2);
    Squad::replaceParty(1, 9);
    EXPECT_NE(capture.text().find("SQUAD INDEX IS RANGE OUT"), std::string::npos);
}

TEST_F(SquadTest, BattleSlots) {
    EXPECT_EQ(Squad::getBattleSlots(), (std::array<std::int32_t, 4>{0, -1, -1, -1}));
    EXPECT_TRUE(Squad::addBattleMember(3));
    EXPECT_FALSE(Squad::addBattleMember(3));
    EXPECT_TRUE(Squad::setBattleMember(5, 3));
    EXPECT_TRUE(Squad::addBattleMember(6));
    EXPECT_TRUE(Squad::isBattleFull());
    EXPECT_FALSE(Squad::setBattleMember(7, 1));  // full, even as a replacement
    EXPECT_FALSE(Squad::swapBattleSlots(2, 3));
    EXPECT_TRUE(Squad::swapBattleSlots(0, 2));
    EXPECT_EQ(Squad::getBattleSlots(), (std::array<std::int32_t, 4>{6, 3, 0, 5}));
    Squad::setControllerByMember(0);
    EXPECT_EQ(Squad::getControllerIndex(), 2);
    EXPECT_EQ(Squad::getControlledMember(), 0);
    Squad::setControllerIndex(7);
    EXPECT_EQ(Squad::getControlledMember(), -1);
    EXPECT_TRUE(Squad::removeBattleMember(3));
    EXPECT_FALSE(Squad::isExistBattleMember(3));
    EXPECT_FALSE(Squad::isExistBattleMember(12));
    EXPECT_NE(capture.text().find("Squad::isExistBattleMember"), std::string::npos);
    Squad::clearBattleSlotsExceptFirst();
    EXPECT_EQ(Squad::getBattleMembers(), std::vector<std::int32_t>{6});
}

TEST_F(SquadTest, LevelsAndRecovery) {
    EXPECT_EQ(Squad::getAverageLevel(), 0);
    EXPECT_NE(capture.text().find("Squad::getAverageLevel"), std::string::npos);
    setSquad({0, 1, 3, -1, -1, -1, -1, -1, -1});
    const int levels[] = {10, 11, 13};
    const int members[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        Party* p = UserDataParty::getParty(members[i]);
        p->level = levels[i];
        p->param[Party::kParamMaxHp] = 50;
        p->param[Party::kParamHp] = i == 0 ? 0 : 20;
    }
    EXPECT_EQ(Squad::getAverageLevel(), 11);  // 34 / 3
    Squad::reviveFainted();
    EXPECT_EQ(UserDataParty::getParty(0)->param[Party::kParamHp], 1);
    EXPECT_EQ(UserDataParty::getParty(1)->param[Party::kParamHp], 20);
    UserDataParty::setCC(0);
    Squad::fullRecoverAll();
    EXPECT_EQ(UserDataParty::getParty(1)->param[Party::kParamHp], 50);
    EXPECT_EQ(UserDataParty::getCC(), UserDataParty::getCCMax());
}

TEST_F(SquadTest, PartySaveDataJoinsLeavesRestoresAndRecovers) {
    UserDataParty::getParty(2)->chara = 0;  // as the new game's records carry it
    ASSERT_EQ(UserDataParty::getProtagonistIndex(), 2);
    auto joined = [] {
        std::vector<std::int32_t> out;
        for (std::int32_t m = 0; m < UserDataParty::kMemberCount; ++m)
            if (UserDataParty::isJoined(m)) out.push_back(m);
        return out;
    };
    EXPECT_TRUE(UserDataParty::joinSquadByTag(0));  // the protagonist, by character tag
    EXPECT_TRUE(UserDataParty::joinSquad(4));
    EXPECT_TRUE(UserDataParty::joinSquad(5));
    EXPECT_TRUE(UserDataParty::joinSquad(5));  // true whatever the squad answered
    EXPECT_EQ(joined(), (std::vector<std::int32_t>{2, 4, 5}));

    UserDataParty::leaveAllJoined();  // the squad keeps the protagonist
    EXPECT_EQ(joined(), (std::vector<std::int32_t>{2}));
    EXPECT_TRUE(UserDataParty::leaveSquadByTag(0));
    EXPECT_TRUE(UserDataParty::isJoined(2));

    UserDataParty::joinSquad(7);
    UserDataParty::resetSquad();
    EXPECT_EQ(joined(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(UserDataParty::getBattleMember(0), 0);

    // The snapshot keeps joined flags only: restored members are flagged
    // without taking squad places again.
    UserDataParty::joinSquad(4);
    UserDataParty::joinSquad(5);
    UserDataParty::takeJoinedSnapshot();
    UserDataParty::leaveAllButProtagonist();
    EXPECT_EQ(joined(), (std::vector<std::int32_t>{2}));
    UserDataParty::restoreJoinedSnapshot();
    EXPECT_EQ(joined(), (std::vector<std::int32_t>{2, 4, 5}));
    EXPECT_FALSE(UserDataParty::isInSquad(4));

    for (std::int32_t m : {2, 4, 7}) {
        Party* p = UserDataParty::getParty(m);
        p->param[Party::kParamMaxHp] = 50;
        p->param[Party::kParamHp] = 5;
    }
    UserDataParty::recoverAll();
    EXPECT_EQ(UserDataParty::getParty(2)->param[Party::kParamHp], 50);
    EXPECT_EQ(UserDataParty::getParty(4)->param[Party::kParamHp], 50);
    EXPECT_EQ(UserDataParty::getParty(7)->param[Party::kParamHp], 5) << "not joined";
}

TEST_F(SquadTest, SquadChangesAreWhatThePartySaveDataKeeps) {
    ASSERT_TRUE(Squad::join(2));
    ASSERT_TRUE(Squad::join(5));
    ASSERT_TRUE(Squad::addBattleMember(5));
    Squad::setControllerByMember(5);
    UserDataParty::getParty(5)->level = 23;
    // The squad and the save data's own accessors see one storage.
    EXPECT_EQ(UserDataParty::getSquadSlot(1), 5);
    EXPECT_TRUE(UserDataParty::isInSquad(5));
    EXPECT_EQ(UserDataParty::getBattleMember(1), 5);
    EXPECT_EQ(UserDataParty::getBattleController(), 1u);
    EXPECT_EQ(UserDataParty::getLevel(5), 23);

    UserDataParty block;
    SaveStream out;
    UserDataBase::openEntry(out, UserDataParty::kChunkName);
    block.save(out);
    UserDataBase::closeEntry(out);
    UserDataParty::reset();
    EXPECT_FALSE(Squad::isInSquad(5));
    SaveStream in(out.data);
    ASSERT_TRUE(UserDataBase::findEntry(in, UserDataParty::kChunkName));
    ASSERT_TRUE(block.load(in));
    EXPECT_EQ(Squad::getSlots(), (Slots{2, 5, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(Squad::getBattleSlots(), (std::array<std::int32_t, 4>{0, 5, -1, -1}));
    EXPECT_EQ(Squad::getControlledMember(), 5);
    EXPECT_EQ(UserDataParty::getParty(5)->level, 23);
}

TEST(ExpTableNames, PartyAndSynthesisLookups) {
    EXPECT_EQ(ExpTable::getPartyLvFromExp(999999), 99);
    EXPECT_EQ(ExpTable::getPartyLvFromExp(1031157), 100);
    EXPECT_EQ(ExpTable::getMixLvFromExp(0), 1);
    EXPECT_EQ(ExpTable::getMixLvFromExp(1), 2);
    EXPECT_EQ(ExpTable::getPartyExp(100), 1031157);
    EXPECT_EQ(ExpTable::getExp(5, 99), 7500);
}

}  // namespace
