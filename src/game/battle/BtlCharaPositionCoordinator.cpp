#include "game/battle/BtlCharaPositionCoordinator.h"

#include <cmath>
#include <vector>

#include "engine/math/Vector.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaServices.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr std::int32_t kGroupFighters = 20;
// The impact of a hit: three sounds and a short effect at the body point.
constexpr std::int32_t kCoordinatorImpactPoint = 2;
constexpr std::int32_t kCoordinatorImpactSounds[] = {121, 138, 43};
constexpr std::int32_t kCoordinatorImpactEffect = 3171;
constexpr float kCoordinatorImpactLifetime = 0.2f;
constexpr const char* kSource = "Src\\BtlCharaPositionCoordinator";

bool anyNaN(const Vector4& v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w);
}

}  // namespace

void BtlCharaPositionCoordinator::integrate(GameModeBattle*, BtlChara* chara, const Vector4& from,
                                            Vector4& to, bool walking) {
    if (!chara || chara->getBtlCharaType() != 0 || walking) return;
    if (const BtlCharaFieldPointMove* move = chara->getFieldPointMove(); move && move->isMoving()) return;
    const float mx = to.x - from.x, my = to.y - from.y, mz = to.z - from.z;
    if (std::sqrt(mx * mx + my * my + mz * mz) == 0.0f) return;

    std::vector<BtlChara*> others;
    BtlCharaServices::get().collectCharaList(kGroupFighters, btl::MASK_ALIVE, others);
    for (BtlChara* c : others) {
        if (!c || c == chara || !c->getChara()) continue;
        const float r = chara->getModelScale() + c->getModelScale();
        const Vector3& wp = c->getChara()->getWorldPosition();
        const Vector4 p{wp.x, to.y, wp.z, 0.0f};
        const float d2 = (to.x - p.x) * (to.x - p.x) + (to.z - p.z) * (to.z - p.z);
        if (std::isnan(d2)) {
            gamediag::assertion(kSource, __LINE__, "BtlCharaPositionCoordinator::integrate");
            continue;
        }
        if (d2 >= r * r) continue;
        Vector4 n{from.x - p.x, to.y - p.y, from.z - p.z, 0.0f};
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = Vector4{n.x / len, n.y / len, n.z / len, 0.0f};
        if (std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z)) continue;
        to = Vector4{p.x + n.x * r, p.y + n.y * r, p.z + n.z * r, p.w + n.w * r};
        if (anyNaN(to)) gamediag::assertion(kSource, __LINE__, "BtlCharaPositionCoordinator::integrate");
    }
}

// ============================================================ motions

void BtlCharaPositionCoordinator::playOne(std::int32_t motion, float blend) {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model) return;
    model->clearMotionQueue();
    model->setMotionBlend(motion, 0, blend);
    model->setLoop(true);
}

void BtlCharaPositionCoordinator::playMoveMotion() {
    if (chara) playOne(chara->isParty() ? 1041 : 21, kMotionBlend);
}

void BtlCharaPositionCoordinator::playIdleMotion() {
    if (chara) playOne(chara->getIdleMotion(), kMotionBlend);
}

void BtlCharaPositionCoordinator::playMoveMotionB() {
    if (chara) playOne(chara->isParty() ? 1041 : 11, kMotionBlend);
}

void BtlCharaPositionCoordinator::playPinchMotion() { playOne(1011, kMotionBlend); }

void BtlCharaPositionCoordinator::playStandMotion() {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model) return;
    model->clearMotionQueue();
    if (chara->isParty())
        model->setMotionBlend(1010, 0, 0.0f);
    else if (chara->isMonster())
        model->setMotionBlend(1020, 0, 0.0f);
    else
        return;
    model->setLoop(false);
    model->motionTime = -0.016666668f;
    model->motionEnded = false;
}

void BtlCharaPositionCoordinator::playMotion1092ThenIdle() {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model || !chara->isParty()) return;
    model->clearMotionQueue();
    model->setLoop(true);
    model->addMotion(1092, 0, 0.0f);
    model->setFrameRange(0.33333334f, -0.016666668f);
    model->setMotionSpeed(2.0f);
    model->addMotion(chara->getIdleMotion(), 0, kMotionBlend);
}

void BtlCharaPositionCoordinator::playMotion1090Then1091() {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model || !chara->isParty()) return;
    model->clearMotionQueue();
    model->setLoop(true);
    model->addMotion(1090, 0, 0.0f);
    model->setMotionSpeed(1.4f);
    model->addMotion(1091, 0, kMotionBlend);
}

void BtlCharaPositionCoordinator::playImpact() {
    Chara* model = chara ? chara->getChara() : nullptr;
    if (!model) return;
    const Vector4 at = model->getPosOffset(kCoordinatorImpactPoint);
    const float pos[3] = {at.x, at.y, at.z};
    const float rot[3] = {0.0f, 0.0f, 0.0f};
    BtlActionServices& services = BtlActionServices::get();
    for (std::int32_t se : kCoordinatorImpactSounds) services.playSEAt(se, pos, 1.0f);
    services.playEffectTimed(kCoordinatorImpactEffect, kCoordinatorImpactLifetime, pos, rot, 1.0f);
}
