// The core drive, the fatal drive and the action orders in a battle made by
// the factory and run by the game-mode manager with a scripted pad: a core
// drive chosen in an item rush runs to its counted hits, paying for the core
// items; a fatal drive released at 1.4 s starts over and completes on a 2 s
// frame; an order given after the controlled character's turn is fulfilled
// by its next skill and answered with the order skill. The drives stay off
// until their story flags are raised.
#include <memory>

#include "framework/input/QVInputManager.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlCoreDriveMgr.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlPlayTime.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurn.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/hud/BtlHudActionOrder.h"
#include "game/battle/hud/BtlHudFatalDrive.h"
#include "game/battle/hud/BtlHudItem.h"
#include "game/chara/Party.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataParty.h"
#include "game/store/AchievementManager.h"
#include "platform/InputDevices.h"
#include "support/ItemTableWriter.h"
#include "support/ScriptedInput.h"

namespace {

using actiontest::Fighter;
using itemwriter::Row;

constexpr const char* kDriveScenePerformance = "skill/SKILL_DRIVE_SCENE_TEST.ebd";
constexpr std::int32_t kDriveSceneBomb = 1;  // core charge cost 5
constexpr std::int32_t kDriveSceneSalt = 2;  // core charge cost 3

// A party member whose core items come from its saved record through its
// own core item manager; its core drive is drive 0 (skill 1), its fatal
// drive skill 2, and it may hold an action-order record of its own.
class DriveSceneMember : public Fighter {
public:
    DriveSceneMember(GameModeBattle* battle, std::int32_t partyIndex) : Fighter(battle, 0) {
        setCharaIndex(partyIndex);
        setPartySlot(partyIndex);
        items = std::make_unique<BtlCharaCoreItemMgr>(battle, this);
        orders = std::make_unique<BtlActionOrderCharaData>(nullptr, this);
    }
    const ItemUnit* getCoreItem(std::int32_t s) const override { return items->getCoreItem(s); }
    bool hasCoreItem() const override { return items->hasCoreItem(); }
    bool isSetCoreItem(std::int32_t s) const override { return items->isSetCoreItem(s); }
    std::int32_t getCoreItemCost(std::int32_t s) const override { return items->getCoreItemCost(s); }
    bool isEnableUseCoreItem(std::int32_t s) const override { return items->isEnableUseCoreItem(s); }
    std::int32_t getNowCoreCharge() const override { return items->getNowCoreCharge(); }
    std::int32_t getTotalUseCoreCharge() const override { return items->getTotalUseCoreCharge(); }
    void updateCoreCharge(float seconds) override { items->updateCoreCharge(seconds); }
    bool useCoreItem(std::int32_t slot, const ItemUnit*, const std::vector<BtlChara*>&) override {
        if (!items->isSetCoreItem(slot)) return false;
        items->payCoreChargeCost(slot);
        return true;
    }
    std::int32_t getSavedPartySlot() const override { return getCharaIndex(); }
    bool hasSavedPartySlot() const override { return true; }
    std::int32_t getSpSkillTag() const override { return 1; }
    std::int32_t getTacticsMaxSkill() const override { return 3; }
    bool isCoreDriveUsed() const override { return coreDriveUsed; }
    void setCoreDriveUsed() override { coreDriveUsed = true; }
    std::int32_t findSkillSlot(std::int32_t skill) const override { return getSkill(skill); }
    bool isExtraSkill(std::int32_t i) const override { return i == 2; }
    void* getActionOrderData() override { return orders.get(); }
    bool hasActionOrderData(std::int32_t skill) const override {
        return skill == 3 && !orders->getRecords().empty();
    }

    std::unique_ptr<BtlCharaCoreItemMgr> items;
    std::unique_ptr<BtlActionOrderCharaData> orders;
    bool coreDriveUsed = false;
};

// Counts the hits of core drive records (use kind 4) and hands every hit on
// to the executor it replaced (the battle's damage manager).
struct DriveSceneHitCounter {
    DriveSceneHitCounter() {
        count() = 0;
        previous() = BtlDamageData::setHitExecutor(&hit);
    }
    ~DriveSceneHitCounter() { BtlDamageData::setHitExecutor(previous()); }
    static void hit(BtlDamageData& record) {
        if (record.useKind == 4) ++count();
        if (previous()) previous()(record);
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    static BtlDamageData::HitExecutor& previous() {
        static BtlDamageData::HitExecutor executor = nullptr;
        return executor;
    }
};

class GameModeBattleDriveTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        auto put = [this](const std::string& path, const std::string& text) {
            files.put(path + ".e", enemytest::encoded(text));
        };
        // Skill 0 the plain attack; 1 (the core drive), 2 (the fatal drive)
        // and 3 (the order skill) play the scene's performance.
        SkillXml::destroyInstance();
        const std::string macro = std::string(" macro=\"") + kDriveScenePerformance + "\"";
        const std::string damage = R"( act_tag_0="ACT_DAMAGE_HP" param_min_0_0="10" param_max_0_0="10")";
        const std::string far =
            R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_FAR" wt="40")";
        put(SkillXml::kSkillPath,
            fieldtest::table(
                {R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_NEAR" )"
                 R"(wt="100")" +
                     damage,
                 far + damage + macro, far + damage + macro, far + damage + macro}));
        for (const char* path : {SkillXml::kActListPath, SkillXml::kStatusPath, SkillXml::kTacticsPath,
                                 SkillXml::kStatusTimePath})
            put(path, fieldtest::table({}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());

        // The two core items and their costs.
        itemwriter::ItemTables items;
        items.table[ItemXml::kSlotItemData][kDriveSceneBomb] = {{"kindTag", "ITEM_KIND_ATTACK"}};
        items.table[ItemXml::kSlotItemData][kDriveSceneSalt] = {{"kindTag", "ITEM_KIND_MATERIAL"}};
        items.table[ItemXml::kSlotUse] = {{{"ItemTag", "ITEM_GEN_0001"}, {"CCCost", "5"}},
                                          {{"ItemTag", "ITEM_GEN_0002"}, {"CCCost", "3"}}};
        for (int s = 0; s < itemwriter::ItemTables::kSlots; ++s) put(ItemXml::kFiles[s], items.xml(s));
        ItemXml::deleteInstance();
        ASSERT_TRUE(ItemXml::createInstance()->reloadXml());

        // Party index 0: a full gauge of 20, core drive 0 needs both items,
        // fatal drive skill 2 from tactics level 1. Party index 1 orders
        // index 0 to use a skill and answers with skill 3.
        std::vector<std::vector<Row>> party(PartyXml::kFileCount);
        party[4] = {{{"extra_skill", "SKILL_GEN_002"}, {"enableTactics", "1"}}};
        party[6] = {{{"party_tag", "PARTY_KNIGHT"},
                     {"skill_no", "3"},
                     {"order_rate", "100"},
                     {"order_use_num", "1"},
                     {"order_kind", "ACTION_ORDER_KIND_NORMAL"},
                     {"rate00", "100"},
                     {"orderCondTag00", "ACTION_ORDER_COND_DATA_GEN_000"}}};
        party[7] = {{{"cond_tag00", "ACTION_ORDER_COND_USE_SKILL"}}};
        party[9] = {{{"cc_max_00", "20"}, {"cc_init_00", "20"}}};
        party[10] = {{{"skill_tag", "SKILL_GEN_001"},
                      {"tactics_max_skill", "SKILL_GEN_003"},
                      {"core_drive_cond_tag", "CORE_DRIVE_COND_FOUR_ELEMENT"}}};
        party[11] = {{{"cond_kind", "CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER"},
                      {"cond_use_num", "CORE_DRIVE_COND_USE_NUM_TWO"},
                      {"cond_prm_00", "2"},
                      {"cond_prm_01", "1"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            put(PartyXml::kFiles[i], itemwriter::xmlTable(party[std::size_t(i)]));
        PartyXml::deleteInstance();
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());

        UserDataParty::reset();
        Party* member = UserDataParty::getParty(0);
        ASSERT_NE(member, nullptr);
        member->equip[4].setItemTag(kDriveSceneBomb);
        member->equip[5].setItemTag(kDriveSceneSalt);

        // Three counted hits of kind 0, one of kind 4; kind 1 is not counted.
        auto hit = [](std::uint32_t kind) {
            return std::vector<std::uint32_t>{actiontest::kHit, 10000, kind, 0, 1, 100, 0, 0, 0, 0, 0, 0};
        };
        std::vector<std::uint32_t> scene;
        for (std::uint32_t kind : {0u, 4u, 1u, 0u, 0u}) {
            const auto h = hit(kind);
            scene.insert(scene.end(), h.begin(), h.end());
        }
        scene.push_back(actiontest::kEnd);
        testsupport::EbdFile ebd;
        ebd.sequences.push_back({{}, "", "", scene, {}});
        const auto bytes = testsupport::writeEbd(ebd);
        files.files[eventSequencePath(kDriveScenePerformance)] = std::string(bytes.begin(), bytes.end());

        modes = std::make_unique<GameModeManager>();
        GameModeBattle::registerMode();
        BtlCharaActionMgr::clearPerformanceStarted();
        AchievementManager::getInstance()->clearBattleReports();
        brisal::QVInputManager::initialize();
        keyAssignBefore = brisal::QVInputManager::getKeyAssignMode();
    }
    void TearDown() override {
        for (std::int32_t flag :
             {BtlCoreDriveMgr::kEventFlag, BtlFatalDriveMgr::kEventFlag, BtlActionOrderMgr::kEventFlag})
            UserDataEvent::setExecFlag(flag, 0);
        modes.reset();
        BtlCommandMgr::setAppPauseFlag(false);
        BtlCommandMgr::setCharacterFreezeFlag(false);
        brisal::QVInputManager::setKeyAssignMode(keyAssignBefore);
        GameModeFactory::unregisterCreator(GameModeBattle::kModeType);
        UserDataParty::reset();
        PartyXml::deleteInstance();
        ItemXml::deleteInstance();
        SkillXml::destroyInstance();
        EnemyTableTest::TearDown();
    }

    // A battle of the factory with the member (party index 0, controlled),
    // a second member when asked, and one monster; nobody's turn comes up
    // on its own.
    void startBattle(bool withKnight = false) {
        GAMEMODE_CREATE_DATA request;
        request.setBattle(new BtlInit(), 0, true, true, true);
        battle = dynamic_cast<GameModeBattle*>(GameModeFactory::create(modes.get(), request));
        ASSERT_NE(battle, nullptr);
        modes->stackCondPush(0, battle);
        ASSERT_TRUE(battle->initData());
        hero = new DriveSceneMember(battle, 0);
        hero->place(0.0f, 0.0f);
        battle->getCharaMgr()->registChara(hero);
        if (withKnight) {
            knight = new DriveSceneMember(battle, 1);
            knight->place(300.0f, 0.0f);
            battle->getCharaMgr()->registChara(knight);
        }
        slime = new Fighter(battle, 1);
        slime->place(0.0f, 500.0f);
        slime->setParamValue(btl::PARAM_HP, 1000);
        slime->setParamValue(btl::PARAM_MAX_HP, 1000);
        battle->getCharaMgr()->registChara(slime);
        battle->startBattle();
        ASSERT_TRUE(battle->initData2());
        for (BtlChara* c :
             {static_cast<BtlChara*>(hero), static_cast<BtlChara*>(knight), static_cast<BtlChara*>(slime)})
            if (c) battle->getTurnMgr()->getTurn(c)->setWait(700.0f);
        cmd = battle->getCommandMgr();
        ASSERT_EQ(cmd->getControlChara(), hero);
        pad = std::make_unique<ScriptedInput>([this] {
            brisal::QVInputManager::update();
            modes->animate(dt);
        });
        pad->plugXInputPad();
        pad->step(brisal::QVInputManager::kDeviceSearchFrames);
    }
    // Frames until the character stands idle again.
    void runUntilIdle(Fighter* f, int limit = 900) {
        int n = 0;
        do {
            pad->step();
        } while (++n < limit && (f->actions().getMode() != BtlCharaActionMgr::MODE_WAIT ||
                                 !f->actions().getQueue().empty() || !f->actions().getOrderList().empty() ||
                                 !f->actions().getRushList().empty() || f->actions().isWaitingPerformance()));
        ASSERT_LT(n, limit);
    }
    // Opens the item rush from the wait (10 action points) and waits for its
    // item menu.
    void openItemRush() {
        battle->getActionPointMgr()->addPoint(10);
        pad->tap(platform::kXInputX);  // logical button 0: the item rush
        for (int i = 0; i < 10 && cmd->getMode() != BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM; ++i)
            pad->step();
        ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_SELECT_ITEM_RUSH_ITEM);
    }
    void choose(std::int32_t slot) {
        battle->getHudItem()->decide(slot);
        pad->step();
    }

    ObjectRegistry registry;
    RecordingFactoryScope factory{{16, 24}};
    std::unique_ptr<GameModeManager> modes;
    std::unique_ptr<ScriptedInput> pad;
    GameModeBattle* battle = nullptr;
    BtlCommandMgr* cmd = nullptr;
    DriveSceneMember* hero = nullptr;
    DriveSceneMember* knight = nullptr;
    Fighter* slime = nullptr;
    float dt = actiontest::kFrame;
    std::uint32_t keyAssignBefore = 0;
};

TEST_F(GameModeBattleDriveTest, ACoreDriveChosenInTheItemRushRunsToItsCountedHits) {
    UserDataEvent::setExecFlag(BtlCoreDriveMgr::kEventFlag, 1);
    startBattle();
    DriveSceneHitCounter hits;
    ASSERT_TRUE(battle->getCoreDriveMgr()->isEnabled());
    EXPECT_FALSE(battle->getFatalDriveMgr()->isEnabled());
    ASSERT_EQ(battle->getCoreItemMgr()->getCharaList().size(), 1u);
    EXPECT_EQ(hero->getNowCoreCharge(), 20);
    openItemRush();
    BtlHudItem& menu = *battle->getHudItem();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.getChargePoints(), 20);
    EXPECT_FALSE(menu.isEnableDecision());  // nothing chosen yet

    // The salt first, then the bomb: numbered in the order chosen; the pair
    // meets the core drive's condition and its entry opens.
    choose(1);
    EXPECT_EQ(menu.getCoreItemOrder(1), 1);
    EXPECT_FALSE(menu.isEnableCoreDrive());
    EXPECT_FALSE(menu.isSelectDecision());  // the bomb is still affordable
    choose(0);
    EXPECT_EQ(menu.getCoreItemOrder(0), 2);
    EXPECT_EQ(menu.getCoreItemOrder(1), 1);
    EXPECT_EQ(menu.getChargePoints(), 12);
    EXPECT_TRUE(menu.isEnableDecision());
    EXPECT_TRUE(battle->getCoreDriveMgr()->isSatisfied());
    EXPECT_TRUE(menu.isEnableCoreDrive());
    // Taking the bomb back loses the condition; choosing it again wins it.
    choose(0);
    EXPECT_FALSE(menu.isEnableCoreDrive());
    EXPECT_EQ(menu.getCoreItemOrder(0), 0);
    choose(0);
    ASSERT_TRUE(menu.isEnableCoreDrive());

    pad->tap(platform::kXInputX);  // the core drive entry
    ASSERT_TRUE(cmd->hasRushCoreDrive());
    EXPECT_TRUE(menu.isCoreDriveChosen());
    EXPECT_FALSE(menu.isEnableCoreDrive());
    // Nothing more fits the 12 points left: the cursor goes to execute.
    EXPECT_TRUE(menu.isSelectDecision());
    // Taking an item back now loses the condition and the chosen core drive
    // with it.
    choose(1);
    EXPECT_FALSE(cmd->hasRushCoreDrive());
    EXPECT_FALSE(menu.isCoreDriveChosen());
    choose(1);
    pad->tap(platform::kXInputX);
    ASSERT_TRUE(cmd->hasRushCoreDrive());

    menu.decideExecute();
    pad->step();
    const std::deque<BtlCommandData>& rush = hero->actions().getRushList();
    ASSERT_EQ(rush.size(), 3u);
    EXPECT_EQ(rush[0].itemSlot, 0u);
    EXPECT_EQ(rush[1].itemSlot, 1u);
    EXPECT_EQ(rush[2].kind, btl::CMD_CORE_DRIVE);
    EXPECT_EQ(rush[2].target, slime);

    runUntilIdle(hero);
    for (int i = 0; i < 60; ++i) pad->step();
    EXPECT_TRUE(hero->coreDriveUsed);
    // Both items were paid for from the gauge when used.
    EXPECT_EQ(hero->getTotalUseCoreCharge(), 8);
    EXPECT_EQ(battle->getCoreItemMgr()->getTotalUseCoreCharge(), 8);
    EXPECT_LT(hero->getNowCoreCharge(), 13);
    // The core drive's damage counted its four hits and dealt them.
    EXPECT_EQ(hero->getDamageData().skillTableIndex, 1);
    EXPECT_EQ(DriveSceneHitCounter::count(), 4);
    EXPECT_LT(slime->getParam(btl::PARAM_HP), 1000);
    EXPECT_EQ(battle->getLastCoreDriveUser(), hero->getBtlId());
    EXPECT_EQ(AchievementManager::getInstance()->getLastSkillReport().skill, 1u);
    EXPECT_TRUE(AchievementManager::getInstance()->getLastSkillReport().party);
    EXPECT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);
}

TEST_F(GameModeBattleDriveTest, WithoutTheStoryFlagsNoDriveIsOffered) {
    startBattle();
    EXPECT_FALSE(battle->getCoreDriveMgr()->isEnabled());
    EXPECT_FALSE(battle->getFatalDriveMgr()->isEnabled());
    // The core items still work.
    openItemRush();
    choose(1);
    choose(0);
    EXPECT_EQ(cmd->getRushPoints(), 12);
    EXPECT_FALSE(battle->getCoreDriveMgr()->isAvailable());
    EXPECT_FALSE(battle->getHudItem()->isEnableCoreDrive());
    pad->tap(platform::kXInputX);
    EXPECT_FALSE(cmd->hasRushCoreDrive());
    battle->getHudItem()->cancel();
    pad->step();
    battle->getHudItem()->cancel();
    pad->step();
    battle->getHudItem()->cancel();
    for (int i = 0; i < 10 && cmd->getMode() != BtlCommandMgr::MODE_WAIT; ++i) pad->step();
    ASSERT_EQ(cmd->getMode(), BtlCommandMgr::MODE_WAIT);

    // Holding the fatal drive button for 2 s queues nothing.
    pad->hold(platform::kXInputB);
    dt = 2.0f;
    pad->step();
    dt = actiontest::kFrame;
    pad->release(platform::kXInputB);
    pad->step();
    EXPECT_TRUE(hero->actions().getQueue().empty());
    EXPECT_FALSE(battle->getHudFatalDrive()->buttonVisible);
}

TEST_F(GameModeBattleDriveTest, AFatalDriveReleasedAt1Point4StartsOverAndA2SecondFrameCompletesIt) {
    UserDataEvent::setExecFlag(BtlFatalDriveMgr::kEventFlag, 1);
    startBattle();
    BtlFatalDriveMgr& fatal = *battle->getFatalDriveMgr();
    ASSERT_TRUE(fatal.isEnabled());
    EXPECT_EQ(fatal.getFatalDriveChara(), hero);
    pad->step();
    EXPECT_TRUE(fatal.isReady());
    EXPECT_TRUE(battle->getHudFatalDrive()->buttonVisible);

    pad->hold(platform::kXInputB);  // logical button 2 held
    dt = 0.7f;
    pad->step();
    EXPECT_TRUE(fatal.isFatalDriveCharging(hero));
    pad->step();
    EXPECT_NEAR(fatal.getGaugeRate(), 1.4f / 1.5f, 1e-4f);
    EXPECT_TRUE(hero->actions().getQueue().empty());
    pad->release(platform::kXInputB);
    dt = actiontest::kFrame;
    pad->step();
    EXPECT_FALSE(fatal.isCharging());
    EXPECT_FLOAT_EQ(fatal.getGaugeRate(), 0.0f);
    EXPECT_FLOAT_EQ(battle->getHudFatalDrive()->gauge, 0.0f);

    pad->hold(platform::kXInputB);
    dt = 2.0f;
    pad->step();
    dt = actiontest::kFrame;
    pad->release(platform::kXInputB);
    const std::deque<BtlCommandData>& queue = hero->actions().getQueue();
    const bool queued = !queue.empty() || hero->actions().getExecCommand().kind == btl::CMD_FATAL_DRIVE;
    ASSERT_TRUE(queued);
    const BtlCommandData& command = queue.empty() ? hero->actions().getExecCommand() : queue.front();
    EXPECT_EQ(command.kind, btl::CMD_FATAL_DRIVE);
    EXPECT_EQ(command.id, 2u);
    EXPECT_EQ(command.target, slime);
    EXPECT_FALSE(battle->getHudFatalDrive()->buttonVisible);
    runUntilIdle(hero);
    EXPECT_LT(slime->getParam(btl::PARAM_HP), 1000);
}

TEST_F(GameModeBattleDriveTest, AnOrderGivenAfterTheControlledTurnIsFulfilledByItsNextSkill) {
    UserDataEvent::setExecFlag(BtlActionOrderMgr::kEventFlag, 1);
    startBattle(true);
    BtlActionOrderMgr& orders = *battle->getActionOrderMgr();
    ASSERT_TRUE(orders.isEnabled());
    ASSERT_EQ(orders.getMembers().size(), 1u);  // only the knight gives orders
    BtlActionOrderCharaData& knightOrders = *knight->orders;
    // A fresh battle holds the orders back for two of the knight's turns.
    EXPECT_EQ(knightOrders.getCurrent().holdTurns, 2);
    knightOrders.getCurrent().holdTurns = 0;

    // The controlled member's first skill ends its turn: the knight orders.
    cmd->pushCommand(hero, slime, btl::CMD_SKILL, 1, btl::kNone, btl::kNone, nullptr, btl::kNone, false,
                     false);
    EXPECT_TRUE(orders.isActed(hero));
    runUntilIdle(hero);
    ASSERT_TRUE(knightOrders.hasCurrent());
    EXPECT_EQ(battle->getHudActionOrder()->lines.count(knight), 1u);
    EXPECT_FALSE(orders.isActed(hero));

    // Its next skill fulfils the order: the knight answers at once with its
    // order skill, which earns 5 tactics points and closes the order chain
    // it joined.
    const std::int32_t tacticsBefore = battle->getTacticsMgr()->getPoints();
    const std::int32_t levelBefore = battle->getTacticsMgr()->getLevel();
    const std::int32_t knightActions = knight->getTurnCount();
    cmd->pushCommand(hero, slime, btl::CMD_SKILL, 1, btl::kNone, btl::kNone, nullptr, btl::kNone, false,
                     false);
    runUntilIdle(hero);
    runUntilIdle(knight);
    EXPECT_EQ(orders.getLastFulfilled(), hero);
    EXPECT_EQ(knightOrders.getRecords()[0].usesLeft, 0);
    EXPECT_FALSE(knightOrders.hasCurrent());
    EXPECT_GE(knightOrders.getCurrent().holdTurns, 4);
    EXPECT_GT(knight->getTurnCount(), knightActions);
    ASSERT_EQ(battle->getTacticsMgr()->getLevel(), levelBefore);
    EXPECT_EQ(battle->getTacticsMgr()->getPoints(), tacticsBefore + 5);
    EXPECT_EQ(hero->actions().getSkillChain().orderChainCount, 0);
}

}  // namespace

namespace {

TEST_F(GameModeBattleDriveTest, TheBattlesElapsedTimeRunsWithItsFramesButNotWhileInputIsBlocked) {
    startBattle();
    const BtlPlayTime* time = battle->getPlayTime();
    ASSERT_NE(time, nullptr);
    EXPECT_FALSE(time->isStopped());
    const std::int32_t before = time->getTotalSeconds();
    pad->step(130);
    EXPECT_GE(time->getTotalSeconds() - before, 2);
    cmd->setInputActive(false);  // as while a performance runs
    const std::int32_t blocked = time->getTotalSeconds();
    pad->step(130);
    EXPECT_EQ(time->getTotalSeconds(), blocked);
}

}  // namespace
