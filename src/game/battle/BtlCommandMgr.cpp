#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlTutorialMgr.h"

#include <algorithm>

#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlAreaFigure.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlCommandGuardMgr.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/data/GameDiag.h"

bool BtlCommandLinks::isCameraBusy(std::int32_t type) {
    return isBtlCameraBusy(BtlActionServices::get().getCameraBusyState(), type);
}

namespace {

constexpr const char* kCommandSource = "BtlCommandMgr";
constexpr std::int32_t kGroupParty = 6;
constexpr std::int32_t kGroupMonsters = 7;
constexpr std::int32_t kGroupTakingPart = 8;
constexpr std::uint32_t kMaskFrontAlive = btl::MASK_ALIVE | btl::MASK_ON_FIELD;
constexpr std::int32_t kStateUpdated = 19;

std::uint8_t g_appPause = 0;
std::uint8_t g_characterFreeze = 0;
BtlCommandLinks g_neutralCommandLinks;

void commandAssert(const char* function) { gamediag::assertion(kCommandSource, 0, function); }

}  // namespace

bool BtlCommandMgr::getAppPauseFlag() { return g_appPause != 0; }
bool BtlCommandMgr::getCharacterFreezeFlag() { return g_characterFreeze != 0; }
void BtlCommandMgr::setAppPauseFlag(bool on) { g_appPause = on ? 1 : 0; }
void BtlCommandMgr::setCharacterFreezeFlag(bool on) { g_characterFreeze = on ? 1 : 0; }

BtlCommandMgr::BtlCommandMgr(BtlCharaMgr* charaMgr, BtlTurnMgr* turnMgr, BtlHudCommand* hud, BtlCommandInput* input,
                             BtlDirectionMgr* direction, BtlCommandLinks* links)
    : charaMgr_(charaMgr),
      turnMgr_(turnMgr),
      hudCommand_(hud),
      input_(input),
      direction_(direction),
      links_(links),
      guard_(std::make_unique<BtlCommandGuardMgr>(input)),
      figure_(std::make_unique<BtlAreaFigure>()) {
    mode_.immediateRerun = true;
    mode_.changeHook = &BtlCommandMgr::onModeSwitched;
    tutorial_ = std::make_unique<BtlTutorialMgr>(this);
    using M = BtlCommandMgr;
    mode_.addMode(&M::setupWait, &M::animateWait, &M::leaveWait);
    mode_.addMode(&M::enterTurnStart, &M::animateTurnStart, nullptr);
    mode_.addMode(&M::enterCommandEnd, &M::animateCommandEnd, nullptr);
    mode_.addMode(&M::setupSelectCommand, &M::animateSelectCommand, nullptr);
    mode_.addMode(&M::setupSelectSkill, &M::animateSelectSkill, &M::leaveSelectSkill);
    mode_.addMode(&M::setupSelectItem, &M::animateSelectItem, &M::leaveSelectItem);
    mode_.addMode(&M::setupSelectTgtParty, &M::animateSelectTgtParty, &M::leavePartySelection);
    mode_.addMode(&M::enterInfoParty, &M::animateInfo, &M::leaveInfo);
    mode_.addMode(&M::enterInfoParty, &M::animateInfo, &M::leaveInfo);
    mode_.addMode(&M::enterInfoParty, &M::animateInfo, &M::leaveInfo);
    mode_.addMode(&M::enterInfoMonster, &M::animateInfo, &M::leaveInfo);
    mode_.addMode(&M::setupEscape, &M::animateEscape, &M::leaveEscape);
    mode_.addMode(&M::setupInputGuard, &M::animateInputGuard, &M::leaveInputGuard);
    mode_.addMode(nullptr, &M::animateItemRushWait, nullptr);
    mode_.addMode(&M::setupItemRushStart, &M::animateItemRushStart, nullptr);
    mode_.addMode(&M::setupItemRushEnd, &M::animateItemRushEnd, nullptr);
    mode_.addMode(&M::setupSelectItemRushItem, &M::animateSelectItemRushItem, &M::leaveSelectItemRushItem);
    mode_.addMode(&M::setupSelectItemRushTgtParty, &M::animateSelectItemRushTgtParty,
                  &M::leaveSelectItemRushTgtParty);
    mode_.addMode(&M::setupSelectCoreDriveTgtParty, &M::animateSelectCoreDriveTgtParty,
                  &M::leavePartySelection);
    mode_.pushMode(MODE_WAIT);
    setSkillSelectInputStyle();
}

BtlCommandMgr::~BtlCommandMgr() {
    if (paused_) {
        setAppPauseFlag(false);
        setCharacterFreezeFlag(false);
    }
}

BtlCommandLinks& BtlCommandMgr::links() { return links_ ? *links_ : g_neutralCommandLinks; }

void BtlCommandMgr::setSkillSelectInputStyle() {
    skillSelectStyle_ = input_ && input_->hasKeyboardMouseAssign(66) ? 1u : 0u;
}

// ---- set-up and control

void BtlCommandMgr::initControlBC(std::int32_t memberIndex) {
    std::vector<BtlChara*> party;
    if (charaMgr_) charaMgr_->collectCharaList(party, kGroupParty, btl::MASK_ON_FIELD);
    BtlChara* chosen = nullptr;
    for (BtlChara* c : party)
        if (const auto* p = dynamic_cast<const BtlCharaParty*>(c); p && p->getPartyIndex() == memberIndex) {
            chosen = c;
            break;
        }
    if (!chosen && charaMgr_) chosen = charaMgr_->getPartyAtPosition(0);
    if (!chosen) {
        commandAssert("BtlCommandMgr::initControlBC");
        return;
    }
    controlChara_ = chosen;
    charaMgr_->setControlBC(chosen);
}

void BtlCommandMgr::init() {
    if (!hudCommand_) commandAssert("BtlCommandMgr::init");
    if (!controlChara_) commandAssert("BtlCommandMgr::init");
    targetSelect_.refresh(false);
    if (charaMgr_) charaMgr_->setActionTgtBattleStart();
    if (!getCommandChara()) commandAssert("BtlCommandMgr::init");
    links().cameraFront(controlChara_);
    if (hudCommand_) hudCommand_->open();
    showTarget(getCommandChara());
    if (turnMgr_) turnMgr_->setControlDisp(controlChara_);
    links().checkFatalDriveChara(controlChara_);
    links().startPlayTime();
    guard_->setupChangeControlCharaTiming(nullptr, controlChara_);
    links().hud("escape close");
    // Fighters start walking between field points from here on.
    if (charaMgr_) charaMgr_->setTimeStopDisplay(true);
    initialized_ = 1;
    ended_ = 0;
    inputActive_ = 1;
    setPartyAnimate(controlChara_, true);
    requestMode(MODE_WAIT);
    links().hud("message show");
    links().onCommandStart();
    playBattleStartVoice();
}

void BtlCommandMgr::playBattleStartVoice() {
    if (!charaMgr_) return;
    const std::int32_t boss = links().getBossBattleKind();
    if (boss == 1) {
        if (BtlChara* speaker = charaMgr_->getRandomChara(kGroupParty, btl::MASK_ALIVE))
            links().playBossBattleStartVoice(speaker);
        return;
    }
    if (boss != 2) return;
    // The final boss's line is tried by up to ten members drawn in turn.
    for (std::int32_t tries = 0; tries < 10; ++tries) {
        BtlChara* speaker = charaMgr_->getRandomChara(kGroupParty, btl::MASK_ALIVE);
        if (speaker && links().playFinalBossBattleStartVoice(speaker)) return;
    }
}

void BtlCommandMgr::resetTutorial() { links().resetTutorial(); }

void BtlCommandMgr::setTutorialGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c) {
    if (!links().isTutorialRestriction(9)) {
        commandAssert("BtlCommandMgr::setTutorialGuardWaitEnd");
        return;
    }
    links().setTutorialGuardWaitEnd(chara, a, b, c);
}

void BtlCommandMgr::setSkillCommandHud(bool on) {
    skillCommandShown_ = on;
    if (on) {
        if (hudCommand_) hudCommand_->close();
        links().hud("skillcommand open");
    } else {
        if (hudCommand_) hudCommand_->open();
        links().hud("skillcommand close");
    }
}

void BtlCommandMgr::changeControlBCStep(std::int32_t step) {
    if (!charaMgr_) return;
    std::int32_t slot = controlChara_ ? controlChara_->getPartySlot() : 0;
    if (slot < 0 || slot > 2) slot = 0;
    for (std::int32_t i = 0; i < 3; ++i) {
        slot = ((slot + step) % 3 + 3) % 3;
        BtlChara* c = charaMgr_->getPartyAtPosition(slot);
        if (c == controlChara_) break;
        if (c) {
            changeControlBC(c, true, false);
            return;
        }
    }
    if (!controlChara_ || !controlChara_->isParty())
        if (BtlChara* c = charaMgr_->getPartyAtPosition(0)) changeControlBC(c, true, false);
}

void BtlCommandMgr::changeControlBC(BtlChara* chara, bool playSound, bool orderFlag) {
    if (!chara) {
        commandAssert("BtlCommandMgr::changeControlBC");
        return;
    }
    BtlChara* previous = controlChara_;
    controlChara_ = chara;
    if (charaMgr_) charaMgr_->setControlBC(chara);
    links().hud("waittime refresh");
    if (previous == chara) return;
    const BtlCharaActionMgr* previousActions = previous ? previous->getActionMgr() : nullptr;
    if (previous) {
        if (previousActions && previousActions->getControlMode() == 0) links().turnToTarget(previous);
        if (turnMgr_) turnMgr_->setActiveControl(previous, false);
        links().onControlChange(chara, previous, orderFlag);
    }
    guard_->setupChangeControlCharaTiming(previous, chara);
    controlChanged_ = 1;
    // The party panel shows the other two front-line members: two slots on,
    // then one slot on (slots 0..2, wrapping).
    if (charaMgr_) {
        const std::int32_t slot = chara->getPartySlot();
        if (slot >= 0 && slot < 3)
            links().setPartyPanelCharas(charaMgr_->getPartyAtPosition((slot + 2) % 3),
                                        charaMgr_->getPartyAtPosition((slot + 1) % 3));
    }
    links().hud("monstersub chara");
    if (turnMgr_) turnMgr_->setControlDisp(chara);
    refreshCommandHud();
    // The chain display starts over unless the previous member changes out.
    if (!(previousActions && previousActions->hasChangeCommand()) && !links().resetChainHud())
        commandAssert("BtlCommandMgr::changeControlBC");
    if (BtlChara* target = chara->getCurrentTarget(); target && target != getCommandChara())
        targetSelect_.setTargetSelect(target, false);
    links().hud("camera follow clear");
    if (playSound) {
        links().playControlChange(chara);
        links().hud("camera follow chara");
        links().playSE(991);
    }
}

// ---- input switching

void BtlCommandMgr::setInputActive(bool active) {
    inputActive_ = active ? 1 : 0;
    inputStopped_ = 0;
    if (!active) {
        if (hudCommand_) hudCommand_->close();
        links().hud("monstersub close");
        links().hud("skillcommand close");
        links().closeHelp();
        links().setFatalDriveHud(false);
        guard_->resetGuard();
    } else {
        refreshCommandHud();
        if (hudCommand_) hudCommand_->open();
        links().hud("monstersub open");
        links().setFatalDriveHud(true);
    }
}

void BtlCommandMgr::setInputActiveKeepMode(bool active) {
    inputActive_ = active ? 1 : 0;
    inputStopped_ = active ? 0 : 1;
    if (!active) {
        if (hudCommand_) hudCommand_->close();
        links().hud("monstersub close");
        links().hud("skillcommand close");
        links().closeHelp();
        links().setFatalDriveHud(false);
        links().hud("escape close");
    } else {
        refreshCommandHud();
        if (hudCommand_) hudCommand_->open();
        links().hud("monstersub open");
        links().setFatalDriveHud(true);
        if (getMode() == MODE_ESCAPE) links().hud("escape open");
    }
}

void BtlCommandMgr::setSuspend(bool flag) {
    suspended_ = flag ? 1 : 0;
    if (flag) {
        if (hudCommand_) hudCommand_->open();
        resetState();
    }
}

void BtlCommandMgr::setPartyAnimate(BtlChara* except, bool flag) {
    if (!charaMgr_) return;
    std::vector<BtlChara*> all;
    charaMgr_->collectCharaList(all, kGroupTakingPart, 0);
    for (BtlChara* c : all)
        if (c != except) c->setFlag(kStateUpdated, flag);
}

void BtlCommandMgr::setPartyFreeze(bool on) {
    links().setTimeEffects(!on);
    setCharacterFreezeFlag(on);
}

void BtlCommandMgr::resetState() {
    if (paused_) {
        commandAssert("BtlCommandMgr::resetState");
        return;
    }
    if (getMode() != MODE_WAIT) requestMode(MODE_WAIT);
    skillFromWait_ = 0;
    itemRush_ = 0;
}

void BtlCommandMgr::cancelEscape() {
    if (getMode() != MODE_ESCAPE) {
        commandAssert("BtlCommandMgr::cancelEscape");
        return;
    }
    escapeTime_ += 1.0f;
    if (escapeTime_ > kEscapeTime) escapeTime_ = kEscapeTime;
    requestMode(MODE_WAIT);
}

bool BtlCommandMgr::isInputBlocked() const {
    return (itemRush_ && getMode() != MODE_WAIT) || !inputActive_ || (controlChara_ && controlChara_->isMonster());
}

BtlChara* BtlCommandMgr::getCommandChara() const { return targetSelect_.getCursorChara(); }

void BtlCommandMgr::refreshCommandHud() {
    if (hudCommand_ && controlChara_) hudCommand_->refresh(controlChara_);
}

// ---- the frame

std::int32_t BtlCommandMgr::animate(float dt) {
    if (!initialized_ || ended_) return 1;
    if (links().isResultDecided() && !links().isTimeStopExecuting() && !paused_) {
        endCommand();
        return 1;
    }
    if (!inputActive_) {
        if (suspended_) {
            animateQuickHelp();
            mode_.update(dt);
        }
        else if (!(inputStopped_ && (getMode() == MODE_ESCAPE || getMode() == MODE_INPUT_GUARD)))
            resetState();
        return 1;
    }
    // A party change hands the control to the member that entered (the
    // character manager's exchange moves its control reference).
    if (BtlChara* managed = charaMgr_ ? charaMgr_->getControlBC() : nullptr;
        managed && managed != controlChara_ && managed->isParty() && !paused_)
        changeControlBC(managed, false, false);
    if (links().isTutorialRunning() && links().updateTutorial(dt) == 0) return 1;
    animatePause();
    const bool consumed = animateShortcut();
    if (controlChara_ && !links().isTutorialRunning()) {
        inputDirection();
        animateTargetFollow();
        inputChainAttack();
        animateQuickHelp();
    }
    animateWaitTurn(dt);
    if (!paused_ && !isInputBlocked()) links().updatePlayTime(dt);
    if (!isInputBlocked()) {
        links().updateActionOrders();
        // The gauges regenerate while the command phase runs.
        if (!paused_) links().addCoreChargeByTime(dt);
    }
    guard_->updateCoolDown(dt);
    if (controlChanged_) {
        resetState();
        controlChanged_ = 0;
    } else if (!consumed) {
        mode_.update(dt);
    }
    if (!isInputBlocked()) figure_->update();
    return 1;
}

void BtlCommandMgr::endCommand() {
    ended_ = 1;
    links().hud("monstersub close");
    links().stopPlayTime();
    links().clearFatalDriveEffects();
    setAppPauseFlag(false);
    setCharacterFreezeFlag(false);
    setPartyAnimate(controlChara_, true);
}

bool BtlCommandMgr::animatePause() {
    if (controlChanged_) return false;
    const std::int32_t m = getMode();
    if (m == MODE_TURN_START || m == MODE_COMMAND_END || m == MODE_ITEM_RUSH_START || m == MODE_ITEM_RUSH_END) {
        if (paused_) commandAssert("BtlCommandMgr::animatePause");
        return false;
    }
    if (links().isTutorialRunning()) return false;
    if (links().isResultDecided()) {
        if (!paused_) return false;
        paused_ = 0;
        links().hud("pause close");
        links().playSE(993);
        requestMode(pausedMode_);
        return true;
    }
    const bool toggle = (input_ && input_->isButton(10, BtlCommandInput::PRESSED, 82)) ||
                        (paused_ && input_ && input_->isDirection(5, BtlCommandInput::PRESSED));
    if (!toggle) return false;
    paused_ = paused_ ? 0 : 1;
    setAppPauseFlag(paused_ != 0);
    setCharacterFreezeFlag(paused_ != 0);
    if (paused_) {
        pausedMode_ = m;
        selectChara_ = controlChara_;
        links().hud("pause open");
        links().hud("charalist open");
        links().stopActionSounds();
        requestMode(MODE_INFO_PARTY);
        if (input_) input_->setKeyAssignMode(kKeyAssignMenu);
    } else {
        links().hud("pause close");
        links().hud("charalist close");
        links().playSE(993);
        resumeGuard_ = pausedMode_ == MODE_INPUT_GUARD ? 1 : 0;
        requestMode(pausedMode_ < 0 ? MODE_WAIT : pausedMode_);
        if (input_) input_->setKeyAssignMode(kKeyAssignBattle);
    }
    return true;
}

// ---- shortcuts

bool BtlCommandMgr::animateShortcut() {
    if (!controlChara_ || paused_ || links().isTutorialRunning()) return false;
    if (checkPartyFrontDown()) return true;
    if (checkControlBCDisabled()) return true;
    if (inputChangeControlBC()) return true;
    if (inputSupport()) return true;
    if (inputItemRush()) return true;
    return inputGuard();
}

bool BtlCommandMgr::checkPartyFrontDown() {
    if (!charaMgr_) return false;
    std::vector<BtlChara*> front;
    charaMgr_->collectCharaList(front, kGroupParty, kMaskFrontAlive);
    if (!front.empty()) return false;
    BtlChara* reserve = charaMgr_->getPartyAtPosition(3);
    // Without a reserve there is nobody to send in; the battle end takes over.
    if (!reserve) return false;
    if (const BtlCharaActionMgr* a = reserve->getActionMgr(); a && (a->hasChangeCommand() || a->hasQueuedChange()))
        return false;
    inputKind_ = 6;
    BtlChara* target = controlChara_ ? controlChara_ : randomOpponent(reserve);
    pushCommand(reserve, target, btl::CMD_CHANGE, 0, btl::kNone, btl::kNone, nullptr, btl::kNone, false, false);
    resetState();
    return true;
}

bool BtlCommandMgr::checkControlBCDisabled() {
    const std::int32_t m = getMode();
    if (controlChara_->isMatchStateMask(btl::MASK_CAN_ACT) || m == MODE_WAIT || m == MODE_INFO_PARTY ||
        m == MODE_INFO_MONSTER)
        return false;
    resetState();
    links().cameraFrontReturn(controlChara_);
    return true;
}

bool BtlCommandMgr::inputChangeControlBC() {
    const std::int32_t m = getMode();
    if (!(m == MODE_WAIT || (m == MODE_SELECT_COMMAND && !isInputBlocked()))) return false;
    if (controlChara_->getActionMgr() && controlChara_->getActionMgr()->hasChangeCommand()) return false;
    BtlChara* before = controlChara_;
    if (input_ && input_->isButton(8, BtlCommandInput::PRESSED, 73))
        changeControlBCStep(1);
    else if (input_ && input_->isButton(5, BtlCommandInput::PRESSED, 72))
        changeControlBCStep(-1);
    return controlChara_ != before;
}

bool BtlCommandMgr::inputSupport() {
    if (!hudCommand_ || !input_ || !charaMgr_) return false;
    const std::int32_t m = getMode();
    if (m != MODE_WAIT && m != MODE_SELECT_COMMAND && m != MODE_SELECT_SKILL) return false;
    BtlCharaActionMgr* actions = controlChara_->getActionMgr();
    const bool chain = links().isSkillChainActive(controlChara_);
    if (actions && (actions->hasPendingCommand() || (actions->isActionRunning() && !chain))) return false;
    if (controlChara_->getFlag(btl::STATE_GUARD)) return false;
    refreshCommandHud();
    if (!hudCommand_->isActiveCommand(4) || !input_->isButton(4, BtlCommandInput::PRESSED, 71)) return false;
    inputKind_ = 6;
    BtlChara* partner = charaMgr_->getPartyAtPosition(3);
    BtlChara* target = getCommandChara();
    if (chain && actions)
        actions->execSkillChain(btl::CMD_CHANGE, 1, target, 0, partner);
    else
        pushCommand(controlChara_, target, btl::CMD_CHANGE, 1, btl::kNone, btl::kNone, partner, btl::kNone, false,
                    false);
    if (m != MODE_WAIT) requestMode(MODE_COMMAND_END);
    hudCommand_->playDecide(4);
    links().playSE(992);
    links().playChangeVoice(partner);
    return true;
}

bool BtlCommandMgr::inputGuard() {
    if (!hudCommand_ || !input_) return false;
    const std::int32_t m = getMode();
    if (m != MODE_WAIT && m != MODE_SELECT_COMMAND) return false;
    refreshCommandHud();
    if (!hudCommand_->isActiveCommand(3) || skillCommandShown_) return false;
    if (!input_->isButton(3, BtlCommandInput::PRESSED, 67) && !input_->isKeyAssign(87, BtlCommandInput::PRESSED))
        return false;
    guard_->startGuard();
    hudCommand_->playDecide(3);
    links().playSE(992);
    requestMode(MODE_INPUT_GUARD);
    return true;
}

void BtlCommandMgr::inputChainAttack() {
    BtlCharaActionMgr* actions = controlChara_ ? controlChara_->getActionMgr() : nullptr;
    if (!actions || !input_ || skillCommandShown_) return;
    const BtlSkillChain& chain = actions->getSkillChain();
    if (!chain.waiting || !chain.startedByOther || !chain.isTargetAlive()) return;
    if (!input_->isButton(2, BtlCommandInput::PRESSED, 68) &&
        !input_->isKeyAssign(88, BtlCommandInput::PRESSED))
        return;
    actions->execAttackChain();
    links().playSE(992);
}

void BtlCommandMgr::inputDirection() {
    if (!direction_ || !input_) return;
    const std::int32_t m = getMode();
    if (m != MODE_WAIT && m != MODE_SELECT_COMMAND) return;
    if (input_->isButton(14, BtlCommandInput::PRESSED, 74))
        direction_->setDirection(1);
    else if (input_->isButton(15, BtlCommandInput::PRESSED, 75))
        direction_->setDirection(0);
}

// ---- quick help

void BtlCommandMgr::animateQuickHelp() {
    if (links().isTutorialRestriction(6) || !quickHelpEnabled_ || links().isHelpBusy()) return;
    if (inputQuickHelp()) {
        if (!links().isHelpVisible()) {
            links().openHelp();
            links().playSE(999);
        }
    } else if (links().isHelpVisible()) {
        links().closeHelp();
    }
}

std::int32_t BtlCommandMgr::getQuickHelpQuadrant() const {
    if (!input_) return -1;
    float x = 0.0f, y = 0.0f;
    input_->getLeftStick(&x, &y, 0.4f);
    if (x < 0.0f && y > 0.0f) return 1;
    if (x < 0.0f && y < 0.0f) return 0;
    if (x > 0.0f && y > 0.0f) return 2;
    if (x > 0.0f && y < 0.0f) return 3;
    if (x != 0.0f || y != 0.0f) return -1;
    // The stick rests: the four help keys.
    static constexpr std::int32_t kTags[4] = {78, 79, 80, 81};
    static constexpr std::int32_t kQuadrants[4] = {1, 2, 0, 3};
    for (std::int32_t i = 0; i < 4; ++i)
        if (input_->isKeyAssign(kTags[i], BtlCommandInput::HELD)) return kQuadrants[i];
    return -1;
}

bool BtlCommandMgr::inputQuickHelp() {
    const std::int32_t q = getQuickHelpQuadrant();
    if (q < 0) return false;
    refreshCommandHud();
    if (skillCommandShown_) {
        links().setSkillList(q);
        const std::int32_t skill = links().getSelectedSkillIndex();
        if (controlChara_ && skill >= 0 && controlChara_->getSkill(skill) != -1) {
            links().showSkillHelp(skill, q);
            return true;
        }
    }
    const std::int32_t command = BtlHudCommand::getCommandIndex(q);
    if (hudCommand_ && command >= 0 && hudCommand_->isVisibleCommand(command)) {
        links().showCommandHelp(command, q);
        return true;
    }
    return false;
}

// ---- turns and automatic commands

std::int32_t BtlCommandMgr::ownTurnSerial(BtlChara* chara) const {
    return turnMgr_ ? turnMgr_->getTurnSerial(chara, false) : -1;
}

BtlChara* BtlCommandMgr::randomOpponent(const BtlChara* chara) const {
    if (!charaMgr_ || !chara) return nullptr;
    return charaMgr_->getRandomChara(chara->isParty() ? kGroupMonsters : kGroupParty, btl::MASK_ALIVE);
}

void BtlCommandMgr::animateWaitTurn(float dt) {
    if (isInputBlocked() || !turnMgr_) return;
    std::vector<BtlTurnMgr::Ready> ready;
    turnMgr_->update(dt, ready);
    std::int32_t lastParty = -1;
    for (const BtlTurnMgr::Ready& r : ready) {
        BtlChara* chara = turnMgr_->findChara(r.charaId);
        if (!chara) {
            commandAssert("BtlCommandMgr::animateWaitTurn");
            continue;
        }
        if (chara->getActionMgr() && chara->getActionMgr()->onChargeTurn(r.serial)) continue;
        if (chara->isMonster()) {
            thinkMonsterCommand(chara, r.serial);
            lastParty = 0;
        } else if (chara != controlChara_) {
            thinkPartyCommand(chara, r.serial);
            lastParty = 1;
        } else if (getMode() == MODE_WAIT) {
            requestMode(MODE_TURN_START);
            links().playSE(980);
            lastParty = 1;
        }
    }
    if (lastParty >= 0) links().setTurnHudLastParty(lastParty != 0);
}

void BtlCommandMgr::thinkMonsterCommand(BtlChara* chara, std::int32_t turnCard) {
    if (chara == controlChara_ && getMode() != MODE_WAIT) return;
    std::int32_t a = 0, b = 0;
    const std::int32_t skill = chara->thinkMonster(&a, &b);
    if (skill == -1) return;
    BtlChara* target = chara->getCurrentTarget();
    if (!target) target = randomOpponent(chara);
    pushCommand(chara, target, btl::CMD_SKILL, std::uint32_t(skill), btl::kNone, std::uint32_t(turnCard), nullptr,
                btl::kNone, false, false);
    chara->onTargetChanged(target, skill);
}

void BtlCommandMgr::thinkPartyCommand(BtlChara* chara, std::int32_t turnCard) {
    if (!chara) {
        commandAssert("BtlCommandMgr::thinkPartyCommand");
        return;
    }
    BtlChara* target = chara->getCurrentTarget();
    if (!direction_ || direction_->getDirection() != 1) {
        if (!target) target = randomOpponent(chara);
        if (!target) return;
        chara->setupSkillAction(0);
        pushCommand(chara, target, btl::CMD_SKILL, 0, btl::kNone, std::uint32_t(turnCard), nullptr, btl::kNone,
                    false, false);
        return;
    }
    const std::int32_t skill = chara->thinkPartyAuto(target);
    if (skill < 0) return;
    direction_->setSkillMemory(chara->getPartySlot(), skill);
    pushCommand(chara, target, btl::CMD_SKILL, std::uint32_t(skill), btl::kNone, std::uint32_t(turnCard), nullptr,
                btl::kNone, false, false);
}

void BtlCommandMgr::pushCommand(BtlChara* chara, BtlChara* target, std::uint32_t kind, std::uint32_t id,
                                std::uint32_t area, std::uint32_t turnCard, BtlChara* extra, std::uint32_t itemSlot,
                                bool isRush, bool isRushFirst) {
    if (!chara) return;
    if (!target) {
        if (area != btl::kNone && charaMgr_)
            target = charaMgr_->getAreaBC(std::int32_t(area));
        else
            target = randomOpponent(chara);
    }
    if (!target) return;
    std::int32_t serial = std::int32_t(turnCard);
    if (turnCard == 0xFFFFFFFFu || turnCard == 0xFFFFFFFEu) serial = ownTurnSerial(chara);
    if (kind == btl::CMD_SKILL || kind == btl::CMD_FATAL_DRIVE) chara->setupSkillAction(std::int32_t(id));
    if (kind == btl::CMD_MOVE || kind == btl::CMD_ESCAPE) links().refreshActionPoints();
    BtlCommandData command;
    command.set(target, area, kind, id, links().getTacticsLevel(), serial, extra, itemSlot, isRush, isRushFirst);
    if (BtlCharaActionMgr* actions = chara->getActionMgr()) actions->pushCommand(command);
    if (chara == controlChara_) links().addActed(chara);
}

void BtlCommandMgr::pushCommandInput(BtlChara* target, std::uint32_t area, BtlChara* extra, std::uint32_t itemSlot,
                                     bool isRush, bool isRushFirst) {
    BtlChara* c = controlChara_;
    if (!c) return;
    switch (inputKind_) {
        case 1:
            // An item command always names its core item slot: without one
            // given, the slot of the item in use.
            pushCommand(c, target, btl::CMD_ITEM, std::uint32_t(c->getUseItemSlot()), area, btl::kNone, extra,
                        itemSlot == btl::kNone ? std::uint32_t(c->getUseItemSlot()) : itemSlot, isRush,
                        isRushFirst);
            return;
        case 2: {
            const std::int32_t skill = links().getSelectedSkillIndex();
            if (skillFromWait_ && c->getActionMgr()) {
                BtlActionServices& services = BtlActionServices::get();
                const std::int32_t before = services.getActionPoints();
                c->setupSkillAction(skill);
                const std::int32_t cost = before - services.getActionPoints();
                c->getActionMgr()->execSkillChain(btl::CMD_SKILL, std::uint32_t(skill), target, cost, nullptr);
                return;
            }
            pushCommand(c, target, btl::CMD_SKILL, std::uint32_t(skill), area, btl::kNone, nullptr, btl::kNone, false,
                        false);
            return;
        }
        case 5:
            pushCommand(c, target, btl::CMD_GUARD, btl::kNone, area, btl::kNone, extra, itemSlot, isRush, isRushFirst);
            return;
        case 7:
            pushCommand(c, target, btl::CMD_MOVE, 0, area, btl::kNone, extra, itemSlot, isRush, isRushFirst);
            return;
        default:
            commandAssert("BtlCommandMgr::pushCommandInput");
            return;
    }
}

void BtlCommandMgr::pushCommandTimeCard(BtlChara* chara, BtlChara* target, std::uint32_t kind, std::uint32_t id,
                                        std::uint32_t turnCard) {
    if (!chara || !target) commandAssert("BtlCommandMgr::pushCommandTimeCard");
    std::uint32_t area = btl::kNone;
    if (target && !target->isParty() && !target->isMonster()) {
        const std::int32_t a = BtlActionServices::get().getAreaOf(target);
        if (a >= 0) area = std::uint32_t(a);
    }
    pushCommand(chara, target, kind, id, area, turnCard, nullptr, btl::kNone, false, false);
}

void BtlCommandMgr::onCharaStateChange(BtlChara* chara) {
    const std::int32_t m = getMode();
    if (chara && chara == controlChara_ && !isInputBlocked() && !chara->isMatchStateMask(btl::MASK_CAN_ACT) &&
        m != MODE_WAIT && m != MODE_INFO_PARTY && m != MODE_INFO_MONSTER)
        resetState();
}

// ---- modes

void BtlCommandMgr::setupWait() {
    if (!controlChara_ || !controlChara_->isParty()) changeControlBCStep(1);
    if (!controlChara_) commandAssert("BtlCommandMgr::setupWait");
    if (itemRush_) links().hud("monstersub visible");
    setPartyAnimate(controlChara_, true);
    itemRush_ = 0;
    itemRushFromWait_ = 0;
    skillFromWait_ = 0;
    links().setTimeEffects(true);
    setCharacterFreezeFlag(paused_ != 0);
    if (!controlChara_ || !turnMgr_) return;
    if (!turnMgr_->isTurnReady(controlChara_))
        turnMgr_->setActiveControl(controlChara_, false);
    else
        requestMode(MODE_TURN_START);
}

std::int32_t BtlCommandMgr::animateWait(float dt) {
    animateFatalDrive(dt);
    refreshCommandHud();
    // A running chain goes on with a skill straight from the wait.
    if (controlChara_ && links().isSkillChainActive(controlChara_) && hudCommand_ &&
        hudCommand_->isActiveCommand(1) && isInputSkillSelect()) {
        skillFromWait_ = 1;
        inputKind_ = 2;
        requestMode(MODE_SELECT_SKILL);
        return 0;
    }
    const bool on = isInputSkillSelect();
    if (!skillCommandShown_ && on && !links().isTutorialRestriction(3)) {
        skillCommandShown_ = true;
        if (hudCommand_) hudCommand_->close();
        links().hud("skillcommand open");
    } else if (skillCommandShown_ && !on) {
        skillCommandShown_ = false;
        if (hudCommand_) hudCommand_->open();
        links().hud("skillcommand close");
    }
    return 0;
}

void BtlCommandMgr::leaveWait() {
    links().resetFatalDriveCharge();
    links().hud("fataldrive reset");
}

bool BtlCommandMgr::isInputSkillSelect() {
    if (!input_) return false;
    if (skillSelectStyle_ == 0) return input_->isButton(7, BtlCommandInput::HELD, 65);
    if (skillSelectStyle_ == 1) {
        if (input_->isButton(7, BtlCommandInput::PRESSED, 66) && !links().isTutorialRestriction(10))
            skillSelectOn_ = skillSelectOn_ ? 0 : 1;
        return skillSelectOn_ != 0;
    }
    commandAssert("BtlCommandMgr::isInputSkillSelect");
    skillSelectStyle_ = 0;
    return false;
}

void BtlCommandMgr::enterTurnStart() { requestMode(MODE_SELECT_COMMAND); }

std::int32_t BtlCommandMgr::animateTurnStart(float) {
    if (!links().isCameraBusy(1) && links().isEventQueueEmpty(controlChara_)) requestMode(MODE_SELECT_COMMAND);
    return 0;
}

void BtlCommandMgr::enterCommandEnd() { requestMode(MODE_WAIT); }

std::int32_t BtlCommandMgr::animateCommandEnd(float) {
    if (links().isCameraBusy(7)) return 0;
    setPartyAnimate(controlChara_, true);
    setCharacterFreezeFlag(paused_ != 0);
    links().hud("message command end");
    requestMode(MODE_WAIT);
    return 0;
}

void BtlCommandMgr::setupSelectCommand() {
    if (!hudCommand_ || !controlChara_) {
        commandAssert("BtlCommandMgr::setupSelectCommand");
        return;
    }
    refreshCommandHud();
    if (!hudCommand_->hasActiveCommand() && turnMgr_ && !turnMgr_->isTurnReady(controlChara_))
        requestMode(MODE_COMMAND_END);
    else if (turnMgr_)
        turnMgr_->setActiveControl(controlChara_, true);
}

std::int32_t BtlCommandMgr::animateSelectCommand(float) {
    if (!hudCommand_ || !controlChara_ || !input_) return 0;
    refreshCommandHud();
    if (!hudCommand_->hasActiveCommand()) return 0;
    inputKind_ = -1;
    if (hudCommand_->isActiveCommand(0) && !links().isTutorialRestriction(2) &&
        (input_->isButton(2, BtlCommandInput::PRESSED, 68) || input_->isKeyAssign(88, BtlCommandInput::PRESSED))) {
        inputKind_ = 0;
        BtlChara* target = getCommandChara();
        if (!target) target = randomOpponent(controlChara_);
        if (target)
            pushCommand(controlChara_, target, btl::CMD_SKILL, 0, btl::kNone, btl::kNone, nullptr, btl::kNone, false,
                        false);
        requestMode(MODE_COMMAND_END);
    } else if (hudCommand_->isActiveCommand(1) && isInputSkillSelect()) {
        inputKind_ = 2;
        requestMode(MODE_SELECT_SKILL);
    } else if (hudCommand_->isActiveCommand(6) && input_->isButton(1, BtlCommandInput::PRESSED, 70)) {
        requestMode(MODE_ESCAPE);
        inputKind_ = 8;
    }
    if (inputKind_ == 2) links().playSE(993);
    if (inputKind_ == 0) {
        hudCommand_->playDecide(0);
        links().playSE(992);
    }
    if (inputKind_ == 8) links().playSE(992);
    return 0;
}

void BtlCommandMgr::leaveSelectSkill() {
    if (!inputActive_) return;
    skillCommandShown_ = false;
    if (hudCommand_) hudCommand_->open();
    links().hud("skillcommand close");
}

void BtlCommandMgr::enterInfoParty() {
    if (!selectChara_ || !selectChara_->isParty()) selectChara_ = controlChara_;
    links().hud("info open");
    links().playSE(1614);
}

void BtlCommandMgr::enterInfoMonster() {
    if (!selectChara_ || !selectChara_->isMonster()) selectChara_ = getCommandChara();
    if (!selectChara_) return;
    links().hud("info open");
    links().playSE(1614);
}

std::int32_t BtlCommandMgr::animateInfo(float) {
    if (!input_ || links().isInfoPageChanging()) return 0;
    const std::int32_t m = getMode();
    // A click on the character list walks by the distance to the clicked row.
    if (const std::int32_t clicked = links().takeCharaListClick(); clicked >= 0 && selectChara_) {
        std::vector<BtlChara*> list;
        const std::int32_t shown = collectInfoCharas(list);
        if (shown >= 0 && clicked != shown) moveInfoChara(clicked - shown);
        return 0;
    }
    if (m == MODE_INFO_MONSTER) {
        if (!selectChara_ || input_->isButton(5, BtlCommandInput::PRESSED, 91)) {
            requestMode(MODE_INFO_PARTY);
            return 0;
        }
        if (input_->isButton(4, BtlCommandInput::PRESSED, 89))
            moveInfoChara(-1);
        else if (input_->isButton(7, BtlCommandInput::PRESSED, 90))
            moveInfoChara(1);
        return 0;
    }
    if (input_->isButton(0, BtlCommandInput::PRESSED, 93)) {
        if (m == MODE_INFO_PARTY)
            requestMode(MODE_INFO_SKILL);
        else if (m == MODE_INFO_SKILL)
            requestMode(links().hasCoreItemHolder() ? MODE_INFO_ITEM : MODE_INFO_PARTY);
        else
            requestMode(MODE_INFO_PARTY);
    } else if (input_->isButton(8, BtlCommandInput::PRESSED, 92)) {
        requestMode(MODE_INFO_MONSTER);
    } else if (input_->isButton(4, BtlCommandInput::PRESSED, 89)) {
        moveInfoChara(-1);
    } else if (input_->isButton(7, BtlCommandInput::PRESSED, 90)) {
        moveInfoChara(1);
    }
    return 0;
}

std::int32_t BtlCommandMgr::collectInfoCharas(std::vector<BtlChara*>& list) const {
    if (!charaMgr_) return -1;
    // Party pages walk battle slots 0..3; the monster page walks the
    // controlled character's living targets. Both wrap.
    if (getMode() == MODE_INFO_MONSTER) {
        charaMgr_->collectCharaList(list, kGroupMonsters, btl::MASK_ALIVE);
    } else {
        for (std::int32_t slot = 0; slot < 4; ++slot)
            if (BtlChara* c = charaMgr_->getPartyAtPosition(slot)) list.push_back(c);
    }
    const auto it = std::find(list.begin(), list.end(), selectChara_);
    return it == list.end() ? -1 : std::int32_t(it - list.begin());
}

void BtlCommandMgr::moveInfoChara(std::int32_t step) {
    if (!charaMgr_ || !selectChara_) return;
    std::vector<BtlChara*> list;
    const std::int32_t shown = collectInfoCharas(list);
    if (list.empty() || shown < 0) return;
    const std::int32_t n = std::int32_t(list.size());
    const std::int32_t next = ((shown + step) % n + n) % n;
    if (list[std::size_t(next)] == selectChara_) return;
    selectChara_ = list[std::size_t(next)];
    links().hud("info change");
    links().playSE(991);
}

void BtlCommandMgr::leaveInfo() { links().hud("info close"); }

void BtlCommandMgr::setupEscape() {
    if (!controlChara_) commandAssert("BtlCommandMgr::setupEscape");
    links().hud("escape open");
    refreshCommandHud();
    if (turnMgr_ && controlChara_) turnMgr_->endTurn(ownTurnSerial(controlChara_), 200.0f, -1, false);
}

std::int32_t BtlCommandMgr::animateEscape(float dt) {
    escapeTime_ -= dt;
    links().setEscapeGauge(escapeTime_ / kEscapeTime);
    if (escapeTime_ <= 0.0f && controlChara_) {
        links().refreshActionPoints();
        BtlCommandData command;
        command.set(controlChara_, btl::kNone, btl::CMD_ESCAPE, 1, links().getTacticsLevel(),
                    ownTurnSerial(controlChara_), nullptr, btl::kNone, false, false);
        if (BtlCharaActionMgr* actions = controlChara_->getActionMgr()) actions->pushCommand(command);
        links().addActed(controlChara_);
        requestMode(MODE_COMMAND_END);
    }
    if (input_ && getMode() == MODE_ESCAPE && input_->isButton(1, BtlCommandInput::PRESSED, 70)) cancelEscape();
    return 0;
}

void BtlCommandMgr::leaveEscape() { links().hud("escape close"); }

void BtlCommandMgr::setupInputGuard() {
    if (!guard_->isGuarding()) {
        gamediag::assertion(kCommandSource, 0, "BtlCommandMgr::setupInputGuard");
        requestMode(MODE_WAIT);
        return;
    }
    if (resumeGuard_) {
        resumeGuard_ = 0;
        refreshCommandHud();
        return;
    }
    if (controlChara_ && controlChara_->isParty()) {
        links().playGuardMotion(controlChara_, true);
        links().playSE(78);
    }
    refreshCommandHud();
}

std::int32_t BtlCommandMgr::animateInputGuard(float dt) {
    guard_->refreshCanGuard();
    guard_->checkHold();
    guard_->updateWindow(dt);
    if (!(guard_->isGuarding() && guard_->canGuard())) requestMode(MODE_WAIT);
    return 0;
}

void BtlCommandMgr::leaveInputGuard() {
    if (paused_) return;
    guard_->resetGuard();
    if (controlChara_ && controlChara_->isParty() && controlChara_->isAlive())
        links().playGuardMotion(controlChara_, false);
    refreshCommandHud();
}

std::int32_t BtlCommandMgr::animateIdle(float) { return 0; }

void BtlCommandMgr::onModeSwitched() {
    if (input_) input_->onInputCleared();
}
