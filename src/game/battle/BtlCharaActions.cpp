// A battle character executing its actions: the action list, the execution
// of one action and the action manager's forwards.
#include <algorithm>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

using btlshared::services;

namespace {

constexpr std::int32_t kRefActorSlot = 10000;
constexpr std::int32_t kRefTargetSlot = 10001;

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
    setTurnRecord(15, action->getActionType());
    setTurnRecord(16, action->getId());
    setTurnRecord(18, action->getRange());
    action->exec();
    if (!isMatchStateMask(btl::MASK_CAN_ACT)) actionsLeft = actionsPerTurn - 1;
    actionCharas.clear();
    action->collectTargets(actionCharas);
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

void BtlChara::popAction() {
    if (actionList) actionList->popFront();
}

void BtlChara::clearActions() {
    if (actionList) actionList->clear();
    if (actionMgr) actionMgr->changeChargeEffect();
    actionsLeft = 0;
}

void BtlChara::clearEventQueues() {
    // The executors' queues come with the character's executors; the
    // children leave now.
    removeChildren();
}

void BtlChara::execAttackChain() {
    if (actionMgr) actionMgr->execAttackChain();
}

void BtlChara::execSkillChain(std::uint32_t kind, std::uint32_t skill, BtlChara* target, std::int32_t cost,
                              BtlChara* partner) {
    if (actionMgr) actionMgr->execSkillChain(kind, skill, target, cost, partner);
}

std::int32_t BtlChara::getControlMode() const { return actionMgr ? actionMgr->getControlMode() : 0; }

bool BtlChara::hasPendingCommand() const { return actionMgr && actionMgr->hasPendingCommand(); }

std::uint32_t BtlChara::getFirstQueuedSkill() const {
    return actionMgr ? actionMgr->getFirstQueuedSkill() : 0xFFFFFFFFu;
}
