// The battle camera: controller switches carrying eye and target, the links
// it hands the battle controllers, the busy state command input reads, and
// the camera manager's steps.
#include <gtest/gtest.h>

#include <memory>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCamera.h"
#include "game/battle/BtlCameraMgr.h"
#include "game/camera/CameraCBattle.h"
#include "platform/DebugOutput.h"

namespace {

TEST(CameraTest, SwitchesMakeTheTypeAskedForAndCarryTheViewOver) {
    platform::DebugCapture capture;
    for (std::int32_t type = 0; type < CameraCMgr::kTypeCount; ++type) {
        std::unique_ptr<CameraC> c(CameraCMgr::createCameraC(type));
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->getType(), type);
        // Only the manual and battle follow cameras run performances.
        const bool parts = type == CameraCMgr::kManual || type == CameraCMgr::kBtlFollow;
        EXPECT_EQ(c->getBusyPart(0) != nullptr, parts) << type;
        EXPECT_EQ(c->getBusyPart(1) != nullptr, parts) << type;
    }
    EXPECT_EQ(capture.text().find("ASSERTION"), std::string::npos);
    EXPECT_EQ(CameraCMgr::createCameraC(9), nullptr);
    EXPECT_NE(capture.text().find("CameraCMgr::createCameraC"), std::string::npos);

    Camera camera;
    EXPECT_EQ(camera.getCameraCType(), -1);
    CameraC* manual = camera.changeCameraC(CameraCMgr::kManual);
    manual->eye[1] = 42.0f;
    manual->target[2] = -7.0f;
    EXPECT_EQ(camera.changeCameraC(CameraCMgr::kManual), manual);  // the same type stays
    CameraC* debug = camera.changeCameraC(CameraCMgr::kDebug);
    EXPECT_EQ(debug->getType(), 0);
    EXPECT_FLOAT_EQ(debug->eye[1], 42.0f);
    EXPECT_FLOAT_EQ(debug->target[2], -7.0f);
}

class BtlCameraTest : public ::testing::Test {
protected:
    GameModeBattle battle;
    BtlCamera& camera() { return *battle.getBtlCamera(); }
};

TEST_F(BtlCameraTest, BattleControllersAreGivenTheBattleOnEverySwitch) {
    auto* follow = static_cast<CameraCBtlFollow*>(camera().changeCameraC(CameraCMgr::kBtlFollow));
    EXPECT_EQ(follow->battle, &battle);
    EXPECT_EQ(follow->charaMgr, battle.getCharaMgr());
    EXPECT_EQ(follow->bossChara, nullptr);  // no boss in this battle
    EXPECT_EQ(follow->setupCount, 1);
    EXPECT_FALSE(follow->fixed);

    auto* free = static_cast<CameraCBtlFree*>(camera().changeCameraC(CameraCMgr::kBtlFree));
    EXPECT_TRUE(free->followFlag);
    EXPECT_FLOAT_EQ(free->eye[1], 180.0f);
    EXPECT_FLOAT_EQ(free->eye[2], -600.0f);
    EXPECT_FLOAT_EQ(free->target[1], 130.0f);
    EXPECT_FLOAT_EQ(free->directionRate, 0.0f);

    battle.changeField(0, 0);
    auto* preset = static_cast<CameraCPreset*>(camera().changeCameraC(CameraCMgr::kPreset));
    EXPECT_EQ(preset->charaMgr, battle.getCharaMgr());
    EXPECT_EQ(preset->field, battle.getBtlField());
    EXPECT_EQ(preset->boss, battle.getBoss());
}

TEST_F(BtlCameraTest, CommandInputReadsTheBusyStateOfTheActiveController) {
    // No controller: nothing makes command input wait.
    EXPECT_EQ(BtlActionServices::get().getCameraBusyState().type, -1);
    CameraC* manual = camera().changeCameraC(CameraCMgr::kManual);
    BtlCameraBusyState state = BtlActionServices::get().getCameraBusyState();
    EXPECT_EQ(state.type, 1);
    EXPECT_EQ(state.sub[0], BtlCameraBusyState::SUB_IDLE);
    EXPECT_FALSE(isBtlCameraBusy(state, kBtlCameraTypeManual));
    manual->getBusyPart(1)->busy = true;
    state = BtlActionServices::get().getCameraBusyState();
    EXPECT_EQ(state.sub[1], BtlCameraBusyState::SUB_BUSY);
    EXPECT_TRUE(isBtlCameraBusy(state, kBtlCameraTypeManual));
    EXPECT_FALSE(isBtlCameraBusy(state, kBtlCameraTypeBtlFollow));
    manual->setBusyPart(1, false);
    EXPECT_EQ(BtlActionServices::get().getCameraBusyState().sub[1], BtlCameraBusyState::SUB_ABSENT);

    camera().pushCommand();
    BtlActionServices::get().clearCameraQueue();
    EXPECT_EQ(camera().getQueuedCommands(), 0);
}

TEST_F(BtlCameraTest, TheCameraManagerResetsAndReachesTheBattleControllers) {
    BtlCameraMgr& mgr = *battle.getCameraMgr();
    EXPECT_EQ(mgr.resetCamera(), -1);

    camera().changeCameraC(CameraCMgr::kBtlFree);
    camera().pushCommand();
    EXPECT_EQ(mgr.resetCamera(), 8);
    EXPECT_EQ(camera().getQueuedCommands(), 0);
    EXPECT_NE(mgr.getBtlFreeCameraC(), nullptr);
    EXPECT_EQ(mgr.getBtlFollowCameraC(), nullptr);

    camera().changeCameraC(CameraCMgr::kBtlFollow);
    CameraCBtlFollow* follow = mgr.getBtlFollowCameraC();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(mgr.getBtlFreeCameraC(), nullptr);
    follow->followFlag[1] = true;
    mgr.setFollowFlag(true);
    EXPECT_EQ(mgr.resetCamera(), 7);
    EXPECT_TRUE(follow->followFlag[0]);
    EXPECT_FALSE(follow->followFlag[1]);

    camera().setFov(1.2f);
    camera().pushCommand();
    battle.setTimeStopCamera();
    EXPECT_FLOAT_EQ(camera().getFov(), 0.7853982f);
    EXPECT_EQ(camera().getQueuedCommands(), 0);
}

}  // namespace
