#include "game/battle/BtlCameraBusy.h"

bool isBtlCameraBusy(const BtlCameraBusyState& state, std::int32_t waitType) {
    if (state.type != waitType) return false;
    if (waitType != kBtlCameraTypeManual && waitType != kBtlCameraTypeBtlFollow) return false;
    return state.sub[0] == BtlCameraBusyState::SUB_BUSY || state.sub[1] == BtlCameraBusyState::SUB_BUSY;
}
