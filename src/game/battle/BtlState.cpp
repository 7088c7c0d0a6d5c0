#include "game/battle/BtlState.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlStates.h"
#include "game/data/GameDiag.h"

void BtlState::setNextState(std::int32_t changeType, std::int32_t stateType) {
    nextChangeType = changeType;
    nextStateType = stateType;
    if (changeType == CHANGE_NONE) return;
    gamediag::print("GmStateNextState scType=%d stateType=%d renderSkip\n", changeType, stateType);
    if (owner) owner->setRepeatRequest(true);
}

BtlStateMgr::BtlStateMgr(GameModeBattle* owner) : owner_(owner) {
    states_[BTL_STATE_ENTER] = std::make_unique<BtlStateEnter>(owner);
    states_[BTL_STATE_START_WAIT] = std::make_unique<BtlStateStartWait>(owner);
    states_[BTL_STATE_WAIT_TURN] = std::make_unique<BtlStateWaitTurn>(owner);
    states_[BTL_STATE_END_CHECK] = std::make_unique<BtlStateEndCheck>(owner);
    states_[BTL_STATE_CHAIN_ENCOUNT] = std::make_unique<BtlStateChainEncount>(owner);
    states_[BTL_STATE_DEAD_BOSS] = std::make_unique<BtlStateDeadBoss>(owner);
    states_[BTL_STATE_END_WAIT] = std::make_unique<BtlStateEndWait>(owner);
    states_[BTL_STATE_RESULT_START] = std::make_unique<BtlStateResultStart>(owner);
    states_[BTL_STATE_RESULT_COUNT_EXP] = std::make_unique<BtlStateResultCountExp>(owner);
    states_[BTL_STATE_RESULT_LEVEL_UP] = std::make_unique<BtlStateResultLevelUp>(owner);
    states_[BTL_STATE_RESULT_DROP_ITEM] = std::make_unique<BtlStateResultDropItem>(owner);
    states_[BTL_STATE_AFTER_BATTLE] = std::make_unique<BtlStateAfterBattle>(owner);
}

// The states are destroyed without their exit (the battle empties the stack
// first when it is torn down).
BtlStateMgr::~BtlStateMgr() = default;

BtlState* BtlStateMgr::getState(std::int32_t stateType) const {
    const auto it = states_.find(stateType);
    return it == states_.end() ? nullptr : it->second.get();
}

std::int32_t BtlStateMgr::topId() const {
    const BtlState* t = top();
    if (!t) return -1;
    for (const auto& [id, state] : states_)
        if (state.get() == t) return id;
    return -1;
}

bool BtlStateMgr::push(std::int32_t stateType) {
    BtlState* state = getState(stateType);
    if (!state) {
        gamediag::assertion("GmStateMgr", 60, "BtlStateMgr::push");
        return true;
    }
    state->init();
    stack_.push_back(state);
    return state->nextChangeType != BtlState::CHANGE_NONE;
}

void BtlStateMgr::pop() {
    if (stack_.empty()) return;
    stack_.back()->exit();
    stack_.pop_back();
    if (!stack_.empty()) stack_.back()->resume();
}

void BtlStateMgr::clear() {
    while (!stack_.empty()) {
        stack_.back()->exit();
        stack_.pop_back();
    }
}

void BtlStateMgr::change(std::int32_t stateType) {
    clear();
    push(stateType);
}

void BtlStateMgr::stateChange() {
    while (!stack_.empty()) {
        BtlState* t = stack_.back();
        lastRenderSkip_ = t->getRenderSkip();
        if (t->nextChangeType == BtlState::CHANGE_NONE) return;
        const std::int32_t kind = t->nextChangeType;
        const std::int32_t id = t->nextStateType;
        t->nextChangeType = BtlState::CHANGE_NONE;
        t->nextStateType = BtlState::CHANGE_NONE;
        switch (kind) {
            case BtlState::CHANGE_PUSH:
                if (!push(id)) return;
                break;
            case BtlState::CHANGE_POP:
                pop();
                break;
            case BtlState::CHANGE_CLEAR:
                clear();
                if (!push(id)) return;
                break;
            default:
                gamediag::assertion("GmStateMgr", 124, "BtlStateMgr::stateChange");
                break;
        }
    }
}
