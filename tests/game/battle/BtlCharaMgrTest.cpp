// The battle character manager over a tiny monster and party set: set-up
// from an encounter record, the registry and its references, removal that
// leaves no pointer behind, monsters by level, bonus, difficulty and
// companion rules, target groups, first targets, and the character jobs run
// inline and on workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlCamera.h"
#include "game/battle/BtlCameraMgr.h"
#include "framework/env/QVField.h"
#include "framework/scene/QVFieldPackLoader.h"
#include "framework/scene/QVSceneManager.h"
#include "game/battle/BtlField.h"
#include "game/camera/CameraCBattle.h"
#include "game/battle/BtlCharaEffect.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaMonster.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlThink.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/save/MonsterKnowledge.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataParty.h"
#include "game/store/Trophy.h"
#include "support/BtlTableWriter.h"

namespace {

using fieldtest::capturedLog;
using fieldtest::clearLog;
using fieldtest::table;

// Monsters: 0 (race 2, level 10, break from the level), 1 (a boss of level
// 50), 2 (race 2, level 199), 118 with two level entries, 119 its companion
// with one, 120 whose companion 121 has no data.
class BtlCharaMgrTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        UserDataParty::reset();
        SystemDataOption::reset();
        SystemDataOption::setDifficulty(1);
        MonsterKnowledge::clear();
        BtlXml::deleteInstance();
        putAll();
        putEncoded(
            0,
            table(
                {R"(monster_tag="MONSTER_GEN_000" race_tag="RACE_GEN_02" division="MONSTER_DIVISION_NORMAL")",
                 R"(monster_tag="MONSTER_GEN_001" division="MONSTER_DIVISION_BOSS")",
                 R"(monster_tag="MONSTER_GEN_002" race_tag="RACE_GEN_02" division="MONSTER_DIVISION_NORMAL")",
                 R"(monster_tag="MONSTER_GEN_118" chara_tag="CHARA_HUNTER")", R"(monster_tag="MONSTER_GEN_119")",
                 R"(monster_tag="MONSTER_GEN_120")"}));
        putEncoded(
            1,
            table(
                {R"(monster_tag="MONSTER_GEN_000" lv="10" hp="100" atk="10" def="10" spd="100" atk_num="1" burst_up="20" burst_max="100" )"
                 R"(bad_resist_2="30" bad_resist_7="70" bad_resist_8="80" bad_resist_9="90")",
                 R"(monster_tag="MONSTER_GEN_001" lv="50" hp="100" stun="77" atk_num="2")",
                 R"(monster_tag="MONSTER_GEN_002" lv="199" hp="10")",
                 R"(monster_tag="MONSTER_GEN_118" lv="5")", R"(lv="6")",
                 R"(monster_tag="MONSTER_GEN_119" lv="5")", R"(monster_tag="MONSTER_GEN_120" lv="5")"}));
        ASSERT_TRUE(EnemyXml::getInstance()->loadAll());
        // Start point row 0: party on 9, 8, 10; enemies on 4, 0, 2.
        std::vector<btlwriter::Row> points;
        btlwriter::Row row0{{"party_0", "9"}, {"party_1", "8"}, {"party_2", "10"},
                            {"enemy_0", "4"}, {"enemy_1", "0"}, {"enemy_2", "2"}};
        points.push_back(row0);
        for (int i = 1; i < 8; ++i) points.push_back(btlwriter::initPoint(0));
        files.put(BtlXml::getFilePath(BtlXml::kInitPoint) + ".e",
                  enemytest::encoded(itemwriter::xmlTable(points)));
        ASSERT_TRUE(BtlXml::getInstance()->loadInitPoint());
    }
    void TearDown() override {
        battle.reset();
        BtlCharaMgr::setUseWorkers(false);
        BtlXml::deleteInstance();
        MonsterKnowledge::clear();
        SystemDataOption::reset();
        UserDataParty::reset();
        EnemyTableTest::TearDown();
    }
    BtlCharaMgr& mgr() { return *battle->getCharaMgr(); }
    // Boss rows in boss-kind order: kind 5 has a field, start point 1, music,
    // a fixed camera and both performances; kind 6 has neither field nor
    // entry performance.
    void putBossTable() {
        std::vector<btlwriter::Row> rows(7, btlwriter::boss("BOSS_NORMAL", "", "", "", false));
        rows[5] = btlwriter::boss("BOSS_BOSS_KING_A", "SKILL_GEN_003", "BTL_FIELD_GEN_01", "BTL_INIT_POINT_1", true);
        rows[5].push_back({"enter_macro", "SKILL_GEN_004"});
        rows[5].push_back({"bgm", "SE_BAL_001_HIT01"});
        rows[6] = btlwriter::boss("BOSS_BOSS_KING_B", "", "NOT_A_FIELD", "", false);
        files.put(BtlXml::getFilePath(BtlXml::kBtlBoss) + ".e", enemytest::encoded(itemwriter::xmlTable(rows)));
        ASSERT_TRUE(BtlXml::getInstance()->loadBtlBoss());
    }
    // A fixed party of three and the given monsters at level index 0.
    void setUpBattle(std::initializer_list<std::uint32_t> monsters, std::int32_t field) {
        newBattle();
        auto* init = new BtlInit();
        init->fixPartyIndex = 1;
        init->setupParty();
        for (std::uint32_t m : monsters) init->addMonster(m, 0);
        init->btlFieldIndex = field;
        init->initPointIndex = 0;
        battle->setBtlInit(init);
        ASSERT_TRUE(battle->initData());
        battle->startBattle();
        ASSERT_TRUE(battle->initData2());
    }
    BtlCharaMonster* monster(std::int32_t id) { return static_cast<BtlCharaMonster*>(mgr().getBC(id)); }
    void newBattle() {
        // The old battle leaves first: each battle installs its services
        // over the previous ones and puts them back when it ends.
        battle.reset();
        battle = std::make_unique<GameModeBattle>();
        battle->setInitPointIndex(0);
    }

    heapmgrtest::EngineSystem engine;
    std::unique_ptr<GameModeBattle> battle;
};

TEST_F(BtlCharaMgrTest, EncounterSetUpCreatesMarkersPartyAndMonstersInOrder) {
    newBattle();
    auto* init = new BtlInit();
    init->fixPartyIndex = 1;
    init->setupParty();
    init->addMonster(0, 0);
    init->addMonster(2, 0);
    init->levelBonus = 3;
    init->enemyKey = 12;
    init->initPointIndex = 0;
    battle->setBtlInit(init);
    ASSERT_TRUE(battle->initData0());
    battle->startBattle();
    ASSERT_TRUE(battle->initData1());
    EXPECT_EQ(battle->getBtlInit(), nullptr);
    EXPECT_EQ(battle->getGlobal().enemyKey, 12);
    EXPECT_EQ(battle->getLeaderIndex(), 0);

    // 1 dummy, 6 areas, 19 field points, the centre and the core crystal.
    BtlCharaMgr& m = mgr();
    EXPECT_EQ(m.countChara(3, 0), 27);
    EXPECT_EQ(m.countChara(2, 0), 1);
    ASSERT_NE(m.getCoreCrystal(), nullptr);
    EXPECT_FALSE(static_cast<BtlCharaEffect*>(m.getCoreCrystal())->isTemporary());
    EXPECT_EQ(m.getAreaBC(5)->getBtlCharaType(), 3);
    EXPECT_FLOAT_EQ(m.getAreaBC(4)->getHomePos()[2], 850.0f);
    EXPECT_FLOAT_EQ(m.getFieldPointBC(7)->getHomePos()[0], -1000.0f);
    EXPECT_EQ(m.getFieldPointBC(19), nullptr);

    // The party in slot order 1, 0, 2: member 3 leads and is controlled.
    std::vector<std::int32_t> members;
    for (BtlChara* c : m.getRegistry())
        if (c->getBtlCharaType() == 0) members.push_back(c->getCharaIndex());
    EXPECT_EQ(members, (std::vector<std::int32_t>{3, 0, 4}));
    EXPECT_EQ(m.getLeader()->getCharaIndex(), 3);
    EXPECT_EQ(m.getControlBC(), m.getLeader());
    EXPECT_EQ(m.getBCByRefId(BtlCharaMgr::kRefControl), m.getLeader());
    EXPECT_EQ(m.getPartyMemberAtPosition(0), 3);
    EXPECT_EQ(battle->getSquad(8), m.getLeader());  // squad slot 1 stands on point 8
    ASSERT_NE(m.getFirstMonster(), nullptr);
    EXPECT_EQ(m.getFirstMonster()->getCharaIndex(), 0);
    EXPECT_EQ(battle->getSquad(4), m.getFirstMonster());
    // The level bonus raises level 10 to 13 and caps 199 + 3 at 200.
    EXPECT_EQ(m.getFirstMonster()->getParam(btl::PARAM_LEVEL), 13);
    std::vector<BtlChara*> monsters;
    m.collectCharaList(monsters, 7, 0);
    ASSERT_EQ(monsters.size(), 2u);
    EXPECT_EQ(monsters[1]->getParam(btl::PARAM_LEVEL), 200);
    // Same race: suffixes by manager ID.
    EXPECT_EQ(monsters[0]->getSameKindIndex(), 0);
    EXPECT_EQ(monsters[1]->getSameKindIndex(), 1);
    EXPECT_EQ(monsters[1]->getSameKindSuffixStrId(), BtlCharaMonster::kSuffixTextBase + 1);
    // Meeting a monster makes it known.
    EXPECT_EQ(MonsterKnowledge::getMonsterKnowledge(2), 3);
}

TEST(BtlBossSetup, MonstersSetTheBossKindAndTheLastOneTheFinalMark) {
    struct Case {
        std::vector<std::uint32_t> monsters;
        std::int32_t bossType;
        bool finalBoss;
    };
    const Case cases[] = {
        {{50, 112}, 1, false}, {{118}, 5, true},       {{118, 50}, 5, false}, {{119, 121}, 6, false},
        {{113, 124}, 2, false}, {{115, 117}, 3, false}, {{50, 109}, -1, false}, {{}, -1, false},
    };
    for (const Case& c : cases) {
        BtlInit init;
        for (std::uint32_t m : c.monsters) init.addMonster(m, 0);
        BtlBoss boss(nullptr);
        init.setBossData(boss);
        EXPECT_EQ(boss.getBossType(), c.bossType) << ::testing::PrintToString(c.monsters);
        EXPECT_EQ(boss.isFinalBoss(), c.finalBoss) << ::testing::PrintToString(c.monsters);
        // Without a boss or a row every answer is none.
        EXPECT_EQ(boss.getBgm(), -1);
        EXPECT_EQ(boss.getInitPoint(), -1);
        EXPECT_FALSE(boss.createBtlField(nullptr));
        EXPECT_FALSE(boss.startDeadMacro());
    }
}

TEST_F(BtlCharaMgrTest, BossBattleTakesTheBossFieldFormationMusicAndPerformances) {
    putBossTable();
    setUpBattle({0, 118}, 7);
    BtlBoss& boss = *battle->getBoss();
    EXPECT_EQ(boss.getBossType(), 5);
    EXPECT_TRUE(boss.isFinalBoss());
    EXPECT_EQ(battle->getBtlFieldIndex(), 1);
    EXPECT_EQ(battle->getInitPointIndex(), 1);  // the boss row's formation
    EXPECT_EQ(battle->getBgm(2), 0);
    BtlChara* bossChara = boss.getBossChara();
    ASSERT_NE(bossChara, nullptr);
    EXPECT_EQ(bossChara->getCharaIndex(), 118);
    EXPECT_EQ(bossChara->getCharaId(), 2);

    float eye[3] = {9, 9, 9};
    float at[3] = {9, 9, 9};
    ASSERT_TRUE(boss.getTargetFix(eye, at));
    EXPECT_FLOAT_EQ(eye[2], 6.0f);
    // The boss's field is the battle's; the follow camera takes the boss and
    // the row's fixed view.
    ASSERT_NE(battle->getBtlField(), nullptr);
    EXPECT_EQ(battle->getBtlField()->getFieldIndex(), 1);
    auto* follow = static_cast<CameraCBtlFollow*>(battle->getBtlCamera()->changeCameraC(CameraCMgr::kBtlFollow));
    EXPECT_EQ(follow->bossChara, bossChara);
    EXPECT_TRUE(follow->fixed);
    EXPECT_FLOAT_EQ(follow->eye[2], 6.0f);

    BtlCharaMgr& m = mgr();
    BtlChara* leader = m.getLeader();
    ASSERT_TRUE(boss.startEnterMacro(leader, nullptr, nullptr));
    EXPECT_TRUE(bossChara->getFlag(btl::STATE_6));
    EXPECT_FLOAT_EQ(bossChara->getHomePos()[2], -5.0f);
    EXPECT_EQ(m.getPerformActor(), bossChara);
    EXPECT_EQ(m.getPerformPartner(), leader);

    // The defeat: the held-back character becomes the next form.
    BtlChara* reserve = m.getFirstMonster();
    reserve->setFlag(btl::STATE_HELD_BACK, true);
    m.setPerformActor(leader);
    // The actor of the interrupted performance drops its queued commands.
    ASSERT_NE(leader->getEventExec(), nullptr);
    leader->getEventExec()->ownQueue().push({0x73000002u, std::uint32_t(leader->getCharaId())});
    ASSERT_TRUE(boss.startDeadMacro());
    EXPECT_TRUE(leader->getEventExec()->getQueue().isEmpty());
    EXPECT_EQ(m.getPerformActor(), bossChara);
    EXPECT_EQ(m.getNextFormChara(), reserve);
    EXPECT_FALSE(reserve->getFlag(btl::STATE_HELD_BACK));
    // Removing the boss clears the roles that name it.
    m.removeChara(bossChara);
    EXPECT_EQ(m.getPerformActor(), nullptr);
    EXPECT_EQ(boss.getBossChara(), nullptr);
}

TEST_F(BtlCharaMgrTest, BossRowWithoutFieldOrEntryLeavesTheEncounterValues) {
    putBossTable();
    // Kind 6 (monster 119): the unknown field leaves the encounter's; the
    // boss is still placed but the normal entries play.
    setUpBattle({119}, 7);
    EXPECT_EQ(battle->getBoss()->getBossType(), 6);
    EXPECT_EQ(battle->getBtlFieldIndex(), 7);
    EXPECT_NE(capturedLog().find("GameModeBattle::initData field"), std::string::npos);
    ASSERT_NE(battle->getBtlField(), nullptr);
    EXPECT_EQ(battle->getBtlField()->getFieldIndex(), 7);
    EXPECT_EQ(battle->getInitPointIndex(), 0);
    EXPECT_EQ(battle->getBgm(1), GameModeBattle::kDefaultBgm[1]);
    float eye[3] = {9, 9, 9};
    float at[3] = {9, 9, 9};
    EXPECT_FALSE(battle->getBoss()->getTargetFix(eye, at));
    EXPECT_FLOAT_EQ(eye[0], 9.0f);
    EXPECT_FALSE(battle->getBoss()->startEnterMacro(nullptr, nullptr, nullptr));
    EXPECT_FALSE(battle->getBoss()->startDeadMacro());

    // No boss monster at all.
    setUpBattle({0}, 4);
    EXPECT_FALSE(battle->getBoss()->isBoss());
    EXPECT_EQ(battle->getBtlFieldIndex(), 4);
    EXPECT_EQ(battle->getBgm(0), GameModeBattle::kDefaultBgm[0]);
    EXPECT_FALSE(battle->getBoss()->startEnterMacro(nullptr, nullptr, nullptr));
}

TEST_F(BtlCharaMgrTest, BattleResultIsDecidedOnceOneSideHasNoFighterAndStays) {
    newBattle();
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_NONE);  // nobody yet
    setUpBattle({0, 2}, 0);
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_NONE);
    EXPECT_FALSE(battle->isBattleFinished());
    std::vector<BtlChara*> monsters;
    mgr().collectCharaList(monsters, 7, 0);
    for (BtlChara* c : monsters) {
        c->clearHp();
        c->updateAlive();
    }
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_WIN);
    monsters[0]->setFlag(btl::STATE_ALIVE, true);
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_WIN);
    EXPECT_TRUE(battle->isBattleFinished());

    setUpBattle({0}, 0);
    for (BtlChara* c : mgr().getRegistry())
        if (c->isParty()) {
            c->clearHp();
            c->updateAlive();
        }
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_LOSE);
}

TEST_F(BtlCharaMgrTest, GroupOperationsReachEveryMemberModel) {
    setUpBattle({0, 2}, 0);
    BtlCharaMgr& m = mgr();
    std::vector<BtlChara*> monsters;
    m.collectCharaList(monsters, 7, 0);
    ASSERT_EQ(monsters.size(), 2u);
    BtlChara* leader = m.getLeader();
    for (BtlChara* c : monsters) {
        ASSERT_NE(c->getChara(), nullptr);
        for (std::int32_t motion : {1000, 1010}) c->getChara()->addMotionListEntry(motion);
    }
    Chara& first = *monsters[0]->getChara();
    EXPECT_FALSE(m.isAnyModelBusy(7));

    // Colour: at once, or faded for members whose colour fade is on.
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m.setColorGroup(half, 7);
    EXPECT_FLOAT_EQ(first.color[0], 0.5f);
    EXPECT_FALSE(m.isAnyModelBusy(7));
    const float clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    m.fadeColorGroup(clear, 0.5f, 1, 7);
    EXPECT_TRUE(m.isAnyModelBusy(7));
    EXPECT_FLOAT_EQ(first.getAlpha(), 1.0f);
    m.setColorFadeGroup(true, 7);
    m.fadeColorGroup(clear, 0.5f, 1, 7);
    EXPECT_FLOAT_EQ(first.getAlpha(), 0.0f);
    EXPECT_FALSE(m.isAnyModelBusy(7));
    const float grow[3] = {2.0f, 2.0f, 2.0f};
    m.setScaleCurveGroup(grow, 1.0f, 0, 7);
    EXPECT_TRUE(m.isAnyModelBusy(7));
    EXPECT_FALSE(m.isAnyModelBusy(6));

    // Motions by number and back to idle.
    m.playMotionGroup(1010, 0.2f, 7);
    EXPECT_EQ(first.playingMotion, 1010);
    EXPECT_TRUE(m.isAnyMotionBusy(7));
    m.resetMotionGroup(7);
    EXPECT_EQ(first.playingMotion, 1000);
    EXPECT_FLOAT_EQ(first.blendTime, 0.3f);

    // Positions against the stored home point.
    const float away[3] = {3.0f, 0.0f, 4.0f};
    const float home[3] = {monsters[0]->getHomePos()[0], 0.0f, monsters[0]->getHomePos()[2]};
    monsters[0]->setPos(0, away, false);
    m.restoreModelPosGroup(7);
    EXPECT_FLOAT_EQ(first.getWorldPosition().x, home[0]);
    monsters[0]->setPos(0, away, false);
    m.storeModelPosGroup(7);
    EXPECT_FLOAT_EQ(monsters[0]->getHomePos()[2], 4.0f);

    // The group kill: the monsters die and the battle is won.
    m.killGroup(7);
    for (BtlChara* c : monsters) EXPECT_FALSE(c->isAlive());
    EXPECT_TRUE(leader->isAlive());
    EXPECT_EQ(battle->getBattleResult(), GameModeBattle::RESULT_WIN);
}

TEST_F(BtlCharaMgrTest, DepthFadeHidesWhatStandsBehindTheReference) {
    setUpBattle({0, 2}, 0);
    BtlCharaMgr& m = mgr();
    // The first monster stands on point 4, the second on point 0 behind it.
    BtlChara* front = battle->getSquad(4);
    BtlChara* back = battle->getSquad(0);
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->getChara(), nullptr);
    const float frontPos[3] = {0.0f, 0.0f, 433.0f};
    const float backPos[3] = {-500.0f, 0.0f, 866.0f};
    front->setPos(0, frontPos, false);
    back->setPos(0, backPos, false);
    const float eyeSouth[3] = {0.0f, 0.0f, -3000.0f};
    const float north[3] = {0.0f, 0.0f, 2.0f};
    battle->setCameraView(eyeSouth, north);
    m.fadeByCameraGroup(front, 20);  // every fighter on the field
    Chara& model = *back->getChara();
    EXPECT_FLOAT_EQ(model.colorTarget[3], 0.0f);
    EXPECT_TRUE(model.isColorCurveActive());
    EXPECT_FALSE(front->getChara()->isColorCurveActive());  // same depth: left alone

    // Seen from the other side the hidden monster comes back.
    model.setColor(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0);
    const float eyeNorth[3] = {0.0f, 0.0f, 3000.0f};
    const float south[3] = {0.0f, 0.0f, -1.0f};
    battle->setCameraView(eyeNorth, south);
    m.fadeByCameraGroup(front, 20);
    EXPECT_FLOAT_EQ(model.colorTarget[3], 1.0f);
    EXPECT_TRUE(model.isColorCurveActive());
    EXPECT_FALSE(front->getChara()->isColorCurveActive());
}

TEST_F(BtlCharaMgrTest, FactoryBuildsTheBattleModeFromItsRequest) {
    GameModeBattle::registerMode();
    EXPECT_TRUE(GameModeFactory::isRegistered(GameModeBattle::kModeType));
    auto* init = new BtlInit();
    init->addMonster(0, 0);
    GAMEMODE_CREATE_DATA request;
    request.setBattle(init, 42, true, false, true);
    std::unique_ptr<IGameMode> mode(GameModeFactory::create(nullptr, request));
    GameModeFactory::unregisterCreator(GameModeBattle::kModeType);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getGameModeType(), GameModeBattle::kModeType);
    auto* b = dynamic_cast<GameModeBattle*>(mode.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getBtlInit(), init);  // taken over: the mode frees it
    EXPECT_EQ(b->getCallerValue(), 42u);
    EXPECT_TRUE(b->getModeFlag(0));
    EXPECT_FALSE(b->getModeFlag(1));
    EXPECT_TRUE(b->getModeFlag(2));
    EXPECT_TRUE(b->update(0.1f));
}

TEST_F(BtlCharaMgrTest, RegistryLimitAndLowestFreeIds) {
    newBattle();
    BtlCharaMgr& m = mgr();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(m.addDummy(), i);
    EXPECT_EQ(m.addDummy(), -1);
    EXPECT_EQ(m.addEffect(3), -1);
    EXPECT_EQ(m.addParty(0, 0), -1);
    EXPECT_EQ(m.getCharaCount(), 100);
    BtlCharaDummy extra(battle.get());
    EXPECT_FALSE(m.registChara(&extra));
    EXPECT_NE(capturedLog().find("BtlCharaMgr::registChara"), std::string::npos);
    m.removeChara(m.getBC(40));
    m.removeChara(m.getBC(7));
    EXPECT_EQ(m.addEffect(3), 7);
    EXPECT_EQ(m.getBC(7)->getNameStrId(), BtlCharaMgr::kEffectNameId);
    EXPECT_EQ(m.addDummy(), 40);
    EXPECT_EQ(m.getBC(40)->getNameStrId(), BtlCharaMgr::kDummyNameId);
}

TEST_F(BtlCharaMgrTest, ReferenceNumbersResolveBothWays) {
    newBattle();
    BtlCharaMgr& m = mgr();
    BtlChara* a = m.getBC(m.addDummy());
    BtlChara* b = m.getBC(m.addDummy());
    BtlChara* child = m.getBC(m.addDummy());
    m.setRefChara(10000, a);
    m.setRefChara(10004 + 5, b);
    a->addChildAt(child, 3);
    EXPECT_EQ(m.getBCByRefId(10000), a);
    EXPECT_EQ(m.getRefId(a), 10000u);
    EXPECT_EQ(m.getBCByRefId(10103), child);
    EXPECT_EQ(m.getBCByRefId(10001), nullptr);
    EXPECT_EQ(m.getBCByRefId(9999), nullptr);
    // With a base of 2, number 10007 reads numbered slot 5; the reverse
    // lookup answers the slot itself.
    m.setRefBase(2);
    EXPECT_EQ(m.getBCByRefId(10007), b);
    EXPECT_EQ(m.getRefId(b), 10009u);
    m.setRefBase(58);
    EXPECT_EQ(m.getBCByRefId(10007), nullptr);  // slot 61 lies outside
    EXPECT_EQ(m.getIndexByRef(10000), a->getBtlId());
    EXPECT_EQ(m.getIndexByRef(10001), -1);
    EXPECT_EQ(m.getCharaIdByRef(12345), 12345);
}

TEST_F(BtlCharaMgrTest, RemovalClearsSlotsTargetsAndSquadsBeforeTheIdIsReused) {
    newBattle();
    BtlCharaMgr& m = mgr();
    std::vector<BtlChara*> d;
    for (int i = 0; i < 4; ++i) d.push_back(m.getBC(m.addDummy()));
    for (std::uint32_t n = 0; n < 4; ++n) m.setRefChara(10000 + n, d[n]);
    // Removing the slot-10002 character clears 10002 and 10003 only.
    m.removeCharaByRef(10002);
    EXPECT_EQ(m.getBCByRefId(10000), d[0]);
    EXPECT_EQ(m.getBCByRefId(10001), d[1]);
    EXPECT_EQ(m.getBCByRefId(10003), nullptr);
    // Removing the slot-10000 character clears all four.
    m.removeCharaByRef(10000);
    EXPECT_EQ(m.getBCByRefId(10001), nullptr);
    EXPECT_TRUE(m.isRegistered(d[1]));

    // A party character targeted by a monster, held in a numbered slot and
    // standing on a field point; once removed, its ID goes to a new
    // character that nothing mistakes for it.
    const std::int32_t partyId = m.addParty(0, 0);
    BtlChara* party = m.getBC(partyId);
    BtlChara* mon = m.getBC(m.addMonster(0, 0));
    mon->setActionTgtDirect(party, true);
    ASSERT_EQ(mon->getCurrentTarget(), party);
    mon->addHitHistory(party);
    m.setRefChara(10004, party);
    m.setControlBC(party);
    ASSERT_EQ(battle->getSquad(9), party);
    std::vector<BtlChara*> heard;
    m.addRemoveListener([&](BtlChara* c) { heard.push_back(c); });
    m.requestRemove(party);
    m.requestRemove(party);
    EXPECT_TRUE(m.isRemoveRequested(party));
    m.animate(0.016f);  // requests are carried out first
    EXPECT_EQ(heard, (std::vector<BtlChara*>{party}));
    EXPECT_EQ(mon->getCurrentTarget(), nullptr);
    std::vector<BtlChara*> hits;
    mon->copyHitHistory(hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(battle->getSquad(9), nullptr);
    EXPECT_EQ(m.getControlBC(), nullptr);
    const std::int32_t reused = m.addDummy();
    EXPECT_EQ(reused, partyId);
    EXPECT_EQ(m.getBCByRefId(10004), nullptr);
    EXPECT_EQ(m.getBCByRefId(BtlCharaMgr::kRefControl), nullptr);
    EXPECT_EQ(mon->getCurrentTarget(), nullptr);
    battle.reset();  // the listener's list ends with this scope
}

TEST_F(BtlCharaMgrTest, MonsterLimitCompanionsAndLevelFallback) {
    newBattle();
    BtlCharaMgr& m = mgr();
    // 118 brings 119; with two monsters registered the companion waits
    // outside the fight and does not count toward the three.
    const std::int32_t first = m.addMonster(118, 1);
    ASSERT_NE(first, -1);
    ASSERT_EQ(m.getCharaCount(), 2);
    BtlCharaMonster* companion = monster(first + 1);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->getKind(), 119);
    EXPECT_EQ(companion->getLevelIndex(), 0);  // 119 has no level index 1
    EXPECT_TRUE(companion->getFlag(btl::STATE_HELD_BACK));
    EXPECT_EQ(m.getFirstTakenOut(), companion);
    std::vector<BtlChara*> group;
    m.collectCharaList(group, 24, 0);
    EXPECT_EQ(std::count(group.begin(), group.end(), companion), 0);

    EXPECT_NE(m.addMonster(0, 0), -1);
    EXPECT_NE(m.addMonster(2, 0), -1);
    EXPECT_EQ(m.addMonster(0, 0), -1);  // a fourth taking part
    EXPECT_NE(capturedLog().find("BtlCharaMgr::addMonster"), std::string::npos);
    std::int32_t party = 0, monsters = 0;
    m.countAlive(&party, &monsters);
    EXPECT_EQ(monsters, 3);
}

// A battle whose field offers one stand for reinforcements.
class SummonBattle : public GameModeBattle {
public:
    bool findSummonPosition(std::int32_t, float out[3]) const override {
        if (used) return false;
        out[0] = 3.0f;
        out[1] = 0.0f;
        out[2] = -4.0f;
        used = true;
        return true;
    }
    mutable bool used = false;
};

TEST_F(BtlCharaMgrTest, SummonsNeedAFreeStand) {
    SummonBattle summon;
    BtlCharaMgr& m = *summon.getCharaMgr();
    const std::int32_t id = m.addMonsterSummon(0, 0);
    ASSERT_NE(id, -1);
    EXPECT_FLOAT_EQ(m.getBC(id)->getHomePos()[2], -4.0f);
    EXPECT_EQ(m.addMonsterSummon(0, 0), -1);
    EXPECT_EQ(m.countChara(1, 0), 1);
}

TEST_F(BtlCharaMgrTest, MonsterValuesDifficultyAndGauge) {
    newBattle();
    BtlCharaMgr& m = mgr();
    BtlCharaMonster* normal = monster(m.addMonster(0, 0));
    const std::int32_t hp = normal->getBaseParam(btl::PARAM_HP);
    const std::int32_t spd = normal->getBaseParam(btl::PARAM_SPD);
    EXPECT_EQ(normal->getParam(btl::PARAM_HP), hp);
    EXPECT_EQ(normal->getBaseParam(btl::PARAM_BREAK), (10 + 30) * 10);
    EXPECT_EQ(normal->getGauge(), 0);  // a gauge starts empty
    EXPECT_EQ(normal->getGaugeMax(), 100);

    struct Case {
        std::int32_t difficulty;
        float hpFactor;
        float spdFactor;
    };
    for (const Case& c : {Case{0, 0.7f, 0.75f}, Case{2, 1.5f, 1.25f}, Case{4, 6.0f, 2.0f}}) {
        SystemDataOption::setDifficulty(c.difficulty);
        normal->initParam();
        EXPECT_EQ(normal->getBaseParam(btl::PARAM_MAX_HP), std::int32_t(float(hp) * c.hpFactor))
            << c.difficulty;
        EXPECT_EQ(normal->getBaseParam(btl::PARAM_SPD), std::int32_t(float(spd) * c.spdFactor))
            << c.difficulty;
    }
    // Battle 370 is never scaled.
    battle->global().enemyKey = GameModeBattle::kUnscaledBattle;
    normal->initParam();
    EXPECT_EQ(normal->getBaseParam(btl::PARAM_MAX_HP), hp);

    // The boss keeps its data level and its own break value.
    battle->setMonsterLevelBonus(5);
    BtlCharaMonster* boss = monster(m.addMonster(1, 0));
    EXPECT_TRUE(boss->isBoss());
    EXPECT_EQ(boss->getParam(btl::PARAM_LEVEL), 50);
    EXPECT_EQ(boss->getBaseParam(btl::PARAM_BREAK), 77);

    struct GaugeCase {
        std::int32_t start, add, gauge, answer;
    };
    for (const GaugeCase& g :
         {GaugeCase{80, 30, 100, 100}, GaugeCase{80, -90, 0, 0}, GaugeCase{10, 20, 30, 0}}) {
        normal->addMonsterCounter(-1000);
        normal->addMonsterCounter(g.start);
        EXPECT_EQ(normal->addMonsterCounter(g.add), g.answer);
        EXPECT_EQ(normal->getGauge(), g.gauge);
    }
    EXPECT_TRUE(normal->onMonsterCounter() == false);
    normal->addMonsterCounter(200);
    EXPECT_TRUE(normal->onMonsterCounter());
    EXPECT_EQ(normal->getGauge(), 0);

    // A monster targets party characters only.
    normal->setActionTgtDirect(boss, true);
    EXPECT_EQ(normal->getCurrentTarget(), nullptr);
}

TEST_F(BtlCharaMgrTest, GroupKindsRandomPickAndAverages) {
    newBattle();
    BtlCharaMgr& m = mgr();
    BtlChara* front = m.getBC(m.addParty(0, 0));
    BtlChara* reserve = m.getBC(m.addParty(1, 3));
    BtlChara* mon = m.getBC(m.addMonster(0, 0));
    EXPECT_TRUE(front->getFlag(btl::STATE_ON_FIELD));
    EXPECT_FALSE(reserve->getFlag(btl::STATE_ON_FIELD));
    EXPECT_EQ(reserve->getPartySlot(), 3);
    auto group = [&](std::int32_t kind) {
        std::vector<BtlChara*> out;
        m.collectCharaList(out, kind, 0);
        return out;
    };
    for (std::int32_t kind : {15, 16, 17, 23, -1, 28}) EXPECT_TRUE(group(kind).empty()) << kind;
    EXPECT_EQ(group(6), (std::vector<BtlChara*>{front}));
    EXPECT_EQ(group(25), (std::vector<BtlChara*>{front, reserve}));
    EXPECT_EQ(group(8), (std::vector<BtlChara*>{front, mon}));
    EXPECT_EQ(group(24), (std::vector<BtlChara*>{front, reserve, mon}));
    m.setRefChara(10000, front);
    m.setRefChara(10001, mon);
    EXPECT_EQ(group(0), (std::vector<BtlChara*>{front, mon}));
    EXPECT_EQ(group(3), (std::vector<BtlChara*>{}));
    // The characters the actor's action hit belong to M1 as well.
    m.setRefChara(10001, nullptr);
    front->addHitHistory(mon);
    EXPECT_EQ(group(5), (std::vector<BtlChara*>{mon}));
    m.setRefChara(10001, mon);
    EXPECT_EQ(group(21), (std::vector<BtlChara*>{mon}));
    EXPECT_EQ(m.getRandomChara(7, 0), mon);
    EXPECT_EQ(m.getRandomChara(15, 0), nullptr);

    front->setRawParam(btl::PARAM_HP, 10);
    reserve->setRawParam(btl::PARAM_HP, 11);
    EXPECT_EQ(m.getAverageParam(0, btl::PARAM_HP), 10);
    BtlChara* third = m.getBC(m.addParty(2, 1));
    // Placing the member refreshed every character's parameters, which held
    // the raw HP above to the maxima; set them again.
    front->setRawParam(btl::PARAM_HP, 10);
    reserve->setRawParam(btl::PARAM_HP, 11);
    third->setRawParam(btl::PARAM_HP, 12);
    EXPECT_EQ(m.getAverageParam(0, btl::PARAM_HP), 11);
    EXPECT_EQ(m.getMaxParam(0, btl::PARAM_HP), 12);
    EXPECT_EQ(m.getAverageParam(2, btl::PARAM_HP), 0);
}

TEST_F(BtlCharaMgrTest, FirstTargetsSpreadFreeMembersOverTheMonsters) {
    newBattle();
    BtlCharaMgr& m = mgr();
    // Leader on 9; free members on 8 and 10; monsters on 4 (the nearest to
    // the leader), 0 and 2.
    BtlChara* leader = m.getBC(m.addParty(0, 0));
    BtlChara* p1 = m.getBC(m.addParty(1, 1));
    BtlChara* p2 = m.getBC(m.addParty(2, 2));
    BtlChara* m1 = m.getBC(m.addMonster(0, 0));
    BtlChara* m2 = m.getBC(m.addMonster(0, 0));
    BtlChara* m3 = m.getBC(m.addMonster(2, 0));
    m.setControlBC(leader);
    ASSERT_EQ(battle->findSquadPoint(p1), 8);
    ASSERT_EQ(battle->findSquadPoint(m2), 0);
    m.setActionTgtBattleStart();
    EXPECT_EQ(leader->getCurrentTarget(), m1);
    EXPECT_EQ(p1->getCurrentTarget(), m2);  // point 0 is nearer to 8
    EXPECT_EQ(p2->getCurrentTarget(), m3);
    EXPECT_EQ(m1->getCurrentTarget(), p1);  // 8 and 9 are as near: the earlier point

    // In a tutorial every character takes its own nearest.
    battle->setTutorialNo(0);
    m.setActionTgtBattleStart();
    EXPECT_EQ(p1->getCurrentTarget(), m1);
    EXPECT_EQ(p2->getCurrentTarget(), m3);
}

TEST_F(BtlCharaMgrTest, PartyChangesSwapPlacesTargetsAndControl) {
    newBattle();
    BtlCharaMgr& m = mgr();
    m.addFieldPointDummies();
    BtlChara* front = m.getBC(m.addParty(0, 0));
    BtlChara* reserve = m.getBC(m.addParty(1, 3));
    BtlChara* mon = m.getBC(m.addMonster(0, 0));
    const float home[3] = {1.0f, 0.0f, 2.0f};
    front->setHomePos(home);
    front->setRawParam(btl::PARAM_BREAK, 5);
    mon->setActionTgtDirect(front, true);
    front->setActionTgtDirect(mon, true);
    m.setRefChara(10000, front);
    m.setControlBC(front);
    m.changeChara(reserve, front, false);
    EXPECT_TRUE(reserve->getFlag(btl::STATE_ON_FIELD));
    EXPECT_FALSE(front->getFlag(btl::STATE_ON_FIELD));
    EXPECT_EQ(reserve->getPartySlot(), 0);
    EXPECT_EQ(front->getPartySlot(), 3);
    EXPECT_FLOAT_EQ(reserve->getHomePos()[2], 2.0f);
    EXPECT_EQ(battle->getSquad(9), reserve);
    EXPECT_EQ(m.getBCByRefId(10000), reserve);
    EXPECT_EQ(m.getControlBC(), reserve);
    EXPECT_EQ(reserve->getCurrentTarget(), mon);
    EXPECT_EQ(mon->getCurrentTarget(), reserve);

    // Field points 9 and 8 trade occupants; homes follow the markers.
    m.changeSquad(9, 8);
    EXPECT_EQ(battle->getSquad(8), reserve);
    EXPECT_EQ(battle->getSquad(9), nullptr);
    EXPECT_FLOAT_EQ(reserve->getHomePos()[0], -500.0f);
}

TEST_F(BtlCharaMgrTest, FinishedEffectsAndMonstersLeave) {
    newBattle();
    BtlCharaMgr& m = mgr();
    m.addCoreCrystalBC();
    BtlChara* effect = m.getBC(m.addEffect(12));
    BtlChara* kept = m.getBC(m.addEffect(13));
    static_cast<BtlCharaEffect*>(kept)->setTemporary(false);
    m.setRefChara(10004, kept);
    BtlChara* a = m.getBC(m.addMonster(0, 0));
    m.removeFinishedEffects();
    EXPECT_FALSE(m.isRegistered(effect));
    EXPECT_TRUE(m.isRegistered(kept));
    EXPECT_NE(m.getCoreCrystal(), nullptr);
    EXPECT_EQ(m.getBCByRefId(10004), nullptr);
    ASSERT_TRUE(m.isRegistered(a));
    m.removeAllMonsters();
    EXPECT_EQ(m.countChara(1, 0), 0);
    EXPECT_EQ(m.getCharaCount(), 2);
}

TEST_F(BtlCharaMgrTest, MonsterAttributesDropRollsAndRevival) {
    newBattle();
    BtlCharaMonster* mon = monster(mgr().addMonster(0, 0));
    struct Case {
        std::int32_t attribute, value;
    };
    for (const Case& c : {Case{0, 30}, Case{12, 80}, Case{16, 70}, Case{21, 70}, Case{7, 0}, Case{22, 0}})
        EXPECT_EQ(mon->getMonsterCategory(c.attribute), c.value) << c.attribute;
    EXPECT_EQ(mon->getMonsterTableValue(), 90);

    struct Roll {
        std::int32_t level;
        bool raised;
        std::int32_t lo, hi;
    };
    for (const Roll& r : {Roll{5, false, 12, 20}, Roll{50, false, 60, 100}, Roll{50, true, 80, 120}}) {
        mon->setRawParam(btl::PARAM_LEVEL, r.level);
        for (int i = 0; i < 50; ++i) {
            const std::int32_t v = mon->getDropRandom(r.raised);
            EXPECT_GE(v, r.lo);
            EXPECT_LE(v, r.hi);
        }
    }
    // Drops wait for event 17; revival is not for monsters.
    EXPECT_FALSE(mon->tryDropItem(0));
    clearLog();
    mon->execRevive();
    EXPECT_NE(capturedLog().find("BtlCharaMonster::execRevive"), std::string::npos);
    // Without a skill in the slot the target class is unknown.
    EXPECT_EQ(mon->getSkillTargetType(0), -1);
}

TEST_F(BtlCharaMgrTest, MonstersThinkBackEachOtherUpAndDie) {
    newBattle();
    BtlCharaMonster* first = monster(mgr().addMonster(0, 0));
    BtlCharaMonster* second = monster(mgr().addMonster(0, 0));
    // Neighbouring points: one area of the fight.
    battle->setSquad(0, first);
    battle->setSquad(1, second);

    // Thinking: a slot without a usable skill gives slot 0 with no target
    // condition; a monster that cannot act gives -1. The break-ended flag
    // clears either way.
    ThinkEntry rule{};
    rule.rate[2] = 100;
    rule.targetCond = 4;
    rule.targetParam = 7;
    first->getThink().setRules({&rule}, {});
    std::int32_t a = -5, b = -5;
    first->setFlag(btl::STATE_BREAK_ENDED, true);
    EXPECT_EQ(first->thinkMonster(&a, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(first->getFlag(btl::STATE_BREAK_ENDED));
    first->setFlag(btl::STATE_ALIVE, false);
    first->setFlag(btl::STATE_BREAK_ENDED, true);
    EXPECT_EQ(first->thinkMonster(&a, &b), -1);
    EXPECT_FALSE(first->getFlag(btl::STATE_BREAK_ENDED));
    first->setFlag(btl::STATE_ALIVE, true);

    // Ally support: an unbroken neighbour backs the monster up until it breaks.
    first->setStatusDisplayHandle(BtlCharaMonster::kAllySupportDisplay, 5);
    EXPECT_EQ(first->thinkMonsterSupport(), 1);
    EXPECT_TRUE(first->getThinkValue());
    EXPECT_TRUE(first->isStatusDisplayShown(BtlCharaMonster::kAllySupportDisplay));
    second->setRawParam(btl::PARAM_BREAK, 0);
    EXPECT_EQ(first->thinkMonsterSupport(), 0);
    EXPECT_FALSE(first->getThinkValue());
    EXPECT_FALSE(first->isStatusDisplayShown(BtlCharaMonster::kAllySupportDisplay));
    second->setRawParam(btl::PARAM_BREAK, 10);
    EXPECT_EQ(first->thinkMonsterSupport(), 1);
    first->setRawParam(btl::PARAM_BREAK, 0);  // a broken monster has no support
    EXPECT_EQ(first->thinkMonsterSupport(), 0);
    EXPECT_FALSE(first->isStatusDisplayShown(BtlCharaMonster::kAllySupportDisplay));

    // Special drop: 30 early in the battle, 20 from turn 31, none from 61,
    // plus the bonus flags, at most 100.
    struct DropCase {
        std::int32_t turns;
        bool bonus[3];
        std::int32_t rate;
    };
    for (const DropCase& c : {DropCase{0, {true, true, true}, 100}, DropCase{0, {false, false, false}, 30},
                              DropCase{31, {false, false, false}, 20}, DropCase{61, {true, false, false}, 30},
                              DropCase{61, {false, true, true}, 50}}) {
        while (battle->getTurnCounter() < c.turns) battle->countTurn();
        first->setSpecialDropCondition(1, c.bonus[0], c.bonus[1], {}, c.bonus[2]);
        EXPECT_EQ(first->getDropQuery(), c.rate) << c.turns;
    }

    // Death: the other monster learns of it, the monster becomes fully
    // known and leaves its field point.
    MonsterKnowledge::setMonsterKnowledge(0, 3);
    first->onDead(true);
    EXPECT_TRUE(second->getFlag(btl::STATE_MONSTER_DEAD));
    EXPECT_FALSE(first->getFlag(btl::STATE_MONSTER_DEAD));
    EXPECT_EQ(MonsterKnowledge::getMonsterKnowledge(0), BtlCharaMonster::kKnowledgeDefeated);
    EXPECT_EQ(battle->getSquad(0), nullptr);
    EXPECT_EQ(battle->getSquad(1), second);
}

TEST(BtlFlagsTrophies, SkillFlagsAndDefeatAchievements) {
    UserDataEvent::clear();
    UserDataAchievement::clear();
    for (std::int32_t f = 12; f <= 17; ++f) UserDataEvent::setExecFlag(f, 1);
    Trophy::takeReported();
    BtlFlags::recordSkillTrophy(17);
    EXPECT_TRUE(UserDataEvent::getExecFlag(11));
    EXPECT_TRUE(Trophy::isUnlocked(45));
    BtlFlags::recordSkillTrophy(360);
    EXPECT_TRUE(UserDataEvent::getExecFlag(23));
    EXPECT_FALSE(Trophy::isUnlocked(46));
    BtlFlags::unlockDefeatTrophy(117);
    BtlFlags::unlockDefeatTrophy(118);
    EXPECT_EQ(Trophy::takeReported(), (std::vector<std::int32_t>{45, 48}));
    UserDataEvent::clear();
    UserDataAchievement::clear();
}

TEST(GameModeBattleLattice, FieldPointDistances) {
    GameModeBattle battle;
    struct Case {
        std::int32_t a, b, d;
    };
    for (const Case& c : {Case{0, 9, 2}, Case{7, 2, 4}, Case{4, 5, 1}, Case{9, 9, 0}, Case{3, 19, 0}})
        EXPECT_EQ(battle.getFieldPointDistance(c.a, c.b), c.d) << c.a << "," << c.b;
}

// A character that records each update.
class CountingChara : public BtlCharaDummy {
public:
    CountingChara(GameModeBattle* battle, std::vector<std::int32_t>* log,
                  std::vector<std::thread::id>* threads)
        : BtlCharaDummy(battle), log_(log), threads_(threads) {}
    bool update(float dt) override {
        log_->push_back(getBtlId());
        threads_->push_back(std::this_thread::get_id());
        elapsed += dt;
        return true;
    }
    float elapsed = 0.0f;

private:
    std::vector<std::int32_t>* log_;
    std::vector<std::thread::id>* threads_;
};

TEST_F(BtlCharaMgrTest, InlineAndWorkerRunsOfTheCharacterJobsEndAlike) {
    std::vector<std::vector<std::int32_t>> logs;
    std::vector<std::vector<float>> elapsed;
    for (bool workers : {false, true}) {
        SCOPED_TRACE(workers);
        BtlCharaMgr::setUseWorkers(workers);
        newBattle();
        BtlCharaMgr& m = mgr();
        EXPECT_TRUE(m.isAllReady());
        EXPECT_TRUE(m.animate(0.1f));  // an empty registry
        std::vector<std::int32_t> log;
        std::vector<std::thread::id> threads;
        std::vector<CountingChara*> charas;
        for (int i = 0; i < 12; ++i) {
            auto* c = new CountingChara(battle.get(), &log, &threads);
            ASSERT_TRUE(m.registChara(c));
            charas.push_back(c);
        }
        for (int frame = 0; frame < 3; ++frame) m.animate(0.25f);
        logs.push_back(log);
        std::vector<float> e;
        for (CountingChara* c : charas) e.push_back(c->elapsed);
        elapsed.push_back(e);
        const bool allOnCaller = std::all_of(threads.begin(), threads.end(),
                                             [](auto id) { return id == std::this_thread::get_id(); });
        EXPECT_EQ(allOnCaller, !workers);
        battle.reset();
    }
    ASSERT_EQ(logs[0].size(), 36u);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(elapsed[0], elapsed[1]);
}

TEST(BtlFlags, TrophyHooksAndBattleTests) {
    GameModeBattle battle;
    EXPECT_TRUE(BtlFlags::isNormalEnemyKey(battle));
    battle.global().enemyKey = 347;
    EXPECT_FALSE(BtlFlags::isNormalEnemyKey(battle));
    battle.global().specialKind = 9;
    EXPECT_TRUE(BtlFlags::isSpecialBattle(battle));
    EXPECT_FALSE(BtlFlags::hasBattleEventValue(battle));
}

}  // namespace

namespace {

// Records the effect stops the manager asks of the effects front-end.
class BtlCharaMgrEffectStops : public IEventCharaEffects {
public:
    BtlCharaMgrEffectStops() { previous = EventCharaEffects::setService(this); }
    ~BtlCharaMgrEffectStops() override { EventCharaEffects::setService(previous); }
    void stopCharaEffects(Chara& chara, int32_t slot, float fadeTime, float delay) override {
        stopped.push_back(chara.getCharaId());
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(fadeTime, -1.0f);
        EXPECT_EQ(delay, -1.0f);
    }
    std::vector<std::int32_t> stopped;
    IEventCharaEffects* previous = nullptr;
};

}  // namespace

TEST_F(BtlCharaMgrTest, EffectActorsAndDummiesShowThroughGameCharactersOfTheirOwn) {
    newBattle();
    BtlCharaMgr& m = mgr();
    BtlChara* quiet = m.getBC(m.addEffect(12));
    BtlChara* dummy = m.getBC(m.addDummy());
    ASSERT_NE(quiet->getChara(), nullptr);
    ASSERT_NE(dummy->getChara(), nullptr);
    EXPECT_EQ(quiet->getCharaId(), 12);
    EXPECT_EQ(dummy->getCharaId(), BtlCharaDummy::kEffectIndex);
    EXPECT_EQ(quiet->getNameStrId(), BtlCharaMgr::kEffectNameId);
    // Without a stage no motion starts; with one the effect loops motion 0.
    EXPECT_EQ(quiet->getChara()->playingMotion, -1);
    battle->setStageShown(true);
    Chara& shown = *m.getBC(m.addEffect(13))->getChara();
    EXPECT_EQ(shown.playingMotion, 0);
    EXPECT_TRUE(shown.loop);
    EXPECT_FLOAT_EQ(shown.speed, 1.0f);
    // The dummy carries children on its game character, so a node effect
    // can hang on it.
    quiet->getChara()->addChildNodeChara(2, dummy->getChara());
    EXPECT_EQ(dummy->getChara()->attachParent, quiet->getChara());
    quiet->getChara()->removeChildNodeChara(dummy->getChara());
}

TEST_F(BtlCharaMgrTest, EffectStopsReachEveryGameCharacterOnlyWhileTheStageIsShown) {
    BtlCharaMgrEffectStops effects;
    newBattle();
    BtlCharaMgr& m = mgr();
    m.addEffect(12);
    m.addDummy();
    m.stopAllEffects();
    EXPECT_TRUE(effects.stopped.empty());
    battle->setStageShown(true);
    m.stopAllEffects();
    EXPECT_EQ(effects.stopped, (std::vector<std::int32_t>{12, BtlCharaDummy::kEffectIndex}));
}

TEST_F(BtlCharaMgrTest, TheMoveValueReachesOnlyFightersWithAMoveController) {
    setUpBattle({0, 2}, 0);
    BtlCharaMgr& m = mgr();
    std::vector<BtlChara*> fighters;
    m.collectCharaList(fighters, 24, 0);
    std::size_t withMove = 0;
    for (bool value : {true, false, true}) {
        m.setMoveValueAll(value);
        withMove = 0;
        for (BtlChara* c : fighters) {
            BtlCharaFieldPointMove* move = c->getFieldPointMove();
            if (!move) continue;
            ASSERT_TRUE(c->isFighter());
            EXPECT_EQ(move->isEnabled(), value);
            ++withMove;
        }
    }
    EXPECT_EQ(withMove, 5u);  // three party members, two monsters
    // The time stop switches the same controllers.
    m.setTimeStopDisplay(false);
    for (BtlChara* c : fighters)
        if (c->getFieldPointMove()) EXPECT_FALSE(c->getFieldPointMove()->isEnabled());
}

TEST_F(BtlCharaMgrTest, AnImmediateDefeatPutsTheModelToRestWithoutAPerformance) {
    setUpBattle({0, 2}, 0);
    BtlCharaMgr& m = mgr();
    BtlChara* slime = m.getFirstMonster();
    ASSERT_NE(slime, nullptr);
    Chara& model = *slime->getChara();
    const float resting[3] = {0.0f, 1.0f, 0.0f};
    slime->setDefaultRotation(resting);
    model.setRotation(Vector4{0.5f, 2.5f, 0.0f, 0.0f});
    model.setRotCurve(Vector4{0.0f, 3.0f, 0.0f, 0.0f}, 1.0f, 0);
    model.addMotion(1010, -1, 0.0f);
    ASSERT_TRUE(model.motionPlaying);
    m.setPerformActor(nullptr);
    slime->setFlag(btl::STATE_ALIVE, false);
    slime->onDead(true);
    EXPECT_FALSE(model.motionPlaying);
    EXPECT_TRUE(model.motionQueue.empty());
    EXPECT_FALSE(model.isRotCurveActive());
    EXPECT_FLOAT_EQ(model.getRotation().x, 0.0f);
    EXPECT_FLOAT_EQ(model.getRotation().y, 1.0f);
    EXPECT_EQ(m.getPerformActor(), nullptr);
    // It has left its field point and its action list is empty.
    EXPECT_EQ(battle->findSquadPoint(slime), -1);
}

TEST_F(BtlCharaMgrTest, ABossDefeatTakesTheStandingMonstersAlongAndRunsTheBossPerformance) {
    putBossTable();
    setUpBattle({0, 118}, 7);
    BtlCharaMgr& m = mgr();
    BtlChara* boss = battle->getBoss()->getBossChara();
    ASSERT_NE(boss, nullptr);
    BtlChara* minion = m.getFirstMonster();
    ASSERT_NE(minion, boss);
    ASSERT_TRUE(minion->isAlive());
    // The companion waits outside the fight and is not taken along.
    BtlChara* companion = m.getFirstTakenOut();
    ASSERT_NE(companion, nullptr);
    ASSERT_TRUE(companion->isAlive());

    boss->setFlag(btl::STATE_ALIVE, false);
    boss->onDead(false);
    EXPECT_FALSE(minion->isAlive());
    EXPECT_TRUE(companion->isAlive());
    // The boss's defeat performance runs with the boss as its actor; the
    // companion becomes the next form.
    EXPECT_EQ(m.getPerformActor(), boss);
    EXPECT_EQ(m.getNextFormChara(), companion);
    std::int32_t party = 0;
    std::int32_t monsters = 0;
    m.countAlive(&party, &monsters);
    EXPECT_EQ(monsters, 1);  // the next form alone
}

// The battle gives its command manager the target manager: the cursor's
// list is the target manager's (a monster that left the fight is no
// target), and a target set directly on the controlled member moves the
// cursor, on any other member it does not.
TEST_F(BtlCharaMgrTest, ADirectTargetMovesTheControlledMembersCursorOverTheTargetManagersList) {
    setUpBattle({0, 2, 0}, 0);
    BtlCharaMgr& m = mgr();
    BtlCommandMgr& commands = *battle->getCommandMgr();
    BtlChara* leader = m.getLeader();
    ASSERT_EQ(commands.getControlChara(), leader);
    std::vector<BtlChara*> monsters;
    m.collectCharaList(monsters, 7, 0);
    ASSERT_EQ(monsters.size(), 3u);
    monsters[2]->setFlag(btl::STATE_LEFT, true);

    BtlCommandMgr::BtlCommandTargetSelect& cursor = commands.getTargetSelect();
    cursor.refresh(false);
    EXPECT_EQ(cursor.targets, (std::vector<BtlChara*>{monsters[0], monsters[1]}));

    leader->setActionTgtDirect(monsters[1], true);
    EXPECT_EQ(leader->getCurrentTarget(), monsters[1]);
    EXPECT_EQ(cursor.getCursorChara(), monsters[1]);
    // Without the cursor flag only the target changes.
    leader->setActionTgtDirect(monsters[0], false);
    EXPECT_EQ(leader->getCurrentTarget(), monsters[0]);
    EXPECT_EQ(cursor.getCursorChara(), monsters[1]);
    // Another member's target leaves the cursor alone.
    BtlChara* other = m.getPartyAtPosition(1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, leader);
    other->setActionTgtDirect(monsters[0], true);
    EXPECT_EQ(other->getCurrentTarget(), monsters[0]);
    EXPECT_EQ(cursor.getCursorChara(), monsters[1]);
}

TEST_F(BtlCharaMgrTest, RegistryWideCallsWriteHpBackAndHideWeapons) {
    setUpBattle({0}, 0);
    BtlCharaMgr& m = mgr();
    BtlChara* leader = m.getLeader();
    ASSERT_NE(leader, nullptr);
    Party* record = UserDataParty::getParty(leader->getCharaIndex());
    ASSERT_NE(record, nullptr);
    leader->paramRow()[btl::PARAM_HP] = 7;
    leader->paramRow()[btl::PARAM_MP] = 3;
    m.storeHpMpAll();
    EXPECT_EQ(record->param[0], 7);
    EXPECT_EQ(record->param[1], 3);
    // Weapons: hidden for all; shown again only for a member holding one.
    m.detachWeaponAll();
    for (BtlChara* c : m.getRegistry())
        if (c->isParty() && c->getChara()) EXPECT_FALSE(c->getChara()->weaponVisible);
    m.attachWeaponAll();
    for (BtlChara* c : m.getRegistry())
        if (c->isParty() && c->getChara())
            EXPECT_EQ(c->getChara()->weaponVisible,
                      UserDataParty::getParty(c->getCharaIndex())->equip[0].getItemTag() >= 0);
}

TEST_F(BtlCharaMgrTest, AMonstersFirstReadyAnswerPutsItOnItsHomePointInItsIdleMotion) {
    setUpBattle({0}, 0);
    BtlChara* slime = mgr().getFirstMonster();
    ASSERT_NE(slime, nullptr);
    Chara& model = *slime->getChara();
    const float home[3] = {120.0f, 0.0f, -40.0f};
    slime->setHomePos(home);
    model.setWorldPosition(Vector3{0.0f, 0.0f, 0.0f});
    ASSERT_NE(model.playingMotion, 1000);
    EXPECT_TRUE(mgr().isAllReady());
    EXPECT_EQ(model.playingMotion, 1000);
    EXPECT_FLOAT_EQ(model.getWorldPosition().x, 120.0f);
    EXPECT_FLOAT_EQ(model.getWorldPosition().z, -40.0f);
    // Later answers leave it where it stands.
    model.setWorldPosition(Vector3{5.0f, 0.0f, 5.0f});
    EXPECT_TRUE(slime->asyncAttach());
    EXPECT_FLOAT_EQ(model.getWorldPosition().x, 5.0f);
}

namespace {

TEST_F(BtlCharaMgrTest, ControlChangesAndPartyFreezeDriveTheCameraAndTheStage) {
    setUpBattle({0}, 0);
    BtlCharaMgr& m = mgr();
    BtlCamera& camera = *battle->getBtlCamera();
    auto* follow = static_cast<CameraCBtlFollow*>(camera.changeCameraC(CameraCMgr::kBtlFollow));
    follow->followFlag[0] = true;
    follow->followFlag[1] = true;
    camera.pushCommand();

    // A control change with its sound clears the follow flag and turns the
    // follow camera to the new character.
    BtlChara* next = m.getPartyAtPosition(1);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, m.getControlBC());
    battle->getCommandMgr()->changeControlBC(next, true, false);
    EXPECT_FALSE(follow->followFlag[0]);
    EXPECT_FALSE(follow->followFlag[1]);
    EXPECT_EQ(follow->followed, m.getControlBC());
    EXPECT_EQ(camera.getQueuedCommands(), 0);

    // The time-stop camera resets the view angle and empties the queue.
    camera.setFov(1.0f);
    camera.pushCommand();
    battle->getCameraMgr()->startTimeStopCamera();
    EXPECT_FLOAT_EQ(camera.getFov(), 0.7853982f);
    EXPECT_EQ(camera.getQueuedCommands(), 0);

    // Cancelled actions bring the camera back only for the character it shows.
    camera.setFov(1.0f);
    camera.pushCommand();
    m.getPartyAtPosition(2)->cancelActions(1);
    EXPECT_EQ(camera.getQueuedCommands(), 1);
    m.getControlBC()->cancelActions(0);
    EXPECT_EQ(camera.getQueuedCommands(), 0);
    EXPECT_FLOAT_EQ(camera.getFov(), 0.7853982f);

    // The party freeze hides the stage; its end shows it again.
    ASSERT_NE(battle->getBtlField(), nullptr);
    ASSERT_TRUE(battle->isFieldLoadDone());
    BtlField& field = *battle->getBtlField();
    battle->getCommandMgr()->setPartyFreeze(true);
    EXPECT_TRUE(field.getHideFlag());
    EXPECT_FALSE(field.getField()->display);
    battle->getCommandMgr()->setPartyFreeze(false);
    EXPECT_FALSE(field.getHideFlag());
    EXPECT_TRUE(field.getField()->display);
}

TEST_F(BtlCharaMgrTest, TheBattleWaitsForItsFieldPacksBeforeTheStageRuns) {
    brisal::QVFieldPackLoader packs;
    packs.hold = true;
    brisal::QVFieldPackLoader* previous = brisal::QVFieldPackLoader::install(&packs);
    setUpBattle({0}, 2);
    ASSERT_NE(battle->getBtlField(), nullptr);
    EXPECT_EQ(packs.requests.size(), 2u);
    for (int frame = 0; frame < 3; ++frame) {
        battle->update(1.0f / 60.0f);
        EXPECT_FALSE(battle->isFieldLoadDone());
    }
    EXPECT_EQ(battle->getSceneMgr()->field, nullptr);
    packs.hold = false;
    battle->update(1.0f / 60.0f);
    EXPECT_TRUE(battle->isFieldLoadDone());
    ASSERT_NE(battle->getBtlField()->getField(), nullptr);
    EXPECT_EQ(battle->getSceneMgr()->field, battle->getBtlField()->getField());
    battle.reset();
    EXPECT_TRUE(packs.requests[0].released);
    brisal::QVFieldPackLoader::install(previous);
}

}  // namespace
