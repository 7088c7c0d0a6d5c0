// The action manager of one battle character: it keeps the commands queued
// for the character, holds a charging skill until its turn comes up, and
// walks each command through a mode machine (preparation, performance,
// return to the character's place) before handing the turn back. The
// machines of all characters run one at a time under one process-wide lock,
// and once one character has started a performance in a frame no other
// character advances its actions until the next frame.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "game/battle/BtlCommandData.h"

class BtlChara;
class BtlCharaAction;
class BtlSkillChain;
class GameModeBattle;
template <class T>
class UtilMode;

class BtlCharaActionMgr {
public:
    enum Mode : std::int32_t {
        MODE_WAIT = 0,
        MODE_CHARGE_START,
        MODE_BEFORE_SKILL,
        MODE_CHARA_CHANGE,
        MODE_BEFORE_ACTION_ORDER,
        MODE_BEFORE_FATAL_DRIVE,
        MODE_ENTER_CUTIN,
        MODE_BEFORE_EXEC,
        MODE_EXEC_COMMAND,
        MODE_EXEC_ITEM_USE,
        MODE_EXEC_ITEM_EFF,
        MODE_EXEC_ITEM_RETURN,
        MODE_EXEC_COMMON_USE,
        MODE_EXEC_COMMON_EFF,
        MODE_BEFORE_ITEM_RUSH,
        MODE_EXEC_ITEM_RUSH_USE,
        MODE_EXEC_ITEM_RUSH_EFF,
        MODE_EXEC_GUARD,
        MODE_EXEC_GUARD_END,
        MODE_BEFORE_CORE_DRIVE,
        MODE_EXEC_CORE_DRIVE_USE,
        MODE_EXEC_CORE_DRIVE_EFF,
        MODE_MOVE_BACK,
        MODE_COUNT,
    };
    static constexpr float kGuardTime = 3.0f;
    static constexpr float kGuardWindow = 0.75f;
    static constexpr float kHomeDistance = 10.0f;
    static constexpr float kApproachMargin = 250.0f;
    static constexpr std::uint32_t kCanActMask = 0x289;
    // The battle camera's field of view during a time stop (radians).
    static constexpr float kTimeStopFov = 0.7853982f;

    BtlCharaActionMgr(GameModeBattle* battle, BtlChara* chara);
    ~BtlCharaActionMgr();
    BtlCharaActionMgr(const BtlCharaActionMgr&) = delete;
    BtlCharaActionMgr& operator=(const BtlCharaActionMgr&) = delete;

    void pushCommand(const BtlCommandData& command);
    // The per-frame update; true.
    bool update(float dt);
    // The action-end event reached the character: its performance is over.
    void onActionEnd() { waitPerformance = 0; }

    // Cancel: drops the executed command, the queue, the charge and the
    // order list.
    void changeChargeEffect();
    void reset();
    void endBattle();
    // A removed character is no longer the target or partner of any command.
    void forgetChara(const BtlChara* gone);
    void execAttackChain();
    void execSkillChain(std::uint32_t kind, std::uint32_t skill, BtlChara* target, std::int32_t cost,
                        BtlChara* partner);
    // One more order skill joined the chain of this (the controlled)
    // character.
    void addChainNumOrderSkill();

    // ---- queries
    std::int32_t getMode() const;
    std::int32_t getControlMode() const;
    std::uint32_t getFirstQueuedSkill() const;
    bool hasPendingCommand() const;
    bool hasChangeCommand() const;
    bool hasQueuedChange() const;
    bool hasOrderSkill() const;
    bool hasRush() const { return !rushList.empty(); }
    bool isCharging() const { return chargeRemain > 0.0f && !chargeStarted; }
    bool isChargeStarted() const { return chargeStarted != 0; }
    bool isInItemRush() const;
    bool isExecOrderSkill() const;
    bool isExecTarget(const BtlChara* target, std::uint32_t selector) const;
    bool isExecTimeStop() const { return isTimeStop(execCommand); }
    // The charge command's turn entry has come up.
    bool onChargeTurn(std::int32_t serial);
    bool isTimeStop(const BtlCommandData& command) const;
    bool isTimeStopPlacement(const BtlCommandData& command) const;
    // The lock kind of a command kind's turn entry.
    static std::int32_t getLockKind(std::uint32_t kind);

    // The shared performance-started flag; the character manager clears it
    // at the start of each frame's character pass.
    static void clearPerformanceStarted();
    static bool isPerformanceStarted();

    // ---- state (read by the character, the battle and tests)
    const std::deque<BtlCommandData>& getQueue() const { return queue; }
    const std::deque<BtlCommandData>& getOrderList() const { return orderList; }
    const std::deque<BtlCommandData>& getRushList() const { return rushList; }
    const BtlCommandData& getExecCommand() const { return execCommand; }
    const BtlCommandData& getChargeCommand() const { return chargeCommand; }
    float getChargeRemain() const { return chargeRemain; }
    bool isWaitingPerformance() const { return waitPerformance != 0; }
    bool isActionRunning() const { return actionRunning != 0; }
    bool hasCommandFlag() const { return hasCommand != 0; }
    float getGuardTimer() const { return guardTimer; }
    bool isEnabled() const { return enabled != 0; }
    void setEnabled(bool on) { enabled = on ? 1 : 0; }
    BtlChara* getChara() const { return chara; }
    // The character's chain state, driven while its actions are set up and
    // executed.
    BtlSkillChain& getSkillChain() { return *skillChain; }
    const BtlSkillChain& getSkillChain() const { return *skillChain; }
    std::int32_t getChainCount() const;
    // A rush item's effect step plays its motion: the use data's motion type
    // 0 and 5 replay the saved motion (not for the first entry), 1..4 clear
    // the motions and play the idle motion 1000.
    void setItemRushEffMacroMotion(const BtlCommandData& command);
    std::uint32_t getSavedMotion() const { return savedMotion; }

private:
    // A chained step of the controlled character counts as its action for
    // the action orders.
    void noteChainActed();
    // After the performance started: a party character's plain attack or
    // chain skill opens the next chain step (the controlled character waits
    // for the player; the others queue their next attack or a skill their
    // automatic thinking picks), anything else ends the chain.
    void setupExecChain();
    // The chained command at the front of the queue can run: it is no
    // skill, or its target is still within its skill's reach.
    bool isNextChainStepPossible() const;
    // Move-back: a possible chained step counts and runs next (true), or
    // the chain ends and a skill queued for it gives its points back.
    bool continueOrEndChain();
    // ---- mode handlers
    std::int32_t updateWait(float dt);
    void enterChargeStart();
    std::int32_t updateChargeStart(float dt);
    void enterBeforeSkill();
    void enterCharaChange();
    std::int32_t updateToMoveBack(float dt);
    void enterBeforeActionOrder();
    void enterBeforeFatalDrive();
    void enterEnterCutin();
    std::int32_t updateEnterCutin(float dt);
    void enterBeforeExec();
    std::int32_t updateBeforeExec(float dt);
    void enterExecCommand();
    std::int32_t updateExecCommand(float dt);
    void enterExecItemUse();
    std::int32_t updateExecItemUse(float dt);
    void enterExecItemEff();
    void giveTargetToPresentAction();
    std::int32_t updateExecItemEff(float dt);
    void enterExecItemReturn();
    void enterExecCommonUse();
    std::int32_t updateExecCommonUse(float dt);
    void enterExecCommonEff();
    void enterBeforeItemRush();
    void enterExecItemRushUse();
    std::int32_t updateExecItemRushUse(float dt);
    void enterExecItemRushEff();
    std::int32_t updateEndTimeStopToMoveBack(float dt);
    void enterExecGuard();
    std::int32_t updateExecGuard(float dt);
    void enterExecGuardEnd();
    void enterBeforeCoreDrive();
    void enterExecCoreDriveUse();
    std::int32_t updateExecCoreDriveUse(float dt);
    void enterExecCoreDriveEff();
    void enterMoveBack();
    std::int32_t updateMoveBack(float dt);

    // ---- shared steps
    void changeMode(std::int32_t mode);
    bool frontCommandReady();
    bool isOrderGateOpen() const;
    bool isChargeSkill(std::uint32_t skill) const;
    bool isOrderSkill(std::uint32_t skill) const;
    std::int32_t modeAfterExec() const;
    bool approachTest() const;
    bool isUseBossAttackBeforeRot(const BtlChara* target) const;
    bool distanceTest() const;
    BtlCharaAction* createAction(bool timeCard, const char* fixFile);
    void endTurnEntry(std::int32_t skill, bool add, bool hideCharge);
    void chargeEffectOff();
    // Sets the wait flags and the shared flag; the caller starts the
    // performance and then queues the action-end event.
    void startWaiting(bool withActionRunning);
    void queueActionEnd();
    void prepareTimeStop();
    void showOnlyActor(BtlChara* target);
    void setTimeStopCamera();
    void endTimeStop();
    void setPosTimeStopAction(BtlCharaAction* action);
    // The end of an action: the change hands the field to the partner, a
    // time stop goes on while order skills or item rushes are pending, and
    // the skills that bring in another character hand over the actor's
    // place, wounds and statuses.
    bool isChangeCharaSkillCommand() const;
    // After a rush item the idle step runs only while a monster is left;
    // without one the finishing motions hide the weapons.
    bool isRushEndIdle(bool rushItem) const;
    // The resident effect of a charge: 5 for a boss, 4 otherwise.
    std::int32_t chargeEffectIndex() const;
    void clearChargeGuardCopy();
    bool isTimeStopKept() const;
    void restoreAfterTimeStop(BtlChara* c);
    void moveBackAfterChange();
    void execChangeCharaSkill();
    void setStateFlagOthers(std::int32_t flag, bool on);
    void clearExecCommand();
    const char* getFixMacroFile() const;
    // Whether the character's turn-start processing runs for the step the
    // before-set-up chose.
    bool isAutoHealExec() const;

    GameModeBattle* battle;
    std::unique_ptr<UtilMode<BtlCharaActionMgr>> mode;
    BtlChara* chara;
    std::unique_ptr<BtlSkillChain> skillChain;
    std::deque<BtlCommandData> queue;
    BtlCommandData chargeCommand;
    float chargeTotal = 0.0f;
    float chargeRemain = 0.0f;
    std::uint8_t chargeStarted = 0;
    std::uint8_t chargeDone = 0;
    std::deque<BtlCommandData> orderList;
    std::deque<BtlCommandData> rushList;
    BtlCommandData execCommand;
    std::uint8_t actionRunning = 0;
    std::uint8_t hasCommand = 0;
    std::uint8_t approached = 0;
    std::uint8_t enabled = 0;
    std::uint8_t waitPerformance = 0;
    float guardTimer = 0.0f;
    std::uint32_t savedMotion = 0xFFFFFFFFu;
    BtlCharaAction* presentAction = nullptr;
    std::int32_t actionTacticsLevel = -1;
};
