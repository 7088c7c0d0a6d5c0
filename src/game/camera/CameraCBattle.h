// The camera controllers the battle links to itself: the preset camera
// (told the battle's characters, field and boss), the battle follow camera
// and the free battle camera.
#pragma once

#include "game/camera/Camera.h"

class BtlBoss;
class BtlChara;
class BtlCharaMgr;
class BtlField;
class GameModeBattle;

class CameraCPreset : public CameraC {
public:
    CameraCPreset() : CameraC(CameraCMgr::kPreset) {}

    BtlCharaMgr* charaMgr = nullptr;
    BtlField* field = nullptr;
    BtlBoss* boss = nullptr;
};

class CameraCBtlFollow : public CameraC {
public:
    CameraCBtlFollow();

    // Turns toward the followed character; a boss row that fixes the camera
    // gives the eye and target instead.
    void setup(bool flag);
    // Follows the controlled character when it differs from the followed
    // one: forced, or when the followed one is gone.
    void switchFollowTarget(bool forced, bool flag);

    GameModeBattle* battle = nullptr;
    BtlCharaMgr* charaMgr = nullptr;
    BtlChara* bossChara = nullptr;
    BtlChara* followed = nullptr;
    bool followFlag[2] = {false, false};
    bool fixed = false;
    std::int32_t setupCount = 0;
};

class CameraCBtlFree : public CameraC {
public:
    static constexpr float kDefaultEye[3] = {0.0f, 180.0f, -600.0f};
    static constexpr float kDefaultTarget[3] = {0.0f, 130.0f, 0.0f};

    CameraCBtlFree() : CameraC(CameraCMgr::kBtlFree) {}

    // Back to the default eye and target.
    void reset();
    // Turns to the side opposite the followed character's facing; the rate
    // is at least 0.
    void resetDirection(float rate);

    GameModeBattle* battle = nullptr;
    BtlCharaMgr* charaMgr = nullptr;
    BtlChara* bossChara = nullptr;
    bool followFlag = false;
    float directionRate = -1.0f;
};
