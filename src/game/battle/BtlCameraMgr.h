// The camera steps battle code repeats on the battle camera: emptying its
// command queue, reaching the battle follow and free controllers, and
// bringing the camera back in front of the controlled character.
#pragma once

#include <cstdint>

class CameraCBtlFollow;
class CameraCBtlFree;
class GameModeBattle;

class BtlCameraMgr {
public:
    explicit BtlCameraMgr(GameModeBattle* battle) : battle_(battle) {}
    virtual ~BtlCameraMgr();
    BtlCameraMgr(const BtlCameraMgr&) = delete;
    BtlCameraMgr& operator=(const BtlCameraMgr&) = delete;

    // Empties the command queue, clears the follow camera's second flag;
    // the active controller's type (-1 without one).
    std::int32_t resetCamera();
    CameraCBtlFollow* getBtlFollowCameraC() const;
    CameraCBtlFree* getBtlFreeCameraC() const;
    // The camera character's actions were cancelled with the time stop.
    void startTimeStopCamera();
    // ... and without it.
    void returnCameraFront(bool reset);
    // The player took control of another character.
    void followControlledChara();
    void setFollowFlag(bool flag);

private:
    GameModeBattle* battle_;
};
