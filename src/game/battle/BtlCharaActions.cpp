// A battle character executing its actions: the action list, the execution
// of one action and the action manager's forwards.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "game/chara/EventExecChara.h"
#include "game/event/EventMacro.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/SkillXml.h"

using btlshared::services;

namespace {

constexpr std::int32_t kRefActorSlot = 10000;
constexpr std::int32_t kRefTargetSlot = 10001;
// Effects read after an action: action points gained, order-skill advance.
constexpr std::int32_t kActionPointEffect = 329;
constexpr std::int32_t kOrderAdvanceEffect = 385;
// The turn record positions of the two per-action hit counters.
constexpr std::int32_t kHitCounterRecords[2] = {6, 10};

}  // namespace

BtlCharaActionList& BtlChara::getActionList() {
    if (!actionList) {
        actionList = std::make_unique<BtlCharaActionList>();
        actionList->initialize(this);
    }
    return *actionList;
}

void BtlChara::execAction(BtlCharaAction* action, bool flag) {
    (void)flag;
    if (!action) {
        gamediag::assertion("Src\\BtlChara", 0, "BtlChara::execAction");
        return;
    }
    services().setRefChara(kRefTargetSlot, services().getBC(action->targetId));
    services().setRefChara(kRefActorSlot, this);
    clearEventQueues();
    if (chara) chara->clearMotionQueue();
    setTurnRecord(15, action->getActionType());
    setTurnRecord(16, action->getId());
    setTurnRecord(18, action->getRange());
    action->exec();
    if (!isMatchStateMask(btl::MASK_CAN_ACT)) actionsLeft = actionsPerTurn - 1;
    actionCharas.clear();
    action->collectTargets(actionCharas);
    BtlActionServices& flow = BtlActionServices::get();
    if (hasEffect(kActionPointEffect)) flow.addActionPoints(getEffectValue(kActionPointEffect, 0));
    // An order skill with the turn-advance effect brings the next turn nearer.
    if (action->getActionType() == 2 && hasActionOrderData(action->getId())) {
        const std::int32_t v = hasEffect(kOrderAdvanceEffect) ? getEffectValue(kOrderAdvanceEffect, 0) : 0;
        if (v > 0) flow.advanceTurnWait(this, flow.getTurnWait(this) * float(v) / 100.0f);
    }
}

bool BtlChara::execActionAt(std::int32_t index) {
    BtlCharaAction* action = actionList && index >= 0 ? actionList->takeAt(std::size_t(index)) : nullptr;
    if (!action) return false;
    execAction(action, true);
    delete action;
    return true;
}

void BtlChara::execActionById(std::uint32_t id) {
    if (id == 0xFFFFFFFFu || !actionList) return;
    BtlCharaAction* action = actionList->find(id);
    if (!action) return;
    execAction(action, true);
    actionList->remove(action);
}

BtlCharaAction* BtlChara::getNextAction() const { return actionList ? actionList->front() : nullptr; }

BtlChara* BtlChara::getNextActionTarget() const {
    const BtlCharaAction* action = getNextAction();
    return action ? services().getBC(action->targetId) : nullptr;
}

std::int32_t BtlChara::getNextActionId() const {
    const BtlCharaAction* action = getNextAction();
    return action ? std::int32_t(action->actionId) : -1;
}

std::int32_t BtlChara::getNextActionIndex() const {
    const BtlCharaAction* action = getNextAction();
    return action ? action->getId() : -1;
}

void BtlChara::stopFieldPointMove() {
    if (fieldPointMove) fieldPointMove->stopMove();
}

void BtlChara::clearChildEntry(std::int32_t index) {
    if (index >= 0 && index < btl::kChildCount) children[index] = nullptr;
}

std::int32_t BtlChara::indexOfChild(const BtlChara* child) const {
    if (!child) return -1;
    for (std::int32_t i = 0; i < btl::kChildCount; ++i)
        if (children[i] == child) return i;
    return -1;
}

std::int32_t BtlChara::forgetChild(const BtlChara* child) {
    const std::int32_t index = indexOfChild(child);
    clearChildEntry(index);
    return index;
}

void BtlChara::removeChild(std::int32_t index) {
    BtlChara* child = getChild(index);
    if (!child) return;
    child->stopEventCommands();
    children[index] = nullptr;
    child->parent = nullptr;
    services().requestRemove(child);
}

bool BtlChara::checkEventMacro(const std::vector<std::uint32_t>& command, bool& done) {
    if (EventExecBtlChara* exec = getEventExec(); exec && exec->checkEventMacro(command, done)) return true;
    return chara && chara->getEventExec().checkEventMacro(command, done);
}

bool BtlChara::eventMacroQuery(const std::vector<std::uint32_t>& command, EventMacroResult& result) {
    if (EventExecBtlChara* exec = getEventExec(); exec && exec->eventMacroQuery(command, result)) return true;
    return chara && chara->getEventExec().eventMacroQuery(command, result);
}

bool BtlChara::pushEventMacro(const std::vector<std::uint32_t>& command) {
    if (EventExecBtlChara* exec = getEventExec(); exec && exec->pushEventMacro(command)) return true;
    return chara && chara->getEventExec().pushEventMacro(command);
}

bool BtlChara::execEventMacro(float dt, const std::vector<std::uint32_t>& command) {
    if (EventExecBtlChara* exec = getEventExec(); exec && exec->execEventMacro(dt, command)) return true;
    return chara && chara->getEventExec().execEventMacro(dt, command);
}

void BtlChara::popAction() {
    if (actionList) actionList->popFront();
}

void BtlChara::clearActions() {
    if (actionList) actionList->clear();
    if (actionMgr) actionMgr->changeChargeEffect();
    actionsLeft = 0;
}

void BtlChara::clearEventQueues() {
    stopEventCommands();
    removeAllChildren();
}

void BtlChara::clearHitCounters() {
    for (std::int32_t record : kHitCounterRecords) setTurnRecord(record, 0);
}

void BtlChara::removeAllChildren() {
    for (std::int32_t i = 0; i < btl::kChildCount; ++i) removeChild(i);
}

BtlCharaAction* BtlChara::pushAction(std::int32_t kind, std::int32_t argument, std::int32_t delay, void* command) {
    return getActionList().add(kind, argument, delay, command, getActionSerial());
}

BtlCharaAction* BtlChara::registerItemUse(const ItemUnit* item, std::int32_t delay, std::uint32_t itemId,
                                          void* command, bool itemRush, std::int32_t slot) {
    if (delay < 1) {
        startItemEffectPerformance(item, nullptr, false, itemRush);
        return nullptr;
    }
    auto* action = static_cast<BtlCharaActionItem*>(pushAction(1, slot, delay, command));
    if (!action) return nullptr;
    if (item) action->setItem(*item);
    action->itemId = itemId;
    action->itemRush = itemRush ? 1 : 0;
    return action;
}

void BtlChara::updateEventMacro(float dt) {
    if (!getFlag(btl::STATE_UPDATED)) return;
    BtlCharaServices& refs = services();
    BtlChara* savedActor = refs.getBCByRefId(kRefActorSlot);
    BtlChara* savedTarget = refs.getBCByRefId(kRefTargetSlot);
    // The commands of this character's performance name it and its target.
    const BtlCharaActionMgr* actions = actionMgr;
    BtlChara* source = this;
    if (!(actions && actions->isWaitingPerformance()) && parent) {
        source = parent;
        actions = parent->getActionMgr();
    }
    if (source != this || (actions && actions->isWaitingPerformance())) {
        refs.setRefChara(kRefActorSlot, source);
        if (BtlChara* target = actions ? actions->getExecCommand().target : nullptr)
            refs.setRefChara(kRefTargetSlot, target);
    }
    if (EventExecBtlChara* exec = getEventExec()) exec->updateEventMacro(dt);
    if (chara) chara->getEventExec().updateEventMacro(dt);
    if (savedActor) refs.setRefChara(kRefActorSlot, savedActor);
    if (savedTarget) refs.setRefChara(kRefTargetSlot, savedTarget);
}

void BtlChara::execAttackChain() {
    if (actionMgr) actionMgr->execAttackChain();
}

void BtlChara::execSkillChain(std::uint32_t kind, std::uint32_t skill, BtlChara* target, std::int32_t cost,
                              BtlChara* partner) {
    if (actionMgr) actionMgr->execSkillChain(kind, skill, target, cost, partner);
}

bool BtlChara::isActionSpecial() const { return actionMgr && actionMgr->isChargeStarted(); }

bool BtlChara::isActionBusy() const {
    return actionMgr && (actionMgr->hasPendingCommand() || actionMgr->hasCommandFlag());
}

bool BtlChara::isActionPerforming() const {
    return actionMgr && (actionMgr->isActionRunning() || actionMgr->isWaitingPerformance());
}

bool BtlChara::isGuardStance() const { return getFlag(btl::STATE_GUARD); }

bool BtlChara::execReservedAction(std::int32_t kind) {
    BtlCharaAction* action = actionList ? actionList->findKind(kind) : nullptr;
    if (!action) return false;
    execAction(action, true);
    actionList->remove(action);
    return true;
}

void BtlChara::cancelActions(std::int32_t flag) {
    clearActions();
    state[btl::STATE_GUARD] = 0;
    state[btl::STATE_GUARD_WINDOW] = 0;
    services().cancelActions(this, flag);
}

std::int32_t BtlChara::getControlMode() const { return actionMgr ? actionMgr->getControlMode() : 0; }

bool BtlChara::hasPendingCommand() const { return actionMgr && actionMgr->hasPendingCommand(); }

std::uint32_t BtlChara::getFirstQueuedSkill() const {
    return actionMgr ? actionMgr->getFirstQueuedSkill() : 0xFFFFFFFFu;
}

void BtlChara::getDirectionToTarget(float out[3]) const {
    out[0] = out[1] = out[2] = 0.0f;
    if (!isFighter()) return;
    auto position = [](const BtlChara* c, float p[3]) {
        if (const Chara* model = c->getChara()) {
            p[0] = model->getWorldPosition().x;
            p[2] = model->getWorldPosition().z;
        } else {
            p[0] = c->getHomePos()[0];
            p[2] = c->getHomePos()[2];
        }
    };
    float from[3] = {0, 0, 0};
    float to[3] = {0, 0, 0};
    position(this, from);
    if (currentTarget) position(currentTarget, to);
    const float dx = to[0] - from[0];
    const float dz = to[2] - from[2];
    if (dx == 0.0f && dz == 0.0f) return;
    out[1] = std::atan2(dx, dz);
}

void BtlChara::calcRandAllActParamMax(std::int32_t out[6], std::int32_t effectId, std::int32_t which) const {
    if (which != 0 && which != 1) {
        gamediag::assertion("Src\\BtlChara", 0, "BtlChara::calcRandAllActParamMax");
        return;
    }
    const std::int32_t empty[6] = {-1, -1, 0, 0, 0, 0};
    std::copy(empty, empty + 6, out);
    std::vector<EffectValueRange> entries;
    collectEffects(entries, effectId);
    bool found = false;
    std::int32_t best = 0;
    for (const EffectValueRange& e : entries) {
        const std::int32_t power = which == 0 ? e.max0 : e.max1;
        if (found && power <= best) continue;
        found = true;
        best = power;
        const std::int32_t row[6] = {e.act, e.att, e.min0, e.max0, e.min1, e.max1};
        std::copy(row, row + 6, out);
    }
}
