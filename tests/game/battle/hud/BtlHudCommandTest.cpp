// Command availability: the HUD modes, the modes each command allows, the
// per-command conditions, the slot mapping and the item-rush cost label.
#include <gtest/gtest.h>

#include "../BtlTestChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/hud/BtlHudCommand.h"

namespace {

class HudCmdLinks : public BtlHudCommandLinks {
public:
    bool isCommandEscape() override { return escape; }
    bool isCommandWait() override { return wait; }
    bool isTurnReady(BtlChara*) override { return ready; }
    bool isMoving(const BtlChara*) override { return moving; }
    bool isGuardCoolDown() override { return coolDown; }
    std::int32_t getActionPoints() override { return points; }
    BtlChara* getReserveChara() override { return reserve; }
    float getChangeWait(const BtlChara*) override { return changeWait; }
    std::int32_t getBattleType() override { return battleType; }
    bool escape = false, wait = true, ready = false, moving = false, coolDown = false;
    std::int32_t points = 0, battleType = 0;
    float changeWait = 0.0f;
    BtlChara* reserve = nullptr;
};

class HudCmdMember : public TestChara {
public:
    explicit HudCmdMember(std::int32_t side = 0) : TestChara(side) {
        setPools(100, 100);
        updateAlive();
    }
    std::int32_t countUsableSkills() const override { return skills; }
    bool hasCoreItem() const override { return core; }
    std::int32_t skills = 1;
    bool core = true;
};

std::uint32_t activeMask(BtlHudCommand& hud) {
    std::uint32_t m = 0;
    for (std::int32_t c = 0; c < BtlHudCommand::kCommandCount; ++c)
        if (hud.isActiveCommand(c)) m |= 1u << c;
    return m;
}

TEST(BtlHudCommandTest, HudModeDecidesWhichCommandsMayBeActive) {
    RecordingServices services;
    HudCmdLinks links;
    HudCmdMember reserve;
    links.reserve = &reserve;
    links.points = 10;
    BtlHudCommand hud(&links);
    HudCmdMember chara;
    struct Case {
        const char* name;
        bool ready, guard, escape, queued;
        std::uint32_t mode;
        std::uint32_t active;  // bits of commands 0..8
    };
    const Case cases[] = {
        // Turn not ready: skill list, item rush, guard, change, fatal drive.
        {"waiting", false, false, false, false, 0, 0x01 << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 7},
        // Turn ready: attack, skill, item rush, guard, change, escape.
        {"ready", true, false, false, false, 1, 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 6},
        {"guard stance", true, true, false, false, 5, 0},
        {"escape", true, false, true, false, 6, 0},
        {"pending command", true, false, false, true, 4, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        links.ready = k.ready;
        links.escape = k.escape;
        links.wait = !k.ready;
        chara.setFlag(btl::STATE_GUARD, k.guard);
        chara.getActionMgr()->reset();
        if (k.queued) {
            BtlCommandData c;
            c.set(&reserve, btl::kNone, btl::CMD_MOVE, 0, 1, -1, nullptr, btl::kNone, false, false);
            chara.getActionMgr()->pushCommand(c);
        }
        hud.refresh(&chara);
        EXPECT_EQ(hud.getHudMode(), k.mode);
        EXPECT_EQ(activeMask(hud), k.active);
    }
}

TEST(BtlHudCommandTest, CommandConditions) {
    RecordingServices services;
    HudCmdLinks links;
    BtlHudCommand hud(&links);
    HudCmdMember chara;
    HudCmdMember reserve;
    links.reserve = &reserve;
    links.ready = true;
    links.wait = false;

    links.moving = true;  // no guard while walking
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(3));
    links.moving = false;
    links.coolDown = true;
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(3));
    links.coolDown = false;

    links.battleType = 5;  // no escape from battle type 5
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(6));
    links.battleType = 0;

    links.changeWait = 0.5f;  // the reserve is not ready to come in
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(4));
    links.changeWait = 0.0f;
    reserve.setFlag(btl::STATE_ALIVE, false);
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(4));
    reserve.setFlag(btl::STATE_ALIVE, true);

    // Item rush outside the turn needs 10 action points.
    links.ready = false;
    links.wait = true;
    links.points = 9;
    hud.refresh(&chara);
    EXPECT_FALSE(hud.isActiveCommand(2));
    links.points = 10;
    hud.refresh(&chara);
    EXPECT_TRUE(hud.isActiveCommand(2));
    EXPECT_EQ(hud.getSlotLabel(0), 20447240u);
    EXPECT_EQ(hud.getSlotCost(0), 10);
    links.ready = true;
    hud.refresh(&chara);
    EXPECT_EQ(hud.getSlotLabel(0), 20447234u);
    EXPECT_EQ(hud.getSlotCost(0), 0);

    // A fallen character: only commands 4 and 8.
    chara.setFlag(btl::STATE_ALIVE, false);
    links.ready = false;
    hud.refresh(&chara);
    EXPECT_EQ(activeMask(hud), 1u << 4 | 1u << 8);

    // A monster under control has no party commands.
    HudCmdMember monster(1);
    links.ready = true;
    hud.refresh(&monster);
    EXPECT_EQ(activeMask(hud), 1u << 1);
}

TEST(BtlHudCommandTest, SlotMappingAndBadIndicesAssert) {
    const std::int32_t commands[] = {2, 3, 0, 6};
    const std::int32_t tags[] = {17, 15, 14, 16};
    for (std::int32_t s = 0; s < 4; ++s) {
        EXPECT_EQ(BtlHudCommand::getCommandIndex(s), commands[s]);
        EXPECT_EQ(BtlHudCommand::getSlotIndex(commands[s]), s);
        EXPECT_EQ(BtlHudCommand::getCommandEffectTag(s), tags[s]);
    }
    EXPECT_EQ(BtlHudCommand::getSlotIndex(7), 0);
    DiagCapture diag;
    EXPECT_EQ(BtlHudCommand::getCommandIndex(4), -1);
    EXPECT_EQ(BtlHudCommand::getCommandEffectTag(-1), 6);
    BtlHudCommand hud;
    EXPECT_FALSE(hud.isActiveCommand(9));
    EXPECT_TRUE(diag.contains("BtlHudCommand::getCommandIndex"));
    EXPECT_TRUE(diag.contains("BtlHudCommand::isActiveCommand"));
}

}  // namespace
