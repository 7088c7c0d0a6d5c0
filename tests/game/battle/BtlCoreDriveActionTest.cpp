// The core drive as an action: its skill (the second one at tactics level
// 5), its wait, the hits counted from its damage performance, and the run
// through the action manager from the queued command to its damage.
#include "game/battle/BtlActionFixture.h"

#include "game/battle/BtlCharaActionCoreDrive.h"
#include "game/battle/BtlCharaServices.h"
#include "game/data/party/PartyXml.h"
#include "support/ItemTableWriter.h"

namespace {

using namespace actiontest;
using fieldtest::capturedLog;

// A party fighter whose core drive is drive 0: skill 1, skill 3 at the top
// tactics level.
class DriveFighter : public Fighter {
public:
    explicit DriveFighter(GameModeBattle* battle) : Fighter(battle, 0) {}
    std::int32_t getSavedPartySlot() const override { return slot; }
    bool hasSavedPartySlot() const override { return slot >= 0; }
    std::int32_t getSpSkillTag() const override { return slot >= 0 ? 1 : -1; }
    std::int32_t getTacticsMaxSkill() const override { return slot >= 0 ? 3 : -1; }
    bool isCoreDriveUsed() const override { return used; }
    void setCoreDriveUsed() override { used = true; }
    std::int32_t slot = 0;
    bool used = false;
};

class TacticsServices : public BtlCharaServices {
public:
    TacticsServices() { previous = BtlCharaServices::install(this); }
    ~TacticsServices() override { BtlCharaServices::install(previous); }
    std::int32_t getTacticsLevel() override { return tactics; }
    BtlCharaServices* previous;
    std::int32_t tactics = 1;
};

constexpr const char* kDriveFile = "skill/SKILL_CORE_DRIVE_TEST.ebd";

class CoreDriveActionTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        // Skill 1 and 3 carry the core drive's damage performance.
        SkillXml::destroyInstance();
        auto put = [this](const char* path, const std::string& text) {
            files.put(std::string(path) + ".e", enemytest::encoded(text));
        };
        const std::string macro = std::string(" macro=\"") + kDriveFile + "\"";
        put(SkillXml::kSkillPath, fieldtest::table({kSkillRows[0], (std::string(kSkillRows[1]) + macro).c_str(),
                                                    kSkillRows[2], (std::string(kSkillRows[3]) + macro).c_str(),
                                                    kSkillRows[4]}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        std::vector<std::vector<itemwriter::Row>> party(PartyXml::kFileCount);
        party[10] = {{{"skill_tag", "SKILL_GEN_001"}, {"tactics_max_skill", "SKILL_GEN_003"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            files.put(std::string(PartyXml::kFiles[i]) + ".e",
                      enemytest::encoded(itemwriter::xmlTable(party[std::size_t(i)])));
        PartyXml::deleteInstance();
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());

        hero = new DriveFighter(&battle);
        hero->place(0.0f, 0.0f);
        battle.getCharaMgr()->registChara(hero);
        fighters.push_back(hero);
        foe = add(1, 0.0f, 500.0f);
        // Three announcements of kind 0 and one of kind 4 are hits; kind 1
        // and the other commands are not.
        putPerformance(kDriveFile, {kHit, 10000, 0, kHit, 10000, 4, kHit, 10000, 0, kHit, 10000, 1, kMark, 7,
                                    kHit, 10000, 0, kEnd});
    }
    void TearDown() override {
        PartyXml::deleteInstance();
        ActionFlowTest::TearDown();
    }

    DriveFighter* hero = nullptr;
    Fighter* foe = nullptr;
};

TEST_F(CoreDriveActionTest, TheSkillItsWaitAndItsReachFollowTheTacticsLevel) {
    TacticsServices tactics;
    BtlCharaActionCoreDrive low(hero, nullptr, 1);
    EXPECT_EQ(low.coreDriveIndex, 0u);
    EXPECT_EQ(low.skill, 1u);
    EXPECT_EQ(low.getActionType(), 4);
    EXPECT_FLOAT_EQ(low.getWait(), 50.0f);  // 40, raised to the floor

    tactics.tactics = 5;
    BtlCharaActionCoreDrive top(hero, nullptr, 2);
    EXPECT_EQ(top.skill, 3u);
    EXPECT_FLOAT_EQ(top.getWait(), 300.0f);
    EXPECT_NE(top.getRange(), low.getRange());
    // A reduction of 80 counts as 75: 300 x 25 / 100.
    hero->effects[156] = 80;
    EXPECT_FLOAT_EQ(top.getWait(), 75.0f);
    hero->effects[156] = 90;
    hero->setParamValue(btl::PARAM_SPD, 300);
    EXPECT_FLOAT_EQ(top.getWait(), 75.0f);

    // A character without a core drive is reported and keeps the values.
    hero->slot = -1;
    BtlCharaActionCoreDrive none(hero, nullptr, 3);
    EXPECT_EQ(none.coreDriveIndex, 0xFFFFFFFFu);
    EXPECT_NE(capturedLog().find("BtlCharaActionCoreDrive::initData"), std::string::npos);
}

TEST_F(CoreDriveActionTest, TheDamageStepCountsTheHitsOfItsPerformance) {
    BtlCharaActionCoreDrive action(hero, nullptr, 1);
    action.targetId = foe->getBtlId();
    hero->execAction(&action, true);
    EXPECT_EQ(action.getHitCount(), 4);
    EXPECT_EQ(hero->getDamageData().totalHits, 4);
    EXPECT_EQ(hero->getDamageData().skillTableIndex, 1);
    // The performance plays on; its fifth announcement finds the record
    // closed after four hits.
    frame();
    EXPECT_EQ(hits.hits, 4);
    EXPECT_EQ(foe->getParam(btl::PARAM_HP), 60);
    ASSERT_FALSE(action.getTargets().empty());
    EXPECT_EQ(action.getTargets().front(), foe);
}

TEST_F(CoreDriveActionTest, AQueuedCoreDriveRunsThroughItsSetUpsToItsDamage) {
    BtlCommandData c = command(btl::CMD_CORE_DRIVE, 0, foe, 5);
    hero->actions().pushCommand(c);
    EXPECT_EQ(hero->actions().getRushList().size(), 1u);
    runUntilIdle(hero);
    EXPECT_TRUE(hero->used);
    EXPECT_TRUE(hero->actions().getRushList().empty());
    EXPECT_EQ(hits.hits, 4);
    EXPECT_EQ(hero->actions().getMode(), BtlCharaActionMgr::MODE_WAIT);
    EXPECT_NE(std::find(log.begin(), log.end(), "mark 7"), log.end());
}

}  // namespace
