// The fatal drive: who is offered it, and the charge while its button is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/hud/BtlHudFatalDrive.h"
#include "support/TableFixture.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataEvent.h"
#include "support/ItemTableWriter.h"

namespace {

using itemwriter::Row;

// A party member whose skills are a list of skill tags, usable unless barred.
class DriveMember : public TestChara {
public:
    explicit DriveMember(std::int32_t partyIndex) : TestChara(0) {
        setCharaIndex(partyIndex);
        setFlag(btl::STATE_ALIVE, true);
    }
    std::int32_t findSkillSlot(std::int32_t skill) const override {
        for (std::size_t i = 0; i < skills.size(); ++i)
            if (skills[i] == skill) return std::int32_t(i);
        return -1;
    }
    bool canUseSkill(std::int32_t i) const override { return i >= 0 && !barred; }
    bool isFatalDriveUsed() const override { return used; }

    std::vector<std::int32_t> skills{10, 11};
    bool barred = false;
    bool used = false;
};

class HeldInput : public BtlCommandInput {
public:
    bool isButton(int button, int kind, int tag) override {
        return padHeld && button == BtlFatalDriveMgr::kButton && kind == HELD && tag == BtlFatalDriveMgr::kButtonSlot;
    }
    bool isKeyAssign(int tag, int kind) override {
        return keyHeld && tag == BtlFatalDriveMgr::kKeyAssignTag && kind == HELD;
    }
    bool padHeld = false;
    bool keyHeld = false;
};

class RecordingDriveLinks : public BtlFatalDriveLinks {
public:
    void setResidentEffect(BtlChara* c, std::int32_t effect, bool on) override {
        log.push_back(std::string(on ? "show " : "hide ") + std::to_string(effect) + " of " +
                      std::to_string(c ? c->getCharaIndex() : -1));
    }
    void playSE(std::int32_t id) override { log.push_back("se " + std::to_string(id)); }
    void stopSE(std::int32_t id) override { log.push_back("stop " + std::to_string(id)); }
    std::vector<std::string> log;
};

class FatalDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Party index 1 has skill 11 as its fatal drive from tactics level 2;
        // index 2's record asks for level 0 (no fatal drive).
        std::vector<std::vector<Row>> files(PartyXml::kFileCount);
        files[4] = {{},
                    {{"party", "PARTY_KNIGHT"}, {"extra_skill", "SKILL_GEN_011"}, {"enableTactics", "2"}},
                    {{"extra_skill", "SKILL_GEN_011"}, {"enableTactics", "0"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                       itemwriter::encode(itemwriter::xmlTable(files[std::size_t(i)])));
        PartyXml::deleteInstance();
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());
        UserDataEvent::setExecFlag(BtlFatalDriveMgr::kEventFlag, 1);
        services.tactics = 2;
        mgr.setInput(&input);
        mgr.setLinks(&links);
        mgr.initFatalDriveMgr(&hud);
    }
    void TearDown() override {
        UserDataEvent::setExecFlag(BtlFatalDriveMgr::kEventFlag, 0);
        PartyXml::deleteInstance();
    }
    // One command-manager frame: readiness, then the charge step.
    bool frame(float dt) {
        mgr.checkReadyFatalDrive();
        return mgr.chargeFatalDrive(dt);
    }

    tablefixture::MemoryReader reader;
    RecordingServices services;
    DiagCapture diag;
    HeldInput input;
    RecordingDriveLinks links;
    BtlHudFatalDrive hud;
    BtlFatalDriveMgr mgr{nullptr};
};

TEST_F(FatalDriveTest, ReleasingAt1_4SecondsResetsAndA2SecondFrameCompletes) {
    DriveMember knight(1);
    mgr.checkChangeChara(&knight);
    ASSERT_TRUE(mgr.hasFatalDrive());
    EXPECT_EQ(mgr.getRequiredTacticsLevel(), 2);
    EXPECT_TRUE(mgr.isReady());
    EXPECT_TRUE(hud.buttonVisible);

    input.padHeld = true;
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(frame(0.2f)) << "frame " << i;
    EXPECT_TRUE(mgr.isFatalDriveCharging(&knight));
    EXPECT_NEAR(hud.gauge, 1.4f / 1.5f, 1e-5f);
    EXPECT_EQ(links.log, (std::vector<std::string>{"show 16 of 1", "stop 997", "se 997"}));

    // Released at 1.4 s: the gauge and the effect are reset.
    input.padHeld = false;
    EXPECT_FALSE(frame(0.2f));
    EXPECT_FALSE(mgr.isCharging());
    EXPECT_FLOAT_EQ(mgr.getTimeLeft(), BtlFatalDriveMgr::kChargeTime);
    EXPECT_FLOAT_EQ(hud.gauge, 0.0f);
    EXPECT_FALSE(mgr.isChargeEffectShown());
    EXPECT_TRUE(mgr.isReady());

    // The next hold (by the keyboard key) starts from 0 with its sound again,
    // and one frame of 2 s completes it.
    links.log.clear();
    input.keyHeld = true;
    EXPECT_TRUE(frame(2.0f));
    EXPECT_EQ(links.log,
              (std::vector<std::string>{"show 16 of 1", "stop 997", "se 997", "hide 16 of 1", "se 998"}));
    EXPECT_FALSE(mgr.isReady());
    EXPECT_FALSE(mgr.isCharging());
    EXPECT_FALSE(hud.buttonVisible);
    EXPECT_FLOAT_EQ(hud.gauge, 0.0f);
    EXPECT_EQ(hud.getGaugeAngle(), 0.0f);
}

TEST_F(FatalDriveTest, WhoIsOfferedTheFatalDrive) {
    struct Case {
        const char* what;
        std::int32_t party;
        bool barred;
        bool used;
        std::vector<std::int32_t> skills;
        bool offered;
    };
    const Case cases[] = {
        {"a member with its skill", 1, false, false, {10, 11}, true},
        {"the required level 0", 2, false, false, {10, 11}, false},
        {"no record", 0, false, false, {10, 11}, false},
        {"the skill is not among its skills", 1, false, false, {10}, false},
        {"the skill cannot be used", 1, true, false, {10, 11}, false},
        {"already used in this battle", 1, false, true, {10, 11}, false},
    };
    for (const Case& c : cases) {
        DriveMember m(c.party);
        m.barred = c.barred;
        m.used = c.used;
        m.skills = c.skills;
        mgr.checkChangeChara(&m);
        EXPECT_EQ(mgr.hasFatalDrive(), c.offered) << c.what;
        EXPECT_EQ(mgr.isReady(), c.offered) << c.what;
        EXPECT_EQ(mgr.getFatalDriveChara(), c.offered ? &m : nullptr) << c.what;
    }
    mgr.checkChangeChara(nullptr);
    EXPECT_FALSE(mgr.hasFatalDrive());

    // Before story flag 275 nothing is offered.
    UserDataEvent::setExecFlag(BtlFatalDriveMgr::kEventFlag, 0);
    BtlFatalDriveMgr locked(nullptr);
    locked.setInput(&input);
    locked.initFatalDriveMgr(&hud);
    DriveMember knight(1);
    locked.checkChangeChara(&knight);
    input.padHeld = true;
    EXPECT_FALSE(locked.chargeFatalDrive(2.0f));
    EXPECT_FALSE(locked.isEnabled());
    EXPECT_FALSE(locked.hasFatalDrive());
    EXPECT_FALSE(hud.buttonVisible);
}

TEST_F(FatalDriveTest, ThePromptGoesAndTheChargeStopsWhenTheLevelDrops) {
    DriveMember knight(1);
    services.tactics = 1;
    mgr.checkChangeChara(&knight);
    EXPECT_TRUE(mgr.hasFatalDrive());
    EXPECT_FALSE(mgr.isReady());
    EXPECT_FALSE(hud.buttonVisible);
    input.padHeld = true;
    EXPECT_FALSE(frame(2.0f));  // not offered: holding does nothing

    services.tactics = 3;
    EXPECT_FALSE(frame(0.5f));
    EXPECT_TRUE(mgr.isCharging());
    EXPECT_TRUE(mgr.isChargeEffectShown());
    services.tactics = 1;
    EXPECT_FALSE(frame(0.5f));
    EXPECT_FALSE(mgr.isReady());
    EXPECT_FALSE(mgr.isCharging());
    EXPECT_FALSE(mgr.isChargeEffectShown());
    EXPECT_FALSE(hud.buttonVisible);
    EXPECT_FLOAT_EQ(mgr.getGaugeRate(), 0.0f);

    // A change of commanded character stops the effect on the old one.
    services.tactics = 2;
    EXPECT_FALSE(frame(0.5f));
    EXPECT_TRUE(mgr.isChargeEffectShown());
    links.log.clear();
    DriveMember other(2);
    mgr.checkChangeChara(&other);
    EXPECT_EQ(links.log, std::vector<std::string>{"hide 16 of 1"});
    EXPECT_FALSE(mgr.isFatalDriveCharging(&knight));

    // The damage bonus: 3 percent per action point spent.
    EXPECT_EQ(mgr.getDamageUpPercent(), 0);
    mgr.setActionPoint(-4);
    EXPECT_EQ(mgr.getDamageUpPercent(), 0);
    mgr.setActionPoint(12);
    EXPECT_EQ(mgr.getDamageUpPercent(), 36);

    // Clearing the phase stops the effect on every party member on the field.
    DriveMember a(0), b(3);
    services.side = {&a, &b};
    links.log.clear();
    mgr.clearAllChargeEff();
    EXPECT_EQ(links.log, (std::vector<std::string>{"hide 16 of 0", "hide 16 of 3"}));
}

}  // namespace
