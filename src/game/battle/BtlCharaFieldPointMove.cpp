#include "game/battle/BtlCharaFieldPointMove.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaPositionCoordinator.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kFieldPointMoveSource = "BtlCharaFieldPointMove";
constexpr std::int32_t kFieldMoveGroupParty = 6;
constexpr std::int32_t kFieldMoveGroupMonsters = 7;

void fieldPointMoveAssert(const char* function) { gamediag::assertion(kFieldPointMoveSource, 0, function); }

// The model position of a character; a marker without a model stands at
// its home position.
Vector4 fieldPointMovePos(const BtlChara* c) {
    if (c && c->getChara()) {
        const Vector3& p = c->getChara()->getWorldPosition();
        return Vector4{p.x, p.y, p.z, 0.0f};
    }
    const float* h = c ? c->getHomePos() : nullptr;
    return h ? Vector4{h[0], h[1], h[2], 0.0f} : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

float fieldPointMoveDistance(const Vector4& a, const Vector4& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ============================================================ base

BtlCharaFieldPointMove::BtlCharaFieldPointMove(GameModeBattle* battle, BtlChara* chara)
    : battle(battle), chara(chara) {}

BtlCharaMgr* BtlCharaFieldPointMove::charaMgr() const { return battle ? battle->getCharaMgr() : nullptr; }

std::int32_t BtlCharaFieldPointMove::pointOf(const BtlChara* c) const {
    return battle && c ? battle->findSquadPoint(c) : -1;
}

bool BtlCharaFieldPointMove::canMove() const {
    return chara && chara->isMatchStateMask(kCanMoveMask) && !chara->isActionPerforming() &&
           !chara->isGuardStance();
}

void BtlCharaFieldPointMove::setEnabled(bool flag) {
    const bool boss = battle && battle->getBoss() && battle->getBoss()->isBoss();
    const std::uint8_t value = flag && !boss ? 1 : 0;
    const bool changedToOff = enabled && !value;
    enabled = value;
    if (changedToOff) stopMove();
}

void BtlCharaFieldPointMove::clearModelMove() {
    if (chara && chara->getChara()) chara->getChara()->move.reset();
}

std::int32_t BtlCharaFieldPointMove::findNearestFreePoint(std::int32_t fromPoint,
                                                          std::uint32_t distance) const {
    BtlCharaMgr* mgr = charaMgr();
    if (!battle || !mgr) return -1;
    std::vector<std::int32_t> around;
    BtlFieldPointMgr::getPointsAtDistance(fromPoint, distance, around);
    const Vector4 self = fieldPointMovePos(chara);
    std::int32_t best = -1;
    float bestDistance = 0.0f;
    for (std::int32_t p : around) {
        if (battle->getSquad(p)) continue;
        const BtlChara* marker = mgr->getFieldPointBC(p);
        if (!marker) continue;
        const float d = fieldPointMoveDistance(fieldPointMovePos(marker), self);
        if (best < 0 || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void BtlCharaFieldPointMove::turnToward(const BtlChara* other) {
    if (!other || !chara || !chara->getChara()) return;
    const Vector4 from = fieldPointMovePos(chara);
    const Vector4 to = fieldPointMovePos(other);
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float yaw = dx == 0.0f && dz == 0.0f ? 0.0f : std::atan2(dx, dz);
    chara->getChara()->setRotCurve(Vector4{0.0f, yaw, 0.0f, 0.0f}, kTurnTime, 0);
}

void BtlCharaFieldPointMove::turnTowardPoint(std::int32_t point) {
    if (BtlCharaMgr* mgr = charaMgr()) turnToward(mgr->getFieldPointBC(point));
}

bool BtlCharaFieldPointMove::setNextMovePoint(std::int32_t point) {
    if (point < 0 || point > 18) {
        fieldPointMoveAssert("BtlCharaFieldPointMove::setNextMovePoint");
        return false;
    }
    const std::int32_t from = pointOf(chara);
    if (from < 0) {
        fieldPointMoveAssert("BtlCharaFieldPointMove::setNextMovePoint");
        return false;
    }
    BtlCharaMgr* mgr = charaMgr();
    const BtlChara* marker = mgr ? mgr->getFieldPointBC(point) : nullptr;
    if (!marker) return false;
    stopMove();
    BtlCharaPositionCoordinator(battle, chara).playMoveMotion();
    turnToward(marker);
    if (Chara* model = chara->getChara()) {
        auto walk = std::make_unique<Chara::MoveData>();
        walk->from = fieldPointMovePos(chara);
        walk->to = fieldPointMovePos(marker);
        walk->time = fieldPointMoveDistance(walk->from, walk->to) / kWalkSpeed;
        model->move = std::move(walk);
    }
    moving = 1;
    mgr->changeSquad(from, point);
    return true;
}

void BtlCharaFieldPointMove::update(float) {
    if (!enabled || !moving || !chara) return;
    const Chara* model = chara->getChara();
    if (model && model->move && model->move->isMoving()) return;
    turnToward(chara->getCurrentTarget());
    stopMove();
    BtlCharaPositionCoordinator(battle, chara).playIdleMotion();
}

template <class Choose>
std::int32_t BtlCharaFieldPointMove::retargetNearest(std::int32_t groupKind, const BtlChara* oldTarget,
                                                     Choose choose, BtlChara** chosen) const {
    *chosen = nullptr;
    BtlCharaMgr* mgr = charaMgr();
    if (!mgr) return -1;
    std::vector<BtlChara*> candidates;
    mgr->collectCharaList(candidates, groupKind, btl::MASK_ALIVE);
    const Vector4 self = fieldPointMovePos(chara);
    std::int32_t bestPoint = -1;
    float bestDistance = 0.0f;
    for (BtlChara* c : candidates) {
        if (c == oldTarget) continue;
        const std::int32_t at = pointOf(c);
        if (at < 0) continue;
        const std::int32_t p = choose(at);
        if (p < 0) continue;
        const BtlChara* marker = mgr->getFieldPointBC(p);
        const float d = fieldPointMoveDistance(fieldPointMovePos(marker), self);
        if (bestPoint < 0 || d < bestDistance) {
            bestPoint = p;
            bestDistance = d;
            *chosen = c;
        }
    }
    return bestPoint;
}

// ============================================================ monsters

BtlCharaFieldPointMoveMonster::BtlCharaFieldPointMoveMonster(GameModeBattle* battle, BtlChara* chara)
    : BtlCharaFieldPointMove(battle, chara) {
    if (!chara || chara->getBtlCharaType() != 1)
        fieldPointMoveAssert("BtlCharaFieldPointMoveMonster::BtlCharaFieldPointMoveMonster");
}

void BtlCharaFieldPointMoveMonster::stopMove() {
    moving = 0;
    moveRequested = 0;
    retargetRequested = 0;
    clearModelMove();
}

void BtlCharaFieldPointMoveMonster::updateAdjacency() {
    std::vector<BtlChara*> adjacent;
    const std::int32_t at = pointOf(chara);
    if (at >= 0 && battle) {
        std::vector<std::int32_t> around;
        BtlFieldPointMgr::getPointsAtDistance(at, 1, around);
        for (std::int32_t p : around)
            if (BtlChara* c = battle->getSquad(p); c && c->getBtlCharaType() == 0) adjacent.push_back(c);
    }
    if (adjacent.empty()) {
        if (nextToControlled && canMove()) retargetRequested = 1;
        nextToTarget = 0;
        nextToControlled = 0;
        return;
    }
    nextToTarget = 0;
    nextToControlled = 0;
    BtlCharaMgr* mgr = charaMgr();
    BtlChara* control = mgr ? mgr->getControlBC() : nullptr;
    for (BtlChara* c : adjacent) {
        if (!c->isMatchStateMask(btl::MASK_ALIVE)) continue;
        if (c == chara->getCurrentTarget()) nextToTarget = 1;
        if (c == control) nextToControlled = 1;
    }
}

void BtlCharaFieldPointMoveMonster::update(float dt) {
    if (enabled && chara) {
        updateAdjacency();
        BtlChara* target = chara->getCurrentTarget();
        const std::int32_t targetPoint = pointOf(target);
        if (!moving && target && targetPoint >= 0 && targetPoint != targetPointMemo) {
            turnTowardPoint(targetPoint);
            targetPointMemo = targetPoint;
        }
        if (moveRequested && canMove()) {
            execNextMove();
            moveRequested = 0;
        } else if (retargetRequested && canMove()) {
            retargetToControlled();
            retargetRequested = 0;
        } else if (shouldRestart()) {
            stopMove();
            execNextMove();
        }
    }
    BtlCharaFieldPointMove::update(dt);
}

std::int32_t BtlCharaFieldPointMoveMonster::getNextMovePoint() {
    BtlChara* target = chara ? chara->getCurrentTarget() : nullptr;
    if (!target || target->getBtlCharaType() != 0) return -1;
    const std::int32_t targetPoint = pointOf(target);
    if (targetPoint < 0) return -1;
    const std::int32_t p = findNearestFreePoint(targetPoint, 1);
    if (p >= 0) return p;
    // Every point next to the target is taken: the party character with
    // the nearest free point beside it becomes the target.
    BtlChara* chosen = nullptr;
    const std::int32_t point = retargetNearest(
        kFieldMoveGroupParty, target, [this](std::int32_t at) { return findNearestFreePoint(at, 1); },
        &chosen);
    if (chosen) chara->setActionTgtDirect(chosen, true);
    return point;
}

void BtlCharaFieldPointMoveMonster::execNextMove() {
    if (nextToTarget) return;
    const std::int32_t point = getNextMovePoint();
    if (point < 0 || !setNextMovePoint(point)) return;
    BtlChara* target = chara->getCurrentTarget();
    const std::int32_t targetPoint = pointOf(target);
    if (!target || targetPoint < 0) {
        fieldPointMoveAssert("BtlCharaFieldPointMoveMonster::execNextMove");
        return;
    }
    targetPointMemo = targetPoint;
}

void BtlCharaFieldPointMoveMonster::retargetToControlled() {
    BtlCharaMgr* mgr = charaMgr();
    BtlChara* control = mgr ? mgr->getControlBC() : nullptr;
    if (!control || !control->isMatchStateMask(btl::MASK_ALIVE)) return;
    chara->setActionTgtDirect(control, true);
    execNextMove();
}

// ============================================================ party

BtlCharaFieldPointMoveParty::BtlCharaFieldPointMoveParty(GameModeBattle* battle, BtlChara* chara)
    : BtlCharaFieldPointMove(battle, chara) {
    if (!chara || chara->getBtlCharaType() != 0)
        fieldPointMoveAssert("BtlCharaFieldPointMoveParty::BtlCharaFieldPointMoveParty");
}

void BtlCharaFieldPointMoveParty::stopMove() {
    moving = 0;
    clearModelMove();
}

void BtlCharaFieldPointMoveParty::update(float dt) {
    if (enabled && chara && isMoveChange()) {
        stopMove();
        execNextMove();
    }
    BtlCharaFieldPointMove::update(dt);
}

bool BtlCharaFieldPointMoveParty::isMoveChange() {
    if (!canMove()) return false;
    BtlChara* target = chara->getCurrentTarget();
    const std::int32_t targetPoint = pointOf(target);
    if (!target || targetPoint < 0) return false;
    if (target == lastTarget && targetPoint == lastTargetPoint) return false;
    const std::int32_t own = pointOf(chara);
    if (own < 0) return false;
    const std::uint32_t d = BtlFieldPointMgr::getPointDistance(own, targetPoint);
    if (d == 0) {
        fieldPointMoveAssert("BtlCharaFieldPointMoveParty::isMoveChange");
        return true;
    }
    bool good = false;
    switch (chara->getPartyRangeTag()) {
        case kRangeClose:
            good = d < 2;
            break;
        case kRangeLong:
            good = target == lastTarget ? d < 3 : d == 2;
            break;
        default:
            return true;
    }
    if (!good) return true;
    lastTarget = target;
    lastTargetPoint = targetPoint;
    if (!moving) turnToward(target);
    return false;
}

std::int32_t BtlCharaFieldPointMoveParty::findRangedPoint(std::int32_t targetPoint) const {
    const std::int32_t ranged = findNearestFreePoint(targetPoint, 2);
    return ranged >= 0 ? ranged : findNearestFreePoint(targetPoint, 1);
}

std::int32_t BtlCharaFieldPointMoveParty::pointForRange(std::int32_t rangeKind,
                                                        std::int32_t targetPoint) const {
    if (rangeKind == kRangeClose) return findNearestFreePoint(targetPoint, 1);
    if (rangeKind == kRangeLong) return findRangedPoint(targetPoint);
    return -1;
}

std::int32_t BtlCharaFieldPointMoveParty::calcNextMovePoint() {
    BtlChara* target = chara ? chara->getCurrentTarget() : nullptr;
    if (!target || target->getBtlCharaType() != 1) return -1;
    const std::int32_t targetPoint = pointOf(target);
    if (targetPoint < 0) return -1;
    const std::int32_t range = chara->getPartyRangeTag();
    if (range != kRangeClose && range != kRangeLong) {
        fieldPointMoveAssert("BtlCharaFieldPointMoveParty::calcNextMovePoint");
        return -1;
    }
    const std::int32_t p = pointForRange(range, targetPoint);
    return p >= 0 ? p : getMovePointWithChangeTarget(target);
}

std::int32_t BtlCharaFieldPointMoveParty::getMovePointWithChangeTarget(BtlChara* target) {
    const std::int32_t range = chara->getPartyRangeTag();
    if (range != kRangeClose && range != kRangeLong) return -1;
    BtlChara* chosen = nullptr;
    const std::int32_t point = retargetNearest(
        kFieldMoveGroupMonsters, target, [this, range](std::int32_t at) { return pointForRange(range, at); },
        &chosen);
    if (!chosen) {
        fieldPointMoveAssert("BtlCharaFieldPointMoveParty::getMovePointWithChangeTarget");
        return -1;
    }
    chara->setActionTgtDirect(chosen, true);
    return point;
}

void BtlCharaFieldPointMoveParty::execNextMove() {
    const std::int32_t point = calcNextMovePoint();
    if (point < 0 || !setNextMovePoint(point)) return;
    BtlChara* target = chara->getCurrentTarget();
    const std::int32_t targetPoint = pointOf(target);
    if (!target || targetPoint < 0) {
        fieldPointMoveAssert("BtlCharaFieldPointMoveParty::execNextMove");
        return;
    }
    lastTarget = target;
    lastTargetPoint = targetPoint;
}
