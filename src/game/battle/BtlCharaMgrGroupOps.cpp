// Group operations on the characters' models: colour, scale, motions, the
// depth fade along the battle camera, busy tests, and the group kill.
#include <vector>

#include "engine/math/Vector.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/chara/Chara.h"

namespace {

constexpr std::uint32_t kMaskAliveOnField = 0x401;
constexpr float kIdleBlend = 0.3f;
constexpr float kDepthFadeTime = 0.2f;

template <class Op>
void forGroup(const BtlCharaMgr& mgr, std::int32_t kind, std::uint32_t mask, Op op) {
    std::vector<BtlChara*> group;
    mgr.collectCharaList(group, kind, mask);
    for (BtlChara* c : group) op(*c);
}

void modelPosition(const Chara& model, float out[3]) {
    const Vector3& p = model.getWorldPosition();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

}  // namespace

void BtlCharaMgr::animateAfter(float dt) {
    const std::vector<BtlChara*> all = registry_;
    for (BtlChara* c : all) c->regenReserve(dt);
}

void BtlCharaMgr::killGroup(std::int32_t kind) {
    forGroup(*this, kind, kMaskAliveOnField, [](BtlChara& c) {
        c.clearHp();
        c.setFlag(btl::STATE_ALIVE, false);
        c.onDead(false);
    });
}

void BtlCharaMgr::refreshMotionGroup(std::int32_t kind) {
    forGroup(*this, kind, btl::MASK_ALIVE, [this](BtlChara& c) {
        if (!isRemoveRequested(&c)) c.playIdleFace();
    });
}

void BtlCharaMgr::playMotionGroup(std::int32_t motionId, float blend, std::int32_t kind) {
    forGroup(*this, kind, 0, [&](BtlChara& c) {
        if (Chara* model = c.getChara()) model->setMotionBlend(motionId, -1, blend);
    });
}

void BtlCharaMgr::resetMotionGroup(std::int32_t kind) {
    forGroup(*this, kind, 0, [](BtlChara& c) {
        Chara* model = c.getChara();
        if (!model) return;
        model->clearMotionQueue();
        model->setMotionBlend(c.getIdleMotion(), -1, kIdleBlend);
    });
}

void BtlCharaMgr::restoreModelPosGroup(std::int32_t kind) {
    forGroup(*this, kind, btl::MASK_ALIVE, [](BtlChara& c) { c.setPos(0, c.getHomePos(), false); });
}

void BtlCharaMgr::storeModelPosGroup(std::int32_t kind) {
    forGroup(*this, kind, btl::MASK_ALIVE, [](BtlChara& c) {
        if (!c.getChara()) return;
        float p[3];
        modelPosition(*c.getChara(), p);
        c.setHomePos(p);
    });
}

void BtlCharaMgr::setColorGroup(const float color[4], std::int32_t kind) {
    forGroup(*this, kind, 0, [color](BtlChara& c) {
        if (Chara* model = c.getChara()) model->setColor(color[0], color[1], color[2], color[3], 0.0f, 0);
    });
}

void BtlCharaMgr::fadeColorGroup(const float color[4], float time, std::int32_t mode, std::int32_t kind) {
    forGroup(*this, kind, 0, [&](BtlChara& c) {
        Chara* model = c.getChara();
        if (!model) return;
        // Members whose colour fade is off take the colour at once.
        const float t = c.getFlag(btl::STATE_UPDATED) ? time : 0.0f;
        model->setColor(color[0], color[1], color[2], color[3], t, mode);
    });
}

void BtlCharaMgr::setScaleCurveGroup(const float scale[3], float time, std::int32_t mode, std::int32_t kind) {
    forGroup(*this, kind, 0, [&](BtlChara& c) {
        if (Chara* model = c.getChara()) model->setScaleCurve(Vector4{scale[0], scale[1], scale[2], 0.0f}, time, mode);
    });
}

void BtlCharaMgr::fadeByCameraGroup(const BtlChara* reference, std::int32_t kind) {
    if (!owner_ || !reference || !reference->getChara()) return;
    float p[3];
    modelPosition(*reference->getChara(), p);
    const float referenceDepth = owner_->getViewDepth(p);
    forGroup(*this, kind, btl::MASK_ALIVE, [&](BtlChara& c) {
        Chara* model = c.getChara();
        if (!model) return;
        float q[3];
        modelPosition(*model, q);
        const bool behind = owner_->getViewDepth(q) > referenceDepth;
        if (behind && model->getAlpha() >= 1.0f)
            model->setColor(1.0f, 1.0f, 1.0f, 0.0f, kDepthFadeTime, 0);
        else if (!behind && model->getAlpha() <= 0.0f)
            model->setColor(1.0f, 1.0f, 1.0f, 1.0f, kDepthFadeTime, 0);
    });
}

bool BtlCharaMgr::isAnyModelBusy(std::int32_t kind) const {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, 0);
    for (const BtlChara* c : group) {
        const Chara* m = c->getChara();
        if (!m) continue;
        if (m->isColorCurveActive() || m->isScaleCurveActive() || m->isRotCurveActive() ||
            (m->move && m->move->isMoving()))
            return true;
    }
    return false;
}

bool BtlCharaMgr::isAnyMotionBusy(std::int32_t kind) const {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, 0);
    for (const BtlChara* c : group) {
        const Chara* m = c->getChara();
        if (m && (!m->isMotionFinish() || !m->motionQueue.empty())) return true;
    }
    return false;
}
