// Object references resolved through the running modes' answers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/chara/Chara.h"
#include "game/event/ObjAccessHelper.h"
#include "platform/DebugOutput.h"

namespace {

// Answers the character query for id 12 and the battle reference yaw.
class HolderMode : public GameModeBase {
public:
    explicit HolderMode(GameModeManager* m) : GameModeBase(m, 0) {
        chara.setWorldPosition(Vector3{10.0f, 0.0f, 20.0f});
        chara.setRotation(Vector4{0.1f, 1.0f, 0.2f, 0.0f});
    }
    bool eventMacroQuery(const EventCommand& c, EventMacroResult* r) override {
        if (c[0] == 0x76000002u && c.size() > 2 && c[2] == 12) {
            r->object = &chara;
            return true;
        }
        if (c[0] == 0x7600000Eu && c.size() > 1 && c[1] == 12) {
            r->object = &chara;
            return true;
        }
        if (c[0] == 0x76000008u) {
            r->real = battleYaw;
            return true;
        }
        return false;
    }
    Chara chara;
    float battleYaw = 0.0f;
};

class ObjAccess : public ::testing::Test {
protected:
    void SetUp() override {
        holder = new HolderMode(&modes);
        modes.stackCondPush(0, holder);
    }
    ObjectRegistry registry;
    platform::DebugCapture capture;
    GameModeManager modes;
    HolderMode* holder = nullptr;
};

TEST_F(ObjAccess, CharacterReferencesTurnTheirOffsetByTheBattleYaw) {
    const Vector4 offset{0, 0, 100, 0};
    Vector4 p = ObjAccessHelper::getPos(1, 12, 3, offset, nullptr);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.z, 120.0f);
    holder->battleYaw = 1.5707964f;
    float yaw = 0.0f;
    p = ObjAccessHelper::getPos(1, 12, 3, offset, &yaw);
    EXPECT_FLOAT_EQ(yaw, 1.5707964f);
    EXPECT_NEAR(std::fabs(p.x - 10.0f), 100.0f, 1e-3f);
    EXPECT_NEAR(p.z, 20.0f, 1e-3f);
    // Node points 14..29 are not turned.
    p = ObjAccessHelper::getPos(3, 12, 20, offset, nullptr);
    EXPECT_FLOAT_EQ(p.z, 120.0f);
    // No object: the offset alone.
    p = ObjAccessHelper::getPos(5, 99, 3, offset, nullptr);
    EXPECT_FLOAT_EQ(p.z, 100.0f);
}

TEST_F(ObjAccess, RotationsKeepOnlyTheYawUnlessFull) {
    const EventCommand c{0x73000001u, 1, 12, 0, 0, 0, 0, 8, 12, 0, 0, 0, 0};
    std::int32_t cursor = 1;
    Vector4 r = ObjAccessHelper::getEventRot(c, cursor, false);
    EXPECT_EQ(cursor, 7);
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 1.0f);
    EXPECT_FLOAT_EQ(r.z, 0.0f);
    r = ObjAccessHelper::getEventRot(c, cursor, false);
    EXPECT_FLOAT_EQ(r.x, 0.1f);
    EXPECT_FLOAT_EQ(r.z, 0.2f);
}

TEST_F(ObjAccess, ProgramPositionsClampReadsAndRefuseTheFourthWrite) {
    ObjAccessHelper::setProgramPosXYZ(2, 1, 2, 3);
    ObjAccessHelper::setProgramPosXYZ(0, 4, 5, 6);
    ObjAccessHelper::setProgramPosXYZ(3, 7, 8, 9);
    EXPECT_NE(capture.text().find("ObjAccessHelper::setProgramPosXYZ"), std::string::npos);
    EXPECT_FLOAT_EQ(ObjAccessHelper::getPos(6, 0, 7, nullptr).x, 0.0f);  // slot 3 stays clear
    EXPECT_FLOAT_EQ(ObjAccessHelper::getPos(6, 0, -1, nullptr).x, 4.0f);
    const EventCommand c{0x73000001u, 6, 0, 2, 100, 0, 0};
    std::int32_t cursor = 1;
    const Vector4 p = ObjAccessHelper::getEventPos(c, cursor);
    EXPECT_FLOAT_EQ(p.x, 101.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    ObjAccessHelper::setProgramPosXYZ(0, 0, 0, 0);
    ObjAccessHelper::setProgramPosXYZ(2, 0, 0, 0);
}

TEST(ObjAccessNoManager, FindersAnswerNothing) {
    platform::DebugCapture capture;
    EXPECT_EQ(ObjAccessHelper::findChara(1, 12), nullptr);
    EXPECT_FLOAT_EQ(ObjAccessHelper::getBtlCurRot(), 0.0f);
    EXPECT_NE(capture.text().find("getBtlCurRot no GameModeManager"), std::string::npos);
}

}  // namespace
