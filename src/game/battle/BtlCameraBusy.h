// The active controller of the battle camera as command input waits on it:
// the controller's type and the busy flags of the two sub-objects it holds.
// The battle's camera reports this through the action services; command
// input waits while the controller it waits on is still performing.
#pragma once

#include <cstdint>

struct BtlCameraBusyState {
    // Busy flag of one sub-object.
    enum Sub : std::int8_t { SUB_ABSENT = -1, SUB_IDLE = 0, SUB_BUSY = 1 };

    // The active controller's type; -1 when there is no active controller.
    std::int32_t type = -1;
    Sub sub[2] = {SUB_ABSENT, SUB_ABSENT};
};

// Controller types command input waits on: the turn start and item-rush start
// wait on the manual camera, the command end and item-rush end on the
// battle follow camera.
constexpr std::int32_t kBtlCameraTypeManual = 1;
constexpr std::int32_t kBtlCameraTypeBtlFollow = 7;

// True while the active controller is of `waitType` and either of its
// sub-objects is busy. An absent sub-object counts as idle; a controller of
// another type (or none) never makes command input wait.
bool isBtlCameraBusy(const BtlCameraBusyState& state, std::int32_t waitType);
