// The battle's game camera: on every switch to a battle camera controller
// (preset, battle follow, battle free) it hands the controller the battle's
// characters, field and boss. Command input reads its busy state.
#pragma once

#include "game/battle/BtlCameraBusy.h"
#include "game/camera/Camera.h"

class BtlChara;
class GameModeBattle;

class BtlCamera : public Camera {
public:
    explicit BtlCamera(GameModeBattle* battle) : battle_(battle) {}
    ~BtlCamera() override;

    CameraC* changeCameraC(std::int32_t type) override;
    // The active controller's type and its two parts' busy flags.
    BtlCameraBusyState getBusyState() const;
    GameModeBattle* getBattle() const { return battle_; }

private:
    BtlChara* bossChara() const;

    GameModeBattle* battle_;
};
