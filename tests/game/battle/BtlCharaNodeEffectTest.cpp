// What a battle character shows beside its model: effect groups carried by
// dummies on the members of its action's targets, effects at their nodes,
// resident effects from the attach tables, event effects, the reaction to
// damage and the player's accessory; and what executing an action gives back.
#include <algorithm>
#include <memory>

#include "game/battle/BtlActionFixture.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlXml.h"
#include "game/data/ConvertTagName.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/store/AchievementManager.h"
#include "support/BtlTableWriter.h"

namespace {

using namespace actiontest;

// Node effects asked of the effects front-end.
class RecordingNodeEffects : public IEventCharaEffects {
public:
    RecordingNodeEffects() { previous = EventCharaEffects::setService(this); }
    ~RecordingNodeEffects() override { EventCharaEffects::setService(previous); }
    bool hasGameEffectManager() const override { return true; }
    void addNodeEffect(Chara& c, const NodeEffectRequest& r) override { added.push_back({&c, r.node, r.effect}); }
    void endNodeEffect(Chara& c, int32_t, NodeEffectEnd) override { ended.push_back(&c); }
    struct Added {
        Chara* chara;
        int32_t node;
        int32_t effect;
    };
    IEventCharaEffects* previous;
    std::vector<Added> added;
    std::vector<Chara*> ended;
};

// The battle's services, except that the dummies it hands out carry a game
// character of the test and the sounds are recorded.
class DummyModelServices : public BtlCharaServices {
public:
    explicit DummyModelServices(BtlCharaMgr& mgr) : mgr_(mgr) { previous = BtlCharaServices::install(this); }
    ~DummyModelServices() override { BtlCharaServices::install(previous); }
    BtlChara* getBC(std::int32_t id) override { return mgr_.getBC(id); }
    BtlChara* getBCByRefId(std::int32_t ref) override { return mgr_.getBCByRefId(std::uint32_t(ref)); }
    void setRefChara(std::int32_t ref, BtlChara* c) override { mgr_.setRefChara(std::uint32_t(ref), c); }
    std::int32_t addDummyChara() override {
        const std::int32_t id = mgr_.addDummy();
        if (BtlChara* dummy = mgr_.getBC(id); dummy && withModels) {
            models.push_back(std::make_unique<Chara>());
            dummy->setChara(models.back().get());
        } else if (dummy) {
            dummy->setChara(nullptr);  // as if its game character were missing
        }
        return id;
    }
    void removeChara(BtlChara* c) override {
        if (mgr_.isRegistered(c)) mgr_.removeChara(c);
    }
    void playSE(std::int32_t id) override { sounds.push_back(id); }

    BtlCharaServices* previous;
    bool withModels = true;
    std::vector<std::unique_ptr<Chara>> models;
    std::vector<std::int32_t> sounds;

private:
    BtlCharaMgr& mgr_;
};

class NodeEffectTest : public ActionFlowTest {
protected:
    void SetUp() override {
        ActionFlowTest::SetUp();
        hero = add(0, 0.0f, 0.0f);
        slimeA = add(1, 100.0f, 500.0f);
        slimeB = add(1, -100.0f, 500.0f);
        slimeC = add(1, 0.0f, 700.0f);
        services = std::make_unique<DummyModelServices>(*battle.getCharaMgr());
        hero->enableEffectSlots();
    }
    void TearDown() override {
        services.reset();
        BtlXml::deleteInstance();
        ActionFlowTest::TearDown();
    }
    // The hero's present action reaches these characters.
    void target(const std::vector<BtlChara*>& charas) {
        hero->setActionRecord(0, 0, charas.front()->getBtlId(), -1, 1, 1);
        hero->getDamageData().addTarget(charas);
    }
    static bool hangsOn(const Fighter* member, const BtlChara* dummy, std::int32_t node) {
        for (const auto& [n, child] : member->model.nodeChildren)
            if (child == dummy->getChara() && n == node) return true;
        return false;
    }
    bool registered(const BtlChara* c) const { return battle.getCharaMgr()->isRegistered(c); }
    int dummies() const {
        const auto& all = battle.getCharaMgr()->getRegistry();
        return int(std::count_if(all.begin(), all.end(), [](const BtlChara* c) { return c->getBtlCharaType() == 3; }));
    }

    Fighter* hero = nullptr;
    Fighter* slimeA = nullptr;
    Fighter* slimeB = nullptr;
    Fighter* slimeC = nullptr;
    RecordingNodeEffects effects;
    std::unique_ptr<DummyModelServices> services;
};

TEST_F(NodeEffectTest, AGroupHangsADummyWithTheEffectOnEveryLivingMember) {
    slimeB->setFlag(btl::STATE_ALIVE, false);
    target({slimeA, slimeB, slimeC});
    NodeEffectRequest fire;
    fire.node = 9;
    fire.effect = 777;
    hero->addSkillNodeEffGroup(1, 4, &fire);

    // The dead member is skipped; the pairs fill positions from 0.
    ASSERT_TRUE(hero->isSkillNodePresent(1, 0));
    ASSERT_TRUE(hero->isSkillNodePresent(1, 1));
    EXPECT_FALSE(hero->isSkillNodePresent(1, 2));
    EXPECT_EQ(hero->getSkillNodeMember(1, 0), slimeA);
    EXPECT_EQ(hero->getSkillNodeMember(1, 1), slimeC);
    BtlChara* dummyA = hero->getSkillNodeDummy(1, 0);
    BtlChara* dummyC = hero->getSkillNodeDummy(1, 1);
    ASSERT_NE(dummyA, nullptr);
    EXPECT_EQ(dummies(), 2);
    EXPECT_EQ(dummyA->getBtlCharaType(), 3);
    EXPECT_TRUE(hangsOn(slimeA, dummyA, 4));
    EXPECT_TRUE(hangsOn(slimeC, dummyC, 4));
    // The effect sits at the dummy's own node 0.
    ASSERT_EQ(effects.added.size(), 2u);
    EXPECT_EQ(effects.added[0].chara, dummyA->getChara());
    EXPECT_EQ(effects.added[0].node, 0);
    EXPECT_EQ(effects.added[0].effect, 777);

    // A second group on the same number first takes every old dummy away.
    target({slimeC});
    hero->addSkillNodeEffGroup(1, 2, &fire);
    // (A new dummy may take a freed address: count them instead.)
    EXPECT_EQ(dummies(), 1);
    EXPECT_TRUE(slimeA->model.nodeChildren.empty());
    EXPECT_EQ(slimeC->model.nodeChildren.size(), 1u);
    EXPECT_EQ(hero->getSkillNodeMember(1, 0), slimeC);
    EXPECT_FALSE(hero->isSkillNodePresent(1, 1));
    EXPECT_TRUE(hangsOn(slimeC, hero->getSkillNodeDummy(1, 0), 2));

    // Groups above 2 and a missing description do nothing.
    hero->addSkillNodeEffGroup(3, 0, &fire);
    hero->addSkillNodeEffGroup(0, 0, nullptr);
    EXPECT_FALSE(hero->isSkillNodePresent(0, 0));
}

TEST_F(NodeEffectTest, DeletingDetachesEvenFromAFallenMemberAndForgetsRemovedOnes) {
    target({slimeA, slimeB, slimeC});
    NodeEffectRequest fire;
    hero->addSkillNodeEffGroup(0, 1, &fire);
    BtlChara* dummyA = hero->getSkillNodeDummy(0, 0);
    BtlChara* dummyB = hero->getSkillNodeDummy(0, 1);
    BtlChara* dummyC = hero->getSkillNodeDummy(0, 2);

    // A member that died since keeps nothing hanging on it.
    slimeA->setFlag(btl::STATE_ALIVE, false);
    hero->deleteSkillNodeEffGroup(0, 0);
    EXPECT_TRUE(slimeA->model.nodeChildren.empty());
    EXPECT_FALSE(registered(dummyA));
    EXPECT_FALSE(hero->isSkillNodePresent(0, 0));
    EXPECT_NE(std::find(effects.ended.begin(), effects.ended.end(), services->models[0].get()), effects.ended.end());

    // Removing the member by itself deletes its node only.
    hero->removeSkillNodeEffMember(slimeB);
    EXPECT_FALSE(registered(dummyB));
    EXPECT_TRUE(hero->isSkillNodePresent(0, 2));

    // A member the manager removed leaves no pointer; its dummy still goes,
    // with the half-empty pair reported.
    battle.getCharaMgr()->removeChara(slimeC);
    fighters.erase(std::find(fighters.begin(), fighters.end(), slimeC));
    EXPECT_EQ(hero->getSkillNodeMember(0, 2), nullptr);
    hero->deleteAllSkillNodeEffGroups();
    EXPECT_FALSE(registered(dummyC));
    EXPECT_FALSE(hero->isSkillNodePresent(0, 2));
    EXPECT_NE(fieldtest::capturedLog().find("BtlChara::deleteSkillNodeEffGroup"), std::string::npos);
}

TEST_F(NodeEffectTest, ChildrenForwardToTheirOwnerAndDummiesWithoutModelsAreRefused) {
    auto* child = new Fighter(&battle, 2);
    battle.getCharaMgr()->registChara(child);
    hero->addChild(child);
    target({slimeA});
    NodeEffectRequest fire;
    child->addSkillNodeEffGroup(2, 0, &fire);
    EXPECT_TRUE(hero->isSkillNodePresent(2, 0));

    // A dummy without a game character is reported and not kept.
    hero->deleteAllSkillNodeEffGroups();
    services->withModels = false;
    const std::int32_t before = battle.getCharaMgr()->getCharaCount();
    hero->addSkillNodeEffGroup(2, 0, &fire);
    EXPECT_FALSE(hero->isSkillNodePresent(2, 0));
    EXPECT_EQ(battle.getCharaMgr()->getCharaCount(), before);
    EXPECT_NE(fieldtest::capturedLog().find("BtlChara::addSkillNodeEffGroup"), std::string::npos);
}

TEST_F(NodeEffectTest, NodeEffectsStartOnShownMembersAndStopFromTheTopOwner) {
    slimeB->model.setVisible(false, 0);
    target({slimeA, slimeB, slimeC});
    const float offset[3] = {0.0f, 50.0f, 0.0f};
    hero->spawnNodeEffects(1, 4321, 0, offset, 1.0f, nullptr, nullptr, nullptr, 1.0f);
    EXPECT_EQ(turns.played, (std::vector<std::int32_t>{4321, 4321}));
    EXPECT_NE(hero->getNodeEffectHandle(1, 0), -1);
    EXPECT_EQ(hero->getNodeEffectHandle(1, 1), -1);
    EXPECT_NE(hero->getNodeEffectHandle(1, 2), -1);

    // A child releases the group of the character on top.
    auto* child = new Fighter(&battle, 2);
    battle.getCharaMgr()->registChara(child);
    hero->addChild(child);
    const std::uint32_t first = std::uint32_t(hero->getNodeEffectHandle(1, 0));
    const std::uint32_t third = std::uint32_t(hero->getNodeEffectHandle(1, 2));
    child->releaseNodeEffects(1);
    EXPECT_EQ(turns.stopped, (std::vector<std::uint32_t>{first, third}));
    for (std::int32_t m = 0; m < 7; ++m) EXPECT_EQ(hero->getNodeEffectHandle(1, m), -1);
}

TEST_F(NodeEffectTest, EventEffectsStopWithTheChildrenOrWhenTheyHaveEnded) {
    auto* child = new Fighter(&battle, 2);
    battle.getCharaMgr()->registChara(child);
    hero->addChild(child);
    hero->setBattleEffectHandle(0, 11);
    hero->setBattleEffectHandle(29, 12);
    child->setBattleEffectHandle(3, 13);
    target({slimeA});
    NodeEffectRequest fire;
    hero->addSkillNodeEffGroup(0, 0, &fire);
    BtlChara* dummy = hero->getSkillNodeDummy(0, 0);
    hero->stopAllEventEffects();
    EXPECT_EQ(turns.stopped, (std::vector<std::uint32_t>{11, 12, 13}));
    EXPECT_EQ(hero->getBattleEffectHandle(0), 0xFFFFFFFFu);
    EXPECT_EQ(child->getBattleEffectHandle(3), 0xFFFFFFFFu);
    EXPECT_FALSE(registered(dummy));

    // Only the ended ones are forgotten.
    turns.stopped.clear();
    hero->setBattleEffectHandle(1, 21);
    hero->setBattleEffectHandle(2, 22);
    turns.alive.insert(22);
    hero->releaseEndedEventEffects();
    EXPECT_EQ(turns.stopped, std::vector<std::uint32_t>{21});
    EXPECT_EQ(hero->getBattleEffectHandle(1), 0xFFFFFFFFu);
    EXPECT_EQ(hero->getBattleEffectHandle(2), 22u);
}

TEST_F(NodeEffectTest, ResidentEffectsComeFromTheAttachTablesScaledAgainstTheModel) {
    const std::int32_t knight = convertTagName::convertChara("CHARA_KNIGHT");
    ASSERT_GE(knight, 0);
    std::vector<btlwriter::Row> effRows(18, btlwriter::attachEff("root", -1));
    effRows[0] = btlwriter::attachEff("root", 100);
    effRows[4] = btlwriter::attachEff("root", 400);
    files.put(BtlXml::getFilePath(BtlXml::kAttachEff) + ".e", enemytest::encoded(itemwriter::xmlTable(effRows)));
    files.put(BtlXml::getFilePath(BtlXml::kAttachChara) + ".e",
              enemytest::encoded(itemwriter::xmlTable({btlwriter::attachChara("CHARA_KNIGHT", {{0, "2"}, {4, "0.5"}})})));
    ASSERT_TRUE(BtlXml::getInstance()->loadAttachEff());
    ASSERT_TRUE(BtlXml::getInstance()->loadAttachChara());

    // A model without a row gets nothing.
    hero->setupResidentEffects();
    EXPECT_EQ(hero->getResidentEffect(0), nullptr);

    hero->model.setCharaId(knight);
    hero->model.scale = Vector4{2.0f, 1.0f, 0.0f, 0.0f};
    hero->setupResidentEffects();
    const BtlChara::ResidentEffect* charge = hero->getResidentEffect(4);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->effect, 400);
    // Scale over the model's scale per axis; an axis of scale 0 keeps it.
    EXPECT_FLOAT_EQ(charge->scale[0], 0.25f);
    EXPECT_FLOAT_EQ(charge->scale[1], 0.5f);
    EXPECT_FLOAT_EQ(charge->scale[2], 0.5f);
    EXPECT_EQ(hero->getResidentEffect(1), nullptr);
    EXPECT_FALSE(hero->isResidentEffectPlayed(4));

    // Played, reset by a rebind, stopped when destroyed.
    hero->playResidentEffect(4);
    EXPECT_EQ(turns.played, std::vector<std::int32_t>{400});
    EXPECT_TRUE(hero->isResidentEffectPlayed(4));
    hero->rebindResidentEffect(4);
    EXPECT_FALSE(hero->isResidentEffectPlayed(4));
    hero->enableStatusDisplays(false);
    hero->playResidentEffect(0);
    EXPECT_EQ(turns.played.size(), 1u);
    EXPECT_TRUE(hero->isResidentEffectPlayed(0));
    hero->destroyResidentEffects();
    EXPECT_EQ(turns.stopped.size(), 1u);
    EXPECT_EQ(hero->getResidentEffect(4), nullptr);
    EXPECT_FALSE(hero->isResidentEffectPlayed(0));
}

TEST_F(NodeEffectTest, AChargingMonsterShowsItsChargeEffectUntilItsSkillRuns) {
    const std::int32_t knight = convertTagName::convertChara("CHARA_KNIGHT");
    ASSERT_GE(knight, 0);
    std::vector<btlwriter::Row> effRows(18, btlwriter::attachEff("root", -1));
    effRows[4] = btlwriter::attachEff("root", 400);
    effRows[5] = btlwriter::attachEff("root", 500);
    files.put(BtlXml::getFilePath(BtlXml::kAttachEff) + ".e", enemytest::encoded(itemwriter::xmlTable(effRows)));
    files.put(BtlXml::getFilePath(BtlXml::kAttachChara) + ".e",
              enemytest::encoded(itemwriter::xmlTable({btlwriter::attachChara("CHARA_KNIGHT", {{4, "1"}, {5, "1"}})})));
    ASSERT_TRUE(BtlXml::getInstance()->loadAttachEff());
    ASSERT_TRUE(BtlXml::getInstance()->loadAttachChara());
    for (const bool boss : {false, true}) {
        SCOPED_TRACE(boss);
        turns.played.clear();
        Fighter* monster = add(1, 0.0f, 900.0f);
        monster->boss = boss;
        monster->model.setCharaId(knight);
        monster->setupResidentEffects();
        const std::int32_t index = boss ? 5 : 4;
        monster->actions().pushCommand(command(btl::CMD_SKILL, 2, hero, 40));
        frame();
        EXPECT_EQ(turns.played, std::vector<std::int32_t>{boss ? 500 : 400});
        EXPECT_TRUE(monster->isResidentEffectPlayed(index));
        runUntilIdle(monster);
        monster->actions().onChargeTurn(40);
        runUntilIdle(monster);
        EXPECT_FALSE(monster->isResidentEffectPlayed(index));
        battle.getCharaMgr()->removeChara(monster);
    }
}

TEST_F(NodeEffectTest, APartyMemberReactsToDamageWithTheFrontLine) {
    AchievementManager::getInstance()->clearBattleReports();
    hero->setPartySlot(1);
    hero->setCharaIndex(4);
    slimeA->reactToDamage();
    EXPECT_EQ(AchievementManager::getInstance()->getDamageReportCount(), 0);
    EXPECT_TRUE(turns.placedSounds.empty());
    EXPECT_TRUE(turns.timedEffects.empty());
    hero->model.setWorldPosition(Vector3{30.0f, 5.0f, -20.0f});
    hero->reactToDamage();
    // The impact at the body point: three placed sounds at full volume and
    // a short effect, then the hit sound.
    ASSERT_EQ(turns.placedSounds.size(), 3u);
    const std::int32_t impactSounds[] = {121, 138, 43};
    for (std::size_t i = 0; i < 3; ++i) {
        const RecordingActionServices::Placed& p = turns.placedSounds[i];
        EXPECT_EQ(p.id, impactSounds[i]);
        EXPECT_FLOAT_EQ(p.x, 30.0f);
        EXPECT_FLOAT_EQ(p.y, 5.0f);
        EXPECT_FLOAT_EQ(p.z, -20.0f);
        EXPECT_FLOAT_EQ(p.a, 1.0f);
    }
    ASSERT_EQ(turns.timedEffects.size(), 1u);
    EXPECT_EQ(turns.timedEffects[0].id, 3171);
    EXPECT_FLOAT_EQ(turns.timedEffects[0].x, 30.0f);
    EXPECT_FLOAT_EQ(turns.timedEffects[0].a, 0.2f);
    EXPECT_FLOAT_EQ(turns.timedEffects[0].b, 1.0f);
    EXPECT_EQ(services->sounds, std::vector<std::int32_t>{80});
    ASSERT_EQ(AchievementManager::getInstance()->getDamageReportCount(), 1);
    const std::int32_t* front = AchievementManager::getInstance()->getLastDamagedFront();
    EXPECT_EQ(std::vector<std::int32_t>(front, front + 4), (std::vector<std::int32_t>{-1, 4, -1, -1}));
    AchievementManager::getInstance()->clearBattleReports();
}

TEST_F(NodeEffectTest, ThePlayerAccessoryHangsOnTheFirstCharacterInThePlayerBattle) {
    hero->model.setCharaId(0);
    hero->attachPlayerAccessory();
    EXPECT_EQ(hero->getAccessory(), nullptr);
    battle.global().playerFlag = true;
    hero->model.setCharaId(3);
    hero->attachPlayerAccessory();
    EXPECT_EQ(hero->getAccessory(), nullptr);
    hero->model.setCharaId(0);
    hero->attachPlayerAccessory();
    Chara* accessory = hero->getAccessory();
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(accessory->getCharaId(), 567);
    EXPECT_TRUE(accessory->visible);
    EXPECT_EQ(accessory->attachParent, &hero->model);
    ASSERT_EQ(effects.added.size(), 1u);
    EXPECT_EQ(effects.added[0].chara, accessory);
    EXPECT_EQ(effects.added[0].effect, 3027);
    // This model has no node names: node 0.
    ASSERT_EQ(hero->model.nodeChildren.size(), 1u);
    EXPECT_EQ(hero->model.nodeChildren[0].first, 0);
    hero->destroyAccessory();
    EXPECT_TRUE(hero->model.nodeChildren.empty());

    // A model with the accessory node carries it there.
    hero->model.setNodeNames({"Root", "Spine", "SWING600_Option000", "Head"});
    hero->attachPlayerAccessory();
    ASSERT_EQ(hero->model.nodeChildren.size(), 1u);
    EXPECT_EQ(hero->model.nodeChildren[0].first, 2);
    hero->destroyAccessory();
    battle.global().playerFlag = false;
}

// A fighter whose skills are all order skills.
class OrderFighter : public Fighter {
public:
    explicit OrderFighter(GameModeBattle* battle) : Fighter(battle, 0) {}
    bool hasActionOrderData(std::int32_t) const override { return true; }
};

// Turn waits and action points asked after an action.
class AdvanceServices : public RecordingActionServices {
public:
    float getTurnWait(BtlChara*) override { return 40.0f; }
    void advanceTurnWait(BtlChara* c, float amount) override { advances.push_back({c, amount}); }
    void addActionPoints(std::int32_t points) override { gained.push_back(points); }
    std::vector<std::pair<BtlChara*, float>> advances;
    std::vector<std::int32_t> gained;
};

TEST_F(NodeEffectTest, ExecutingAnOrderSkillAdvancesTheTurnAndGainsActionPoints) {
    auto* caster = new OrderFighter(&battle);
    battle.getCharaMgr()->registChara(caster);
    AdvanceServices flow;
    caster->model.addMotion(1000, -1, 0.0f);
    caster->model.addMotion(1001, -1, 0.0f);
    ASSERT_FALSE(caster->model.motionQueue.empty());

    caster->getActionList().add(2, 0, 0, nullptr, 1)->targetId = slimeA->getBtlId();
    caster->execNextAction(true);
    EXPECT_TRUE(flow.advances.empty());
    EXPECT_TRUE(flow.gained.empty());
    // The motion queue was emptied for the action.
    EXPECT_TRUE(caster->model.motionQueue.empty());

    caster->effects[329] = 7;
    caster->effects[385] = 50;
    caster->getActionList().add(2, 0, 0, nullptr, 2)->targetId = slimeA->getBtlId();
    caster->execNextAction(true);
    ASSERT_EQ(flow.advances.size(), 1u);
    EXPECT_EQ(flow.advances[0].first, caster);
    EXPECT_FLOAT_EQ(flow.advances[0].second, 20.0f);
    EXPECT_EQ(flow.gained, std::vector<std::int32_t>{7});

    // A guard is no skill: points, but no advance.
    caster->getActionList().add(5, 0, 0, nullptr, 3);
    caster->execNextAction(true);
    EXPECT_EQ(flow.advances.size(), 1u);
    EXPECT_EQ(flow.gained.size(), 2u);
}

}  // namespace
