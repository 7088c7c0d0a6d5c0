#include "game/battle/BtlCharaFacialMgr.h"

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kFacialMgrSource = "BtlCharaFacialMgr";
constexpr std::int32_t kFacialPinchMember = 2;

}  // namespace

void BtlCharaFacialMgr::update(float dt) {
    if (timer <= 0.0f) return;
    timer -= dt;
    if (timer > 0.0f) return;
    timer = -1.0f;
    if (facialState == STATE_DAMAGE) setDamageDelay();
}

bool BtlCharaFacialMgr::setFacial(std::int32_t state) {
    if (!chara || chara->getBtlCharaType() != 0) return false;
    if (state < STATE_DEFAULT || state > STATE_DAMAGE || state == facialState) return false;
    if (state == STATE_DAMAGE) {
        // A performance or a walk keeps its own face.
        EventExecBtlChara* exec = chara->getEventExec();
        if (exec && !exec->getQueue().isEmpty()) return true;
        const BtlCharaFieldPointMove* move = chara->getFieldPointMove();
        if (move && move->isMoving()) return false;
    }
    bool set = false;
    switch (state) {
        case STATE_DEFAULT:
        case STATE_DEFAULT_HELD:
            set = setDefault();
            break;
        case STATE_PINCH:
            set = setPinch();
            break;
        case STATE_DOWN:
            set = setDown();
            break;
        default:
            set = setDamage();
            break;
    }
    if (set) facialState = state;
    return set;
}

bool BtlCharaFacialMgr::setFacialByMotion(std::int32_t motion) {
    switch (motion) {
        case 1011:
        case 1021:
            return setFacial(STATE_PINCH);
        case 1031:
            return setFacial(STATE_DOWN);
        case 1091:
            return setFacial(STATE_DEFAULT_HELD);
        default:
            return setFacial(STATE_DEFAULT);
    }
}

bool BtlCharaFacialMgr::setDefault() {
    static constexpr std::int32_t kMotion[3] = {5, 10, 1};
    static constexpr float kBlend[3] = {-1.0f, -1.0f, -1.0f};
    return apply("BtlCharaFacialMgr::setDefault", -1.0f, kMotion, kBlend, true);
}

bool BtlCharaFacialMgr::setPinch() {
    const std::int32_t motion[3] = {chara && chara->getCharaIndex() == kFacialPinchMember ? 26 : 22, 10, 1};
    static constexpr float kBlend[3] = {33.333332f, 33.333332f, -1.0f};
    return apply("BtlCharaFacialMgr::setPinch", -1.0f, motion, kBlend, false);
}

bool BtlCharaFacialMgr::setDown() {
    static constexpr std::int32_t kMotion[3] = {23, 10, 1};
    static constexpr float kBlend[3] = {50.0f, 50.0f, -1.0f};
    return apply("BtlCharaFacialMgr::setDown", -1.0f, kMotion, kBlend, false);
}

bool BtlCharaFacialMgr::setDamage() {
    static constexpr std::int32_t kMotion[3] = {23, 10, 1};
    static constexpr float kBlend[3] = {8.333333f, 8.333333f, 8.333333f};
    return apply("BtlCharaFacialMgr::setDamage", kDamageHoldTime, kMotion, kBlend, false);
}

bool BtlCharaFacialMgr::setDamageDelay() {
    static constexpr std::int32_t kMotion[3] = {5, 10, 1};
    static constexpr float kBlend[3] = {50.0f, 50.0f, 50.0f};
    return apply("BtlCharaFacialMgr::setDamageDelay", -1.0f, kMotion, kBlend, false);
}

bool BtlCharaFacialMgr::apply(const char* function, float holdTime, const std::int32_t motion[3],
                              const float blend[3], bool loop) {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model) {
        gamediag::assertion(kFacialMgrSource, 0, function);
        return false;
    }
    timer = holdTime < -1.0f ? -1.0f : holdTime;
    for (std::int32_t layer = 0; layer < 3; ++layer)
        model->setPartsMotion(layer, motion[layer], true, blend[layer] == -1.0f ? kDefaultBlend : blend[layer]);
    for (std::int32_t layer = 0; layer < 3; ++layer) model->setPartsMotionLoop(layer, loop);
    return true;
}
