// Battle faces: what each face writes to the three face layers, which
// states a character takes from hits, guards, breaks and idle motions, and
// the timer that holds the damage face.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlCharaFacialMgr.h"
#include "game/chara/Chara.h"

namespace {

struct FacedChara : TestChara {
    explicit FacedChara(std::int32_t side) : TestChara(side) { setChara(&model); }
    ~FacedChara() override { setChara(nullptr); }
    BtlCharaFacialMgr& face() { return *getFacialMgr(); }
    Chara model;
};

class BtlCharaFacialMgrTest : public ::testing::Test {
protected:
    RecordingServices services;
    DiagCapture diag;
    FacedChara member{0};
    FacedChara monster{1};
};

TEST_F(BtlCharaFacialMgrTest, EachFaceWritesItsMotionsBlendsAndLoop) {
    struct Case {
        const char* name;
        bool (BtlCharaFacialMgr::*set)();
        std::int32_t charaIndex;
        std::int32_t motion[3];
        float blend[3];
        bool loop;
        float timer;
    };
    const Case cases[] = {
        {"default", &BtlCharaFacialMgr::setDefault, 0, {5, 10, 1}, {0.3f, 0.3f, 0.3f}, true, -1.0f},
        {"pinch", &BtlCharaFacialMgr::setPinch, 0, {22, 10, 1}, {33.333332f, 33.333332f, 0.3f}, false, -1.0f},
        {"pinch of member 2", &BtlCharaFacialMgr::setPinch, 2, {26, 10, 1}, {33.333332f, 33.333332f, 0.3f}, false,
         -1.0f},
        {"down", &BtlCharaFacialMgr::setDown, 0, {23, 10, 1}, {50.0f, 50.0f, 0.3f}, false, -1.0f},
        {"damage", &BtlCharaFacialMgr::setDamage, 0, {23, 10, 1}, {8.333333f, 8.333333f, 8.333333f}, false,
         0.083333336f},
        {"damage held", &BtlCharaFacialMgr::setDamageDelay, 0, {5, 10, 1}, {50.0f, 50.0f, 50.0f}, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        member.setCharaIndex(c.charaIndex);
        const std::int32_t restarts = member.model.facial[0].restarts;
        EXPECT_TRUE((member.face().*c.set)());
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(member.model.facial[layer].motion, c.motion[layer]) << layer;
            EXPECT_FLOAT_EQ(member.model.facial[layer].blend, c.blend[layer]) << layer;
            EXPECT_EQ(member.model.facial[layer].loop, c.loop) << layer;
        }
        EXPECT_EQ(member.model.facial[0].restarts, restarts + 1);
        EXPECT_FLOAT_EQ(member.face().getTimer(), c.timer);
    }
}

TEST_F(BtlCharaFacialMgrTest, TheDamageFaceIsHeldAfterItsTimerAndRepeatsDoNothing) {
    BtlCharaFacialMgr& f = member.face();
    EXPECT_EQ(f.getFacialState(), BtlCharaFacialMgr::STATE_NONE);
    EXPECT_TRUE(f.setFacial(BtlCharaFacialMgr::STATE_DAMAGE));
    EXPECT_EQ(member.model.facial[0].motion, 23);
    // The same state again changes nothing.
    EXPECT_FALSE(f.setFacial(BtlCharaFacialMgr::STATE_DAMAGE));
    f.update(0.05f);
    EXPECT_EQ(member.model.facial[0].motion, 23);
    f.update(0.05f);
    EXPECT_FLOAT_EQ(f.getTimer(), -1.0f);
    EXPECT_EQ(member.model.facial[0].motion, 5);
    EXPECT_FLOAT_EQ(member.model.facial[0].blend, 50.0f);
    // Still state 4: another hit sets nothing until another state is set.
    EXPECT_FALSE(f.setFacial(BtlCharaFacialMgr::STATE_DAMAGE));
    EXPECT_TRUE(f.setFacial(BtlCharaFacialMgr::STATE_DEFAULT_HELD));
    EXPECT_TRUE(f.setFacial(BtlCharaFacialMgr::STATE_DAMAGE));
}

TEST_F(BtlCharaFacialMgrTest, MonstersStatesOutOfRangeAndModelessCharactersKeepTheirFace) {
    EXPECT_FALSE(monster.face().setFacial(BtlCharaFacialMgr::STATE_PINCH));
    EXPECT_EQ(monster.model.facial[0].motion, -1);
    EXPECT_FALSE(member.face().setFacial(5));
    EXPECT_FALSE(member.face().setFacial(-1));
    EXPECT_EQ(member.face().getFacialState(), BtlCharaFacialMgr::STATE_NONE);

    member.setChara(nullptr);
    EXPECT_FALSE(member.face().setFacial(BtlCharaFacialMgr::STATE_DOWN));
    EXPECT_TRUE(diag.contains("BtlCharaFacialMgr::setDown"));
    EXPECT_EQ(member.face().getFacialState(), BtlCharaFacialMgr::STATE_NONE);
}

TEST_F(BtlCharaFacialMgrTest, IdleMotionsAndTheCharactersReactionsChooseTheState) {
    struct Case {
        std::int32_t motion;
        std::int32_t state;
    };
    BtlCharaFacialMgr& f = member.face();
    for (const Case c : {Case{1011, 1}, Case{1031, 3}, Case{1021, 1}, Case{1091, 2}, Case{1000, 0},
                         Case{1042, 0} /* another motion: neutral */}) {
        SCOPED_TRACE(c.motion);
        f.setFacial(BtlCharaFacialMgr::STATE_DAMAGE);
        f.setFacialByMotion(c.motion);
        EXPECT_EQ(f.getFacialState(), c.state);
    }
    member.playHitFace();
    EXPECT_EQ(f.getFacialState(), BtlCharaFacialMgr::STATE_DAMAGE);
    member.playGuardFace();
    EXPECT_EQ(f.getFacialState(), BtlCharaFacialMgr::STATE_DEFAULT_HELD);
    member.playDamageFace();
    EXPECT_EQ(f.getFacialState(), BtlCharaFacialMgr::STATE_DOWN);
}

}  // namespace
