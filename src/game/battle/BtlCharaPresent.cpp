// What presents a battle character: its place and facing, visibility, idle
// motion, the status effect displays above it, the resets that bring it back
// to idle, and its link lists.
#include <algorithm>

#include "engine/math/Vector.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFacialMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"

using btlshared::services;

namespace {

// Status kinds 0..6 shown in display slots 6, 7, 9, 12, 13, 14, 15.
constexpr std::int32_t kStatusDisplaySlots[7] = {6, 7, 9, 12, 13, 14, 15};

}  // namespace

void BtlChara::setPos(std::int32_t index, const float position[3], bool placement) {
    if (!chara || index != 0) return;
    float p[3] = {position[0], position[1], position[2]};
    if (placement) services().coordinatePosition(this, p);
    chara->setWorldPosition(Vector3{p[0], p[1], p[2]});
}

void BtlChara::setHomePos(const float position[3]) { std::copy(position, position + 3, homePos); }

void BtlChara::placeOnStand() {
    setPos(0, homePos, true);
    if (chara) chara->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
}

void BtlChara::stopEventCommands() {
    for (EventExecBtlChara* exec : eventExec)
        if (exec) exec->ownQueue().clear();
}

bool BtlChara::placeAtFieldPoint() {
    if (!isFighter()) return false;
    const std::int32_t point = services().getCharaFieldPoint(this);
    float p[3] = {0, 0, 0};
    if (point < 0 || point > 18 || !services().getFieldPointPos(point, p)) return false;
    setPos(0, p, false);
    setHomePos(p);
    return true;
}

void BtlChara::setDefaultRotation(const float rotation[3]) {
    std::copy(rotation, rotation + 3, defaultRotation);
}

void BtlChara::applyDefaultRot() { setRot(0, defaultRotation); }

void BtlChara::turnToDefault(float time, std::int32_t mode) {
    if (chara)
        chara->setRotCurve(Vector4{defaultRotation[0], defaultRotation[1], defaultRotation[2], 0.0f}, time,
                           mode);
}

void BtlChara::setRot(std::int32_t index, const float rotation[3]) {
    if (!chara || index != 0) return;
    chara->setRotation(Vector4{rotation[0], rotation[1], rotation[2], 0.0f});
}

void BtlChara::setDisp(bool show) {
    if (chara) chara->setVisible(show, 0);
}

void BtlChara::playIdleMotion(bool blend) {
    playIdleFace();
    if (!chara) return;
    chara->clearMotionQueue();
    chara->setMotionBlend(getIdleMotion(), -1, blend ? 0.3f : 0.0f);
}

// A face state (0..4) or an idle motion number (1000 and above) goes to
// the facial controller; the battle hears of it too.
void BtlChara::presentFace(std::int32_t face) {
    if (facial) {
        if (face >= 1000)
            facial->setFacialByMotion(face);
        else
            facial->setFacial(face);
    }
    services().setFace(this, face);
}

void BtlChara::playIdleFace() { presentFace(getIdleMotion()); }

void BtlChara::updateAfterHit() {
    if (getBtlCharaType() == 0)
        services().refreshPartyPanel(partySlot);
    else if (getBtlCharaType() == 1)
        services().refreshMonsterHud(this);
}

void BtlChara::updateBreakState() {
    updateStatusDisplays();
    updateAfterHit();
}

void BtlChara::onPinchEnd() {
    // The idle motion of a party member depends on the pinch.
    playIdleMotion(true);
    updateAfterHit();
}

void BtlChara::playHitFace() {
    presentFace(FACE_HIT);
    if (state[btl::STATE_GUARD] && !state[btl::STATE_GUARD_WINDOW]) services().playSE(79);
}

void BtlChara::playDamageFace() { presentFace(FACE_DAMAGE); }

void BtlChara::playGuardFace() {
    if (getBtlCharaType() != 0) return;
    presentFace(FACE_GUARD);
    services().playSE(78);
}

void BtlChara::playDownFace() { presentFace(FACE_GUARD); }

void BtlChara::playRecoverFace() {
    if (getBtlCharaType() == 0 && isAlive()) playIdleFace();
}

void BtlChara::playLeaveMotion() { playIdleFace(); }

void BtlChara::playPartyPose() {
    if (getBtlCharaType() != 0 || !chara) return;
    chara->clearMotionQueue();
    chara->setMotionBlend(1072, -1, 0.3f);
}

void BtlChara::playSpecialWait() {
    if (!isMonster() || !chara || !isActionSpecial()) return;
    chara->clearMotionQueue();
    const bool fixedLevel = isBoss() && services().getCommandMode() != 2;
    chara->setMotionBlend(fixedLevel ? 1071 : 1051, -1, 0.0f);
}

void BtlChara::setStatusDisplayHandle(std::int32_t slot, std::uint32_t handle) {
    if (slot >= 0 && slot < 18) residentEffects[slot] = handle;
}

void BtlChara::updateStatusDisplays() {
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        const std::int32_t slot = kStatusDisplaySlots[kind];
        if (residentEffects[slot] == 0xFFFFFFFFu) continue;
        residentPlayed[slot] = hasStatus(kind) ? 1 : 0;
    }
}

void BtlChara::enableStatusDisplays(bool on) { effectsShown = on ? 1 : 0; }

void BtlChara::reset(bool withColour) {
    for (std::int32_t f :
         {btl::STATE_HUD_WAIT, btl::STATE_HUD_MESSAGE, btl::STATE_GUARD, btl::STATE_GUARD_WINDOW,
          btl::STATE_GUARD_STARTED, btl::STATE_BREAK_MARK, btl::STATE_BREAK_DOWN_MARK})
        state[f] = 0;
    frameFlag = 0;
    if (actionMgr) actionMgr->reset();
    if (actionList) actionList->clear();
    if (chara) {
        chara->setMotionSpeed(1.0f);
        if (withColour && chara->getAlpha() != 1.0f) {
            chara->setColor(1.0f, 1.0f, 1.0f, chara->getAlpha(), 0.0f, 0);
            chara->setColor(1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0);
        }
    }
    applyDefaultRot();
    setPos(0, homePos, false);
    playIdleMotion(false);
    clearLinks();
    if (skillNodeEffOn) clearEffectSlots();
}

void BtlChara::stopAction(bool withControl) {
    (void)withControl;  // the commanded character's control returns through the command manager
    clearActions();
    state[btl::STATE_GUARD] = 0;
    state[btl::STATE_GUARD_WINDOW] = 0;
    clearBattleEffectHandles();
    for (BtlChara* child : children)
        if (child) child->clearBattleEffectHandles();
    reset(true);
}

void BtlChara::stopActionWithSe() {
    services().playSE(988);
    stopAction(true);
}

void BtlChara::clearHitFlags() {
    hitValue = 0.0f;
    state[btl::STATE_HIT] = 0;
}

void BtlChara::clearLinks() {
    effectLinks.clear();
    effectOwners.clear();
    actionCharas.clear();
    state[btl::STATE_BREAK_MARK] = 0;
}

std::uint32_t BtlChara::findKeyedValue(std::uint64_t key) const {
    const auto it = usedCounts.find(key);
    return it == usedCounts.end() ? 0u : static_cast<std::uint32_t>(it->second);
}

void BtlChara::playStatusSe(std::int32_t statusKind) {
    const std::int32_t se = BtlStatus::getStatusSe(statusKind);
    if (se <= 20001) services().playSE(se);
}

void BtlChara::collectLinkedValues(const void* c, std::vector<std::int32_t>& out) const {
    if (!c) return;
    for (const auto& link : effectLinks)
        if (link.first == c) out.push_back(link.second);
}

void BtlChara::copyHitHistory(std::vector<BtlChara*>& out) const {
    if (&out == &actionCharas) return;
    out.clear();
    out = actionCharas;
}

bool BtlChara::hasLink(const void* c, std::uint8_t flag) const {
    if (!c) return false;
    return std::any_of(effectOwners.begin(), effectOwners.end(),
                       [&](const auto& o) { return o.first == c && o.second == flag; });
}

void BtlChara::retargetQueuedAction(BtlChara* a, BtlChara* b, BtlChara* c) {
    BtlCharaAction* action = getActionList().front();
    if (!action) return;
    const std::int32_t own = isParty() ? 0 : 1;
    std::int32_t wanted = -1;
    switch (action->kind) {
        case 0:
            wanted = 1 - own;
            break;
        case 1:
        case 3:
        case 4:
            wanted = own;
            break;
        default:
            break;
    }
    BtlChara* chosen = nullptr;
    if (action->kind == 2) {
        chosen = this;
    } else if (wanted >= 0) {
        for (BtlChara* candidate : {c, b, a})
            if (candidate && candidate->getBtlCharaType() == wanted) {
                chosen = candidate;
                break;
            }
    }
    if (!chosen) {
        chooseQueuedTarget();
        chosen = services().getBC(action->targetId);
    }
    if (chosen) action->targetId = chosen->getBtlId();
    action->targetArea = -1;
}

void BtlChara::chooseQueuedTarget() {
    BtlCharaAction* action = getActionList().front();
    BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr;
    if (!action || !targets) return;
    std::int32_t targetClass = 0;
    std::int32_t reviveKind = 0;
    action->getTargetType(&targetClass, &reviveKind);
    std::vector<BtlChara*> candidates;
    targets->getTargetCharaList(candidates, this, targetClass, reviveKind);
    if (candidates.empty()) return;
    action->targetId = candidates.front()->getBtlId();
    action->targetArea = -1;
}

void BtlChara::setQueuedValue(std::int32_t value) {
    if (BtlCharaAction* action = getActionList().front()) action->value = value;
}

void BtlChara::setQueuedTarget(std::int32_t targetId, std::int32_t alternative) {
    if (BtlCharaAction* action = getActionList().front()) {
        action->targetId = targetId;
        action->targetArea = alternative;
    }
}

void BtlChara::forgetChara(const BtlChara* gone) {
    if (!gone || gone == this) return;
    if (currentTarget == gone) currentTarget = nullptr;
    if (parent == gone) parent = nullptr;
    for (BtlChara*& child : children)
        if (child == gone) child = nullptr;
    std::erase_if(effectLinks, [gone](const auto& l) { return l.first == gone; });
    std::erase_if(effectOwners, [gone](const auto& o) { return o.first == gone; });
    std::erase_if(actionCharas, [gone](const BtlChara* c) { return c == gone; });
    std::erase_if(givenStatuses, [gone](const GivenStatus& g) { return g.receiver == gone; });
    std::erase_if(healRecords, [gone](const HealRecord& h) { return h.receiver == gone; });
    std::erase_if(damageData->targets, [gone](const BtlDamageTarget& t) { return t.chara == gone; });
    for (auto& group : skillNodeEff)
        for (SkillNodePair& pair : group) {
            if (pair.member == gone) pair.member = nullptr;
            if (pair.dummy == gone) pair.dummy = nullptr;
        }
    if (actionMgr) actionMgr->forgetChara(gone);
}
