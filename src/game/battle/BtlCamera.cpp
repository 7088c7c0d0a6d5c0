#include "game/battle/BtlCamera.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlBoss.h"
#include "game/camera/CameraCBattle.h"

BtlCamera::~BtlCamera() = default;

BtlChara* BtlCamera::bossChara() const {
    const BtlBoss* boss = battle_ ? battle_->getBoss() : nullptr;
    return boss ? boss->getBossChara() : nullptr;
}

CameraC* BtlCamera::changeCameraC(std::int32_t type) {
    CameraC* c = Camera::changeCameraC(type);
    if (!c) return c;
    BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr;
    switch (type) {
        case CameraCMgr::kPreset: {
            auto* preset = static_cast<CameraCPreset*>(c);
            preset->charaMgr = charas;
            preset->field = battle_ ? battle_->getBtlField() : nullptr;
            preset->boss = battle_ ? battle_->getBoss() : nullptr;
            break;
        }
        case CameraCMgr::kBtlFollow: {
            auto* follow = static_cast<CameraCBtlFollow*>(c);
            follow->battle = battle_;
            follow->charaMgr = charas;
            follow->bossChara = bossChara();
            follow->setup(true);
            break;
        }
        case CameraCMgr::kBtlFree: {
            auto* free = static_cast<CameraCBtlFree*>(c);
            free->battle = battle_;
            free->charaMgr = charas;
            free->bossChara = bossChara();
            free->followFlag = true;
            free->reset();
            free->resetDirection(0.0f);
            break;
        }
        default:
            break;
    }
    return c;
}

BtlCameraBusyState BtlCamera::getBusyState() const {
    BtlCameraBusyState state;
    const CameraC* c = getCameraC();
    if (!c) return state;
    state.type = c->getType();
    for (int i = 0; i < 2; ++i) {
        const CameraC::BusyPart* part = c->getBusyPart(i);
        state.sub[i] = !part ? BtlCameraBusyState::SUB_ABSENT
                             : (part->busy ? BtlCameraBusyState::SUB_BUSY : BtlCameraBusyState::SUB_IDLE);
    }
    return state;
}
