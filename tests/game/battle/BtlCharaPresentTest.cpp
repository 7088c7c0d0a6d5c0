#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BtlTestChara.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"

namespace {

struct BtlCharaPresentTest : ::testing::Test {
    void SetUp() override {
        BtlStatus::clearTable();
        chara.setChara(&model);
        chara.setPools(100, 100);
    }
    void TearDown() override { chara.setChara(nullptr); }
    RecordingServices services;
    Chara model;
    TestChara chara;
};

TEST_F(BtlCharaPresentTest, StatusDisplaysFollowTheStatuses) {
    chara.setStatusDisplayHandle(6, 100);   // status 0
    chara.setStatusDisplayHandle(15, 101);  // status 6
    chara.getStatusA().add(0, 1, 0, 2);
    chara.updateStatusDisplays();
    EXPECT_TRUE(chara.isStatusDisplayShown(6));
    EXPECT_FALSE(chara.isStatusDisplayShown(15));
    chara.getStatusA().clear();
    chara.updateStatusDisplays();
    EXPECT_FALSE(chara.isStatusDisplayShown(6));
    // Slots without a handle, and slots past 17, do nothing.
    chara.showStatusDisplay(9);
    EXPECT_FALSE(chara.isStatusDisplayShown(9));
    chara.hideStatusDisplay(18);
    EXPECT_FALSE(chara.isStatusDisplayShown(18));
}

TEST_F(BtlCharaPresentTest, BreakShowsAndHidesItsDisplay) {
    TestChara monster(1);
    monster.setPools(100, 100, 10, 100);
    monster.setStatusDisplayHandle(2, 50);
    monster.setStatusDisplayHandle(3, 51);
    monster.damageBreak(10);
    EXPECT_TRUE(monster.isStatusDisplayShown(2));
    monster.setBreak(false);
    EXPECT_FALSE(monster.isStatusDisplayShown(2));
}

TEST_F(BtlCharaPresentTest, ResetReturnsHomeAndClearsActionMarks) {
    const float home[3] = {1.0f, 0.0f, 2.0f};
    const float facing[3] = {0.0f, 1.5f, 0.0f};
    chara.setHomePos(home);
    chara.setDefaultRotation(facing);
    for (std::int32_t f : {4, 13, 14, 17, 18, 21, 22}) chara.setFlag(f, true);
    int object = 0;
    chara.addEffectLink(&object, 4);
    chara.addEffectOwner(&object, 1);
    chara.addHitHistory(&chara);
    model.setAlpha(0.5f);
    chara.reset(true);
    for (std::int32_t f : {4, 13, 14, 17, 18, 21, 22}) EXPECT_FALSE(chara.getFlag(f)) << f;
    EXPECT_FLOAT_EQ(model.getWorldPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(model.getWorldPosition().z, 2.0f);
    EXPECT_FLOAT_EQ(model.getRotation().y, 1.5f);
    std::vector<std::int32_t> values;
    chara.collectLinkedValues(&object, values);
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(chara.hasLink(&object, 1));
    std::vector<BtlChara*> history{&chara};
    chara.copyHitHistory(history);
    EXPECT_TRUE(history.empty());
}

TEST_F(BtlCharaPresentTest, LinksAndHitHistory) {
    int a = 0, b = 0;
    chara.addEffectLink(&a, 3);
    chara.addEffectLink(&b, 4);
    chara.addEffectLink(&a, 5);
    chara.addEffectOwner(&a, 2);
    chara.addEffectOwner(&a, 2);
    std::vector<std::int32_t> values;
    chara.collectLinkedValues(&a, values);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 5}));
    chara.collectLinkedValues(nullptr, values);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_TRUE(chara.hasLink(&a, 2));
    EXPECT_FALSE(chara.hasLink(&a, 1));
    EXPECT_FALSE(chara.hasLink(nullptr, 2));
    TestChara other;
    chara.addHitHistory(&other);
    std::vector<BtlChara*> copy{&chara, &chara};
    chara.copyHitHistory(copy);
    EXPECT_EQ(copy, std::vector<BtlChara*>{&other});
}

TEST_F(BtlCharaPresentTest, TheFirstQueuedActionIsRetargetedByTheSideItsKindWants) {
    TestChara monster(1);
    TestChara ally(0);
    for (TestChara* c : {&chara, &monster, &ally}) {
        c->setBtlId(std::int32_t(services.registry.size()));
        services.registry.push_back(c);
    }
    // Candidates a = monster, b = ally, c = none, looked at as c, b, a.
    struct Case {
        std::int32_t kind;
        std::int32_t target;  // battle id chosen; -1 unchanged
    };
    for (const Case& k : {Case{0, monster.getBtlId()}, Case{1, ally.getBtlId()}, Case{2, chara.getBtlId()},
                          Case{3, ally.getBtlId()}, Case{5, -1}}) {
        chara.getActionList().clear();
        chara.getActionList().add(k.kind, 0, 0, nullptr, 1);
        chara.setQueuedTarget(-1, 4);
        chara.retargetQueuedAction(&monster, &ally, nullptr);
        const BtlCharaAction* action = chara.getActionList().front();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->targetId, k.target) << "kind " << k.kind;
        EXPECT_EQ(action->targetArea, -1) << "kind " << k.kind;
    }
    chara.setQueuedTarget(7, 2);
    chara.setQueuedValue(55);
    EXPECT_EQ(chara.getActionList().front()->targetId, 7);
    EXPECT_EQ(chara.getActionList().front()->targetArea, 2);
    EXPECT_EQ(chara.getActionList().front()->value, 55);
    // A monster's own side is side 1.
    monster.getActionList().add(3, 0, 0, nullptr, 2);
    monster.retargetQueuedAction(&chara, &monster, &ally);
    EXPECT_EQ(monster.getActionList().front()->targetId, monster.getBtlId());
    // Without a queued action nothing happens.
    chara.getActionList().clear();
    chara.retargetQueuedAction(&monster, nullptr, nullptr);
    chara.setQueuedValue(1);
    chara.setQueuedTarget(1, 1);
    EXPECT_EQ(chara.getActionList().front(), nullptr);
}

TEST_F(BtlCharaPresentTest, GuardSoundsOnHit) {
    chara.playHitFace();
    EXPECT_TRUE(services.sounds.empty());
    chara.setFlag(btl::STATE_GUARD, true);
    chara.playHitFace();
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{79});
    chara.setFlag(btl::STATE_GUARD_WINDOW, true);
    chara.playHitFace();
    EXPECT_EQ(services.sounds.size(), 1u);
    chara.stopActionWithSe();
    EXPECT_EQ(services.sounds.back(), 988);
    EXPECT_FALSE(chara.getFlag(btl::STATE_GUARD));
}

}  // namespace

namespace {

// Field points 0..18 at (point, 0, -point); the coordinator lifts placed
// points by 1.
struct PlacementServices : RecordingServices {
    void coordinatePosition(BtlChara*, float p[3]) override { p[1] += 1.0f; }
    std::int32_t getCharaFieldPoint(BtlChara* c) override {
        const auto it = points.find(c);
        return it == points.end() ? 19 : it->second;
    }
    bool getFieldPointPos(std::int32_t point, float out[3]) override {
        if (point < 0 || point > 18) return false;
        out[0] = float(point);
        out[1] = 0.0f;
        out[2] = -float(point);
        return true;
    }
    std::map<BtlChara*, std::int32_t> points;
};

Vector3 where(const Chara& c) { return c.getWorldPosition(); }

TEST(BtlCharaPlacement, FieldPointsPlaceFightersOnly) {
    PlacementServices services;
    Chara models[3];
    TestChara member(0), monster(1), actor(2);
    TestChara* all[] = {&member, &monster, &actor};
    for (int i = 0; i < 3; ++i) all[i]->setChara(&models[i]);
    services.points = {{&member, 4}, {&actor, 2}};

    EXPECT_TRUE(member.placeAtFieldPoint());
    EXPECT_FLOAT_EQ(where(models[0]).x, 4.0f);
    EXPECT_FLOAT_EQ(where(models[0]).y, 0.0f);  // no coordinator for field points
    EXPECT_FLOAT_EQ(member.getHomePos()[2], -4.0f);
    // A monster without a point and an effect actor on one stay put.
    EXPECT_FALSE(monster.placeAtFieldPoint());
    EXPECT_FALSE(actor.placeAtFieldPoint());
    EXPECT_FLOAT_EQ(where(models[2]).x, 0.0f);
    EXPECT_FLOAT_EQ(actor.getHomePos()[0], 0.0f);
    for (TestChara* c : all) c->setChara(nullptr);
}

TEST(BtlCharaPlacement, PlacedPointsGoThroughTheCoordinatorAndChildrenFollowTheirParent) {
    PlacementServices services;
    Chara parentModel, childModel, keptModel;
    TestChara parent(0), child(2), kept(2);
    parent.setChara(&parentModel);
    child.setChara(&childModel);
    kept.setChara(&keptModel);

    const float p[3] = {5.0f, 0.0f, 2.0f};
    parent.setPos(0, p, false);
    EXPECT_FLOAT_EQ(where(parentModel).y, 0.0f);
    parent.setPos(0, p, true);
    EXPECT_FLOAT_EQ(where(parentModel).y, 1.0f);

    services.registry = {&child, &kept};
    services.spawnId = 0;
    ASSERT_EQ(parent.spawnChild(7, false, -1, false), &child);
    EXPECT_FLOAT_EQ(where(childModel).x, 5.0f);
    EXPECT_FLOAT_EQ(where(childModel).y, 2.0f);
    EXPECT_EQ(child.getParent(), &parent);
    services.spawnId = 1;
    ASSERT_EQ(parent.spawnChild(7, true, -1, false), &kept);
    // Without a battle the child keeps its light group.
    EXPECT_EQ(keptModel.getLightGroup(), 0);
    EXPECT_FLOAT_EQ(where(keptModel).x, 0.0f);
    for (TestChara* c : {&parent, &child, &kept}) c->setChara(nullptr);
}

// Records the per-frame steps a character asks of its battle; the action
// manager's step shows as its first question to the battle (answered
// "paused", so its machine stays where it is).
struct UpdateServices : RecordingServices, BtlActionServices {
    UpdateServices() { previousFlow = BtlActionServices::install(this); }
    ~UpdateServices() override { BtlActionServices::install(previousFlow); }
    bool isCommandPaused() override {
        steps.push_back("action");
        return true;
    }
    void updateCharaFieldPointMove(BtlChara*, float) override { steps.push_back("move"); }
    void updateCharaFace(BtlChara*, float) override { steps.push_back("face"); }
    std::vector<std::string> steps;
    BtlActionServices* previousFlow = nullptr;
};

TEST(BtlCharaUpdate, StepsRunInOrderOnlyOnceAttachedAndUpdated) {
    UpdateServices services;
    Chara model;
    TestChara c(0);
    c.setChara(&model);
    c.setPools(100, 100);
    c.getActionMgr()->setEnabled(true);
    c.update(0.1f);
    EXPECT_EQ(services.steps, (std::vector<std::string>{"action", "move", "face"}));
    // Without the action-manager flag its step is left out.
    services.steps.clear();
    c.setFlag(btl::STATE_ACTION_MGR, false);
    c.update(0.1f);
    EXPECT_EQ(services.steps, (std::vector<std::string>{"move", "face"}));
    // A loading model or a character out of the update does nothing at all.
    services.steps.clear();
    c.setFlag(btl::STATE_UPDATED, false);
    c.update(0.1f);
    c.setFlag(btl::STATE_UPDATED, true);
    c.setAttached(false);
    c.update(0.1f);
    EXPECT_TRUE(services.steps.empty());
    c.setChara(nullptr);
}

TEST(BtlCharaUpdate, IdleReturnsWhenThePresentMotionHasRunItsCourse) {
    struct Row {
        const char* name;
        std::int32_t side;
        std::int32_t motion;
        std::int32_t brk;
        std::int32_t hp;
        bool status0;
        bool queued;
        bool commands;
        bool idle;
    };
    const Row rows[] = {
        {"monster hit, queue empty", 1, 1010, 100, 100, false, false, false, true},
        {"monster hit, more queued", 1, 1010, 100, 100, false, true, false, false},
        {"party motion 1020", 0, 1020, 100, 100, false, false, false, true},
        {"party motion 1100", 0, 1100, 100, 100, false, false, false, true},
        {"party motion 1072, queued", 0, 1072, 100, 100, false, true, false, false},
        {"party motion 1010 is not a party one-off", 0, 1010, 100, 100, false, false, false, false},
        {"party weak stance, recovered", 0, 1011, 5, 100, false, false, false, true},
        {"party weak stance, gauge empty", 0, 1011, 0, 100, false, false, false, false},
        {"party weak stance, in pinch", 0, 1011, 5, 25, false, false, false, false},
        {"party weak stance, status 0", 0, 1011, 5, 100, true, false, false, false},
        {"monster weak stance, recovered", 1, 1021, 1, 100, false, false, false, true},
        {"monster weak stance, gauge empty", 1, 1021, 0, 100, false, false, false, false},
        {"monster weak stance, status 0", 1, 1021, 1, 100, true, false, false, false},
        {"monster stance 1011 is a party one", 1, 1011, 5, 100, false, false, false, false},
        {"event commands waiting", 1, 1010, 100, 100, false, false, true, false},
        {"an ordinary motion", 0, 1000, 100, 100, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        UpdateServices services;
        BtlStatus::clearTable();
        Chara model;
        model.addMotionListEntry(1000);
        model.addMotionListEntry(1011);
        model.addMotionListEntry(1021);
        TestChara c(r.side);
        c.setChara(&model);
        c.setPools(r.hp, 100, r.brk, 100);
        if (r.status0) c.getStatusA().add(0, 1, 0, 2);
        model.playMotion(r.motion, -1, 0.0f);
        if (r.queued) model.motionQueue.push_back({1000, 0, 0.0f});
        if (r.commands) c.getEventExec()->ownQueue().push({0x73000002u, std::uint32_t(c.getCharaId())});
        const std::int32_t plays = model.playCount;
        c.update(0.0f);
        EXPECT_EQ(model.playCount != plays, r.idle);
        if (r.idle) {
            EXPECT_EQ(model.playingMotion, c.getIdleMotion());
        }
        c.setChara(nullptr);
    }
}

// A monster of fixed level or not, and the special mode of its action
// manager as given (a started charge sets it in a battle).
class WaitingMonster : public TestChara {
public:
    WaitingMonster(bool fixed, bool special) : TestChara(1), fixed(fixed), special(special) {}
    bool isBoss() const override { return fixed; }
    bool isActionSpecial() const override { return special; }
    bool fixed;
    bool special;
};

TEST(BtlCharaMotions, SpecialWaitByLevelKindAndCommandMode) {
    struct SpecialServices : RecordingServices {
        std::int32_t getCommandMode() override { return mode; }
        std::int32_t mode = 0;
    };
    struct Row {
        bool fixed;
        bool special;
        std::int32_t mode;
        std::int32_t motion;  // -1: nothing plays
    };
    const Row rows[] = {
        {true, true, 0, 1071}, {true, true, 2, 1051}, {false, true, 0, 1051}, {true, false, 0, -1},
    };
    for (const Row& r : rows) {
        SpecialServices services;
        services.mode = r.mode;
        Chara model;
        for (std::int32_t m : {1051, 1071}) model.addMotionListEntry(m);
        model.motionQueue.push_back({1000, 0, 0.0f});
        WaitingMonster monster(r.fixed, r.special);
        monster.setChara(&model);
        monster.playSpecialWait();
        EXPECT_EQ(model.playingMotion, r.motion) << r.fixed << r.special << r.mode;
        EXPECT_EQ(model.motionQueue.empty(), r.motion != -1);
        monster.setChara(nullptr);
    }
    // Party members never take the special stance.
    SpecialServices services;
    Chara model;
    model.addMotionListEntry(1051);
    TestChara party(0);
    party.setChara(&model);
    party.playSpecialWait();
    EXPECT_EQ(model.playingMotion, -1);
    party.setChara(nullptr);
}

struct FaceServices : RecordingServices {
    void setFace(BtlChara*, std::int32_t face) override { faces.push_back(face); }
    std::vector<std::int32_t> faces;
};

TEST(BtlCharaFaces, FacesPerOperationAndSide) {
    using Op = void (BtlChara::*)();
    struct Row {
        const char* name;
        Op op;
        std::int32_t side;
        bool alive;
        std::int32_t face;  // -1: none
    };
    // Idle motion numbers: 1000 for a healthy party member, 1031 for a
    // fallen one.
    const Row rows[] = {
        {"idle", &BtlChara::playIdleFace, 0, true, 1000},
        {"hit", &BtlChara::playHitFace, 1, true, BtlChara::FACE_HIT},
        {"damage", &BtlChara::playDamageFace, 0, true, BtlChara::FACE_DAMAGE},
        {"guard", &BtlChara::playGuardFace, 0, true, BtlChara::FACE_GUARD},
        {"guard of a monster", &BtlChara::playGuardFace, 1, true, -1},
        {"down", &BtlChara::playDownFace, 1, true, BtlChara::FACE_GUARD},
        {"recover", &BtlChara::playRecoverFace, 0, true, 1000},
        {"recover of the fallen", &BtlChara::playRecoverFace, 0, false, -1},
        {"recover of a monster", &BtlChara::playRecoverFace, 1, true, -1},
        {"leave", &BtlChara::playLeaveMotion, 0, false, 1031},
    };
    for (const Row& r : rows) {
        FaceServices services;
        TestChara c(r.side);
        c.setPools(100, 100);
        c.setFlag(btl::STATE_ALIVE, r.alive);
        (c.*r.op)();
        const std::vector<std::int32_t> expected =
            r.face < 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{r.face};
        EXPECT_EQ(services.faces, expected) << r.name;
    }
}

TEST(BtlCharaFaces, PartyPoseAndIdleMotionPlayOnTheModel) {
    FaceServices services;
    Chara memberModel, monsterModel;
    for (Chara* m : {&memberModel, &monsterModel}) {
        m->addMotionListEntry(1072);
        m->addMotionListEntry(1000);
    }
    TestChara member(0), monster(1);
    member.setChara(&memberModel);
    monster.setChara(&monsterModel);
    member.setPools(100, 100);
    member.setFlag(btl::STATE_ALIVE, true);
    member.playPartyPose();
    monster.playPartyPose();
    EXPECT_EQ(memberModel.playingMotion, 1072);
    EXPECT_EQ(monsterModel.playingMotion, -1);
    member.playIdleMotion(true);
    EXPECT_EQ(memberModel.playingMotion, 1000);
    EXPECT_FLOAT_EQ(memberModel.blendTime, 0.3f);
    EXPECT_EQ(services.faces, std::vector<std::int32_t>{1000});
    member.setChara(nullptr);
    monster.setChara(nullptr);
}

TEST(BtlCharaForget, NoPointerToARemovedCharacterSurvives) {
    TestChara keeper, gone(1), other(1);
    keeper.setCurrentTarget(&gone);
    keeper.addChildAt(&gone, 4);
    keeper.addChildAt(&other, 5);
    keeper.addEffectLink(&gone, 2);
    keeper.addEffectOwner(&gone, 1);
    keeper.addHitHistory(&gone);
    keeper.getDamageData().addTarget({&gone, &other});
    keeper.forgetChara(&gone);
    EXPECT_EQ(keeper.getCurrentTarget(), nullptr);
    EXPECT_EQ(keeper.getChild(4), nullptr);
    EXPECT_EQ(keeper.getChild(5), &other);
    std::vector<std::int32_t> values;
    keeper.collectLinkedValues(&gone, values);
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(keeper.hasLink(&gone, 1));
    std::vector<BtlChara*> history;
    keeper.copyHitHistory(history);
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(keeper.getDamageData().isTarget(&gone));
    EXPECT_TRUE(keeper.getDamageData().isTarget(&other));
    gone.forgetChara(&keeper);
    EXPECT_EQ(gone.getParent(), nullptr);
    other.detachFromOwner();
}

}  // namespace
