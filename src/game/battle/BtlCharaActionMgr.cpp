#include "game/battle/BtlCharaActionMgr.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/UtilMode.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionChange.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaActionCoreDrive.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/battle/hud/BtlHudMap.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

constexpr const char* kFlowSource = "BtlCharaActionMgr";
constexpr std::int32_t kFlowRefActor = 10000;
constexpr std::int32_t kFlowRefTarget = 10001;

enum ActionGroup : std::int32_t {
    GROUP_PARTY_FIELD = 6,
    GROUP_FIGHTERS = 20,
    GROUP_ALL = 24,
};

std::recursive_mutex& modeLock() {
    static std::recursive_mutex lock;
    return lock;
}
std::atomic<bool> gPerformanceStarted{false};

BtlActionServices& flowServices() { return BtlActionServices::get(); }

void flowAssert(const char* function) { gamediag::assertion(kFlowSource, 0, function); }

// The model position of a character (its home without a model).
void modelPos(const BtlChara* c, float out[3]) {
    if (const Chara* model = c ? c->getChara() : nullptr) {
        const auto& p = model->getWorldPosition();
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    } else if (c) {
        std::copy(c->getHomePos(), c->getHomePos() + 3, out);
    } else {
        out[0] = out[1] = out[2] = 0.0f;
    }
}

float distance(const float a[3], const float b[3]) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float distanceFromHome(const BtlChara* c) {
    float pos[3];
    modelPos(c, pos);
    return distance(pos, c->getHomePos());
}

// The skills (by table index) after which another character takes the
// actor's place.
bool flowIsChangeCharaSkill(std::int32_t skill) { return skill == 270 || skill == 432; }

// The skill (by its table index) that brings in another character and one
// special skill.
bool inTimeStopSkill(std::int32_t skill) { return skill == 270 || skill == 298; }

// Tactics points an order skill earns.
constexpr std::int32_t kFlowOrderTacticsPoints = 5;

BtlActionOrderMgr* flowOrders(const GameModeBattle* battle) {
    return battle ? battle->getActionOrderMgr() : nullptr;
}

// The character the command manager controls (the character manager keeps
// the reference).
BtlChara* flowControlChara(const GameModeBattle* battle) {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    return mgr ? mgr->getControlBC() : nullptr;
}

}  // namespace

// ============================================================ construction

BtlCharaActionMgr::BtlCharaActionMgr(GameModeBattle* battle_, BtlChara* chara_)
    : battle(battle_),
      mode(std::make_unique<UtilMode<BtlCharaActionMgr>>(this)),
      chara(chara_),
      skillChain(std::make_unique<BtlSkillChain>(battle_, chara_)) {
    using M = BtlCharaActionMgr;
    struct Entry {
        void (M::*enter)();
        std::int32_t (M::*update)(float);
    };
    static constexpr Entry kModes[MODE_COUNT] = {
        {nullptr, &M::updateWait},
        {&M::enterChargeStart, &M::updateChargeStart},
        {&M::enterBeforeSkill, nullptr},
        {&M::enterCharaChange, &M::updateToMoveBack},
        {&M::enterBeforeActionOrder, nullptr},
        {&M::enterBeforeFatalDrive, nullptr},
        {&M::enterEnterCutin, &M::updateEnterCutin},
        {&M::enterBeforeExec, &M::updateBeforeExec},
        {&M::enterExecCommand, &M::updateExecCommand},
        {&M::enterExecItemUse, &M::updateExecItemUse},
        {&M::enterExecItemEff, &M::updateExecItemEff},
        {&M::enterExecItemReturn, &M::updateToMoveBack},
        {&M::enterExecCommonUse, &M::updateExecCommonUse},
        {&M::enterExecCommonEff, &M::updateToMoveBack},
        {&M::enterBeforeItemRush, nullptr},
        {&M::enterExecItemRushUse, &M::updateExecItemRushUse},
        {&M::enterExecItemRushEff, &M::updateEndTimeStopToMoveBack},
        {&M::enterExecGuard, &M::updateExecGuard},
        {&M::enterExecGuardEnd, &M::updateToMoveBack},
        {&M::enterBeforeCoreDrive, nullptr},
        {&M::enterExecCoreDriveUse, &M::updateExecCoreDriveUse},
        {&M::enterExecCoreDriveEff, &M::updateEndTimeStopToMoveBack},
        {&M::enterMoveBack, &M::updateMoveBack},
    };
    for (const Entry& e : kModes) mode->addMode(e.enter, e.update, nullptr);
    mode->immediateRerun = true;
    mode->keepInput = true;
    mode->changeMode(MODE_WAIT);
}

BtlCharaActionMgr::~BtlCharaActionMgr() = default;

void BtlCharaActionMgr::clearPerformanceStarted() { gPerformanceStarted.store(false); }
bool BtlCharaActionMgr::isPerformanceStarted() { return gPerformanceStarted.load(); }

std::int32_t BtlCharaActionMgr::getLockKind(std::uint32_t kind) {
    switch (kind) {
        case btl::CMD_ITEM:
            return 3;
        case btl::CMD_SKILL:
            return 1;
        case btl::CMD_GUARD:
        case btl::CMD_WAIT:
            return 2;
        case btl::CMD_ESCAPE:
            return 4;
        default:
            return 0;
    }
}

void BtlCharaActionMgr::changeMode(std::int32_t m) { mode->changeMode(std::uint32_t(m)); }

std::int32_t BtlCharaActionMgr::getMode() const { return mode->getCurrentMode(); }

// ============================================================ skill queries

bool BtlCharaActionMgr::isChargeSkill(std::uint32_t skill) const {
    return chara && skill != btl::kNone && SkillUtil::getCharge(chara->getSkill(std::int32_t(skill))) > 0;
}

bool BtlCharaActionMgr::isOrderSkill(std::uint32_t skill) const {
    return chara && skill != btl::kNone && chara->hasActionOrderData(std::int32_t(skill));
}

bool BtlCharaActionMgr::isTimeStop(const BtlCommandData& c) const {
    switch (c.kind) {
        case btl::CMD_ITEM:
            return c.isRush != 0;
        case btl::CMD_SKILL:
            return isChargeSkill(c.id) || isOrderSkill(c.id) ||
                   (c.id != btl::kNone && inTimeStopSkill(chara->getSkill(std::int32_t(c.id))));
        case btl::CMD_FATAL_DRIVE:
        case btl::CMD_CORE_DRIVE:
            return true;
        case btl::CMD_CHANGE:
            return c.id == 0;
        case btl::CMD_ESCAPE:
            return c.id == 1;
        default:
            return false;
    }
}

bool BtlCharaActionMgr::isTimeStopPlacement(const BtlCommandData& c) const {
    if (!isTimeStop(c)) return false;
    return (c.kind == btl::CMD_ITEM && c.isRush) || c.kind == btl::CMD_FATAL_DRIVE ||
           c.kind == btl::CMD_CORE_DRIVE ||
           (c.kind == btl::CMD_SKILL && (isChargeSkill(c.id) || isOrderSkill(c.id)));
}

// ============================================================ commands

void BtlCharaActionMgr::pushCommand(const BtlCommandData& in) {
    BtlCommandData c = in;
    const bool isSkill = c.kind == btl::CMD_SKILL;
    const bool order = isSkill && !isChargeSkill(c.id) && isOrderSkill(c.id);
    if (c.kind != btl::CMD_CHANGE) c.partner = nullptr;
    if (c.kind != btl::CMD_ITEM) {
        c.itemSlot = btl::kNone;
        c.isRush = 0;
        c.isRushFirst = 0;
    }
    switch (c.kind) {
        case btl::CMD_ITEM:
            if (!chara || !chara->isSetCoreItem(std::int32_t(c.itemSlot))) {
                flowAssert("BtlCharaActionMgr::pushCommand");
                return;
            }
            c.partner = nullptr;
            if (!c.isRush) {
                c.isRushFirst = 0;
                queue.push_front(c);
            } else {
                for (const BtlCommandData& r : rushList)
                    if (r.kind == btl::CMD_CORE_DRIVE) {
                        flowAssert("BtlCharaActionMgr::pushCommand");
                        return;
                    }
                rushList.push_back(c);
            }
            break;
        case btl::CMD_SKILL:
            if (isChargeSkill(c.id)) {
                chargeCommand = c;
                chargeTotal = chargeRemain = float(SkillUtil::getCharge(chara->getSkill(std::int32_t(c.id))));
                chargeStarted = 0;
                chargeDone = 0;
            } else if (order) {
                orderList.push_back(c);
            } else {
                queue.push_back(c);
            }
            break;
        case btl::CMD_FATAL_DRIVE:
            queue.push_front(c);
            break;
        case btl::CMD_CORE_DRIVE:
            c.isRush = 1;
            rushList.push_back(c);
            break;
        case btl::CMD_GUARD:
        case btl::CMD_CHANGE:
        case btl::CMD_MOVE:
        case btl::CMD_ESCAPE:
        case btl::CMD_WAIT:
            queue.push_back(c);
            break;
        default:
            flowAssert("BtlCharaActionMgr::pushCommand");
            return;
    }
    if (!order) flowServices().lockTurn(c.turnSerial, getLockKind(c.kind));
}

bool BtlCharaActionMgr::update(float dt) {
    if (!enabled || flowServices().isCommandPaused()) return true;
    std::lock_guard<std::recursive_mutex> guard(modeLock());
    if (isPerformanceStarted() || !chara || !chara->getFlag(btl::STATE_ACTION_MGR)) return true;
    mode->update(dt);
    return true;
}

// ============================================================ queries

std::int32_t BtlCharaActionMgr::getChainCount() const { return skillChain->chainCount; }

std::int32_t BtlCharaActionMgr::getControlMode() const {
    const std::int32_t m = mode->getCurrentMode();
    switch (m) {
        case -1:
            flowAssert("BtlCharaActionMgr::getControlMode");
            return 0;
        case MODE_WAIT:
        case MODE_BEFORE_SKILL:
            return 0;
        case MODE_BEFORE_ACTION_ORDER:
        case MODE_BEFORE_FATAL_DRIVE:
        case MODE_ENTER_CUTIN:
        case MODE_BEFORE_EXEC:
        case MODE_BEFORE_ITEM_RUSH:
            return 1;
        case MODE_MOVE_BACK:
            return 3;
        default:
            return 2;
    }
}

std::uint32_t BtlCharaActionMgr::getFirstQueuedSkill() const {
    for (const BtlCommandData& c : queue)
        if (c.kind == btl::CMD_SKILL) return c.id;
    return btl::kNone;
}

bool BtlCharaActionMgr::hasPendingCommand() const {
    if (!queue.empty()) return true;
    if (!flowServices().isBattleFinished() && !orderList.empty() && isOrderGateOpen()) return true;
    return !rushList.empty();
}

bool BtlCharaActionMgr::hasChangeCommand() const { return execCommand.kind == btl::CMD_CHANGE || hasQueuedChange(); }

bool BtlCharaActionMgr::hasQueuedChange() const {
    for (const BtlCommandData& c : queue)
        if (c.kind == btl::CMD_CHANGE) return true;
    return false;
}

bool BtlCharaActionMgr::hasOrderSkill() const {
    for (const BtlCommandData& c : orderList)
        if (c.id != btl::kNone) return true;
    return false;
}

bool BtlCharaActionMgr::isInItemRush() const {
    const std::int32_t m = getMode();
    return m == MODE_EXEC_ITEM_RUSH_USE || m == MODE_EXEC_ITEM_RUSH_EFF;
}

bool BtlCharaActionMgr::isExecOrderSkill() const {
    return execCommand.kind == btl::CMD_SKILL && isOrderSkill(execCommand.id);
}

bool BtlCharaActionMgr::isExecTarget(const BtlChara* target, std::uint32_t selector) const {
    if (!actionRunning || execCommand.target != target) return false;
    if (selector == btl::kNone) return true;
    const bool near = chara && chara->isSkillNear(std::int32_t(execCommand.id));
    return selector == 0 ? near : !near;
}

bool BtlCharaActionMgr::onChargeTurn(std::int32_t serial) {
    if (chargeCommand.empty() || serial != chargeCommand.turnSerial) return false;
    if (!chargeDone) {
        chargeDone = 1;
        if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) {
            std::vector<BtlChara*> party;
            mgr->collectCharaList(party, GROUP_PARTY_FIELD, kCanActMask);
            for (BtlChara* c : party)
                if (BtlCharaActionMgr* other = c->getActionMgr())
                    other->hasCommand = (!other->queue.empty() || !other->execCommand.empty()) ? 1 : 0;
        }
    }
    return true;
}

bool BtlCharaActionMgr::isOrderGateOpen() const {
    // No order skill cuts into an item rush that is still pending.
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) {
        std::vector<BtlChara*> party;
        mgr->collectCharaList(party, GROUP_PARTY_FIELD, 0);
        for (const BtlChara* c : party)
            if (const BtlCharaActionMgr* other = c->getActionMgr(); other && other->hasRush()) return false;
    }
    // Nor into the chain or the rush of the character whose action fulfilled
    // the last order.
    const BtlActionOrderMgr* orders = flowOrders(battle);
    const BtlChara* last = orders ? orders->getLastFulfilled() : nullptr;
    const BtlCharaActionMgr* lastActions = last ? last->getActionMgr() : nullptr;
    return !lastActions || (lastActions->getChainCount() <= 0 && !lastActions->hasRush());
}

// ============================================================ mode 0

std::int32_t BtlCharaActionMgr::updateWait(float dt) {
    (void)dt;
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    // 1. Charge hand-over.
    if (chargeDone && !flowServices().hasOrderSkillQueued()) {
        bool busy = false;
        if (mgr) {
            std::vector<BtlChara*> party;
            mgr->collectCharaList(party, GROUP_PARTY_FIELD, kCanActMask);
            for (BtlChara* c : party)
                if (BtlCharaActionMgr* other = c->getActionMgr(); other && other->hasCommand) busy = true;
        }
        if (!busy) {
            queue.push_front(chargeCommand);
            flowServices().lockTurn(chargeCommand.turnSerial, getLockKind(chargeCommand.kind));
            chargeCommand.reset();
            chargeTotal = chargeRemain = 0.0f;
            chargeStarted = chargeDone = 0;
        }
    }
    // 2. Drop check.
    const bool finished = flowServices().isBattleFinished();
    const bool cannotAct = !chara->isMatchStateMask(kCanActMask);
    if ((cannotAct || (finished && getChainCount() <= 0)) &&
        (!queue.empty() || isCharging() || !orderList.empty() || !rushList.empty())) {
        const bool change = !queue.empty() && queue.front().kind == btl::CMD_CHANGE && queue.front().id == 1;
        if (!change) changeChargeEffect();
    }
    // 3..6.
    if (isCharging()) {
        changeMode(MODE_CHARGE_START);
    } else if (!finished && !rushList.empty()) {
        changeMode(MODE_BEFORE_SKILL);
    } else if (!finished && !orderList.empty() && isOrderGateOpen()) {
        changeMode(MODE_BEFORE_SKILL);
    } else if (frontCommandReady()) {
        changeMode(MODE_BEFORE_SKILL);
    }
    return 0;
}

bool BtlCharaActionMgr::frontCommandReady() {
    if (queue.empty()) return false;
    BtlCommandData& front = queue.front();
    // A target that fell has been replaced on the character.
    if (BtlChara* replacement = chara->getCurrentTarget();
        replacement && front.target && front.target != replacement &&
        front.target->getBtlCharaType() != chara->getBtlCharaType() && !front.target->isAlive())
        front.target = replacement;
    if (getChainCount() > 0) return true;
    const std::uint32_t kind = front.kind;
    if (kind == btl::CMD_ITEM || kind == btl::CMD_FATAL_DRIVE || kind == btl::CMD_ESCAPE) return true;
    if (kind == btl::CMD_SKILL && (chara->isShiftSkill(std::int32_t(front.id)) || isChargeSkill(front.id)))
        return true;
    if (kind != btl::CMD_SKILL || !chara->isSkillNear(std::int32_t(front.id))) return true;
    BtlChara* target = front.target;
    if (!target) return true;
    BtlCharaActionMgr* other = target->getActionMgr();
    if (!other || other->getControlMode() == 0) return true;
    return distanceFromHome(target) < kHomeDistance;
}

// ============================================================ charge

void BtlCharaActionMgr::enterChargeStart() {
    if (!chara->isMonster()) {
        flowAssert("BtlCharaActionMgr::setupChargeStart");
        chargeCommand.reset();
        chargeTotal = chargeRemain = 0.0f;
        chargeStarted = chargeDone = 0;
        changeMode(MODE_WAIT);
        return;
    }
    chargeStarted = 1;
    flowServices().setInputActiveKeepMode(false);
    flowServices().setPartyAnimate(chara, false);
    if (BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr) targets->eraseCursor();
    flowServices().stopActionSounds();
    flowServices().unlockTurn(chargeCommand.turnSerial);
    flowServices().setChargeWait(chargeCommand.turnSerial, chargeRemain);
    // The charge keeps the character where it stands: its field-point
    // movement stops (cancelling its actions here would drop the charge),
    // and its charge effect plays.
    chara->stopFieldPointMove();
    chara->playResidentEffect(chargeEffectIndex());
    flowServices().clearCameraQueue();
    BtlExecMacro::resetCameraMacro(true);
    // The model turns to face the charge target.
    if (chargeCommand.target) {
        float own[3];
        float target[3];
        modelPos(chara, own);
        modelPos(chargeCommand.target, target);
        const float dx = target[0] - own[0];
        const float dz = target[2] - own[2];
        const float rot[3] = {0.0f, dx == 0.0f && dz == 0.0f ? 0.0f : std::atan2(dx, dz), 0.0f};
        chara->setRot(0, rot);
    }
    BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
    BtlCharaServices::get().setRefChara(kFlowRefTarget, chargeCommand.target);
    startWaiting(false);
    BtlExecMacro::chargeMacro(chara);
    queueActionEnd();
    showOnlyActor(nullptr);
}

std::int32_t BtlCharaActionMgr::updateChargeStart(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    flowServices().setInputActiveKeepMode(true);
    flowServices().setPartyAnimate(chara, true);
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (mgr) mgr->showFieldChara();
    BtlExecMacro::cameraFrontJustMacro(mgr ? mgr->getControlBC() : nullptr);
    // The members may order the controlled character again.
    if (BtlActionOrderMgr* orders = flowOrders(battle)) orders->onAction(flowControlChara(battle), 0, false);
    changeMode(MODE_WAIT);
    return 0;
}

// ============================================================ before-set-ups

void BtlCharaActionMgr::enterBeforeSkill() {
    chara->stopFieldPointMove();
    actionTacticsLevel = BtlCharaServices::get().getTacticsLevel();
    const bool finished = flowServices().isBattleFinished();
    if (!queue.empty() && queue.front().kind == btl::CMD_FATAL_DRIVE &&
        chara->isExtraSkill(std::int32_t(queue.front().id))) {
        changeMode(MODE_BEFORE_FATAL_DRIVE);
    } else if (!finished && !rushList.empty()) {
        changeMode(MODE_BEFORE_ITEM_RUSH);
    } else if (!finished && !orderList.empty() && isOrderGateOpen()) {
        changeMode(MODE_BEFORE_ACTION_ORDER);
    } else if (!queue.empty()) {
        changeMode(queue.front().kind == btl::CMD_CHANGE && queue.front().id == 1 ? MODE_CHARA_CHANGE
                                                                                   : MODE_BEFORE_EXEC);
    } else {
        flowAssert("BtlCharaActionMgr::setupBeforeSkill");
        changeMode(MODE_WAIT);
        return;
    }
    if (isAutoHealExec()) chara->execTurnStart();
}

void BtlCharaActionMgr::enterCharaChange() {
    if (!queue.empty()) {
        execCommand = queue.front();
        queue.pop_front();
    }
    if (!execCommand.target || !execCommand.partner || execCommand.kind != btl::CMD_CHANGE)
        flowAssert("BtlCharaActionMgr::setupCharaChange");
    BtlChara* partner = execCommand.partner;
    flowServices().setInputActive(false);
    flowServices().setPartyAnimate(chara, false);
    if (partner) partner->setFlag(btl::STATE_UPDATED, true);
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) {
        std::vector<BtlChara*> all;
        mgr->collectCharaList(all, GROUP_ALL, 0);
        for (BtlChara* c : all)
            if (c != chara) c->setFlag(btl::STATE_ACTION_MGR, false);
    }
    if (BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr) targets->eraseCursor();
    flowServices().stopActionSounds();
    createAction(false, nullptr);
    endTurnEntry(std::int32_t(execCommand.id), false, true);
    chargeEffectOff();
    // The performance: the character stops walking, the camera is reset at
    // once and the change runs as the character's next action.
    startWaiting(false);
    if (BtlCharaFieldPointMove* move = chara->getFieldPointMove()) move->stopMove();
    flowServices().clearCameraQueue();
    BtlExecMacro::resetCameraMacro(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
    flowServices().cameraOwnerOnly(false);
    if (!partner) return;
    // The partner enters with its entry skill on the same target and takes
    // over the chain count.
    std::uint32_t entrySkill = btl::kNone;
    if (const PartyExtraSkillData* record =
            PartyXml::peekInstance() ? PartyDataManager::getExtraSkillData(partner->getCharaIndex())
                                     : nullptr;
        record && record->shiftSkill >= 0) {
        for (std::int32_t i = 0; i < partner->getSkillCount(); ++i)
            if (partner->getSkill(i) == record->shiftSkill) {
                entrySkill = std::uint32_t(i);
                break;
            }
    }
    BtlCommandData entry;
    entry.set(execCommand.target, btl::kNone, btl::CMD_SKILL, entrySkill,
              std::uint32_t(BtlCharaServices::get().getTacticsLevel()), flowServices().getTurnSerial(partner),
              nullptr, btl::kNone, false, false);
    if (BtlCharaActionMgr* partnerActions = partner->getActionMgr()) {
        partnerActions->pushCommand(entry);
        partnerActions->getSkillChain().setupNormalAttackChain(skillChain->chainCount);
    }
    skillChain->resetChain();
    // The order skills wait for the partner's chain.
    if (BtlActionOrderMgr* orders = flowOrders(battle)) orders->setLastFulfilled(partner);
}

void BtlCharaActionMgr::enterBeforeActionOrder() {
    if (orderList.empty()) {
        flowAssert("BtlCharaActionMgr::setupBeforeActionOrder");
        changeMode(MODE_WAIT);
        return;
    }
    execCommand = orderList.front();
    orderList.pop_front();
    if (execCommand.kind != btl::CMD_SKILL || !isOrderSkill(execCommand.id))
        flowAssert("BtlCharaActionMgr::setupBeforeActionOrder");
    if (auto* order = static_cast<BtlActionOrderCharaData*>(chara->getActionOrderData())) {
        order->clearCompletion();
        order->updateHud();
    }
    flowServices().lockTurn(execCommand.turnSerial, getLockKind(btl::CMD_SKILL));
    prepareTimeStop();
    showOnlyActor(execCommand.target);
    setTimeStopCamera();
    // An order skill gains the action points of its event kind and tactics
    // points, and the controlled character's order chain grows.
    BtlCharaServices::get().addActionPoints(chara, 0, BtlActionOrderMgr::kActionPointKind);
    if (BtlTacticsMgr* tactics = battle ? battle->getTacticsMgr() : nullptr)
        tactics->addTacticsPoint(kFlowOrderTacticsPoints);
    if (BtlChara* control = flowControlChara(battle))
        if (BtlCharaActionMgr* controlActions = control->getActionMgr())
            controlActions->addChainNumOrderSkill();
    changeMode(MODE_EXEC_COMMAND);
}

void BtlCharaActionMgr::enterBeforeFatalDrive() {
    execCommand = queue.front();
    queue.pop_front();
    if (execCommand.kind != btl::CMD_FATAL_DRIVE) flowAssert("BtlCharaActionMgr::setupBeforeFatalDrive");
    prepareTimeStop();
    showOnlyActor(execCommand.target);
    setTimeStopCamera();
    changeMode(MODE_ENTER_CUTIN);
}

void BtlCharaActionMgr::enterEnterCutin() { flowServices().setEnterCutin(chara); }

std::int32_t BtlCharaActionMgr::updateEnterCutin(float dt) {
    (void)dt;
    if (flowServices().isCutinEnded()) changeMode(MODE_EXEC_COMMAND);
    return 0;
}

void BtlCharaActionMgr::enterBeforeItemRush() {
    if (rushList.empty()) {
        flowAssert("BtlCharaActionMgr::setupBeforeItemRush");
        return;
    }
    if (rushList.front().kind == btl::CMD_CORE_DRIVE) {
        changeMode(MODE_BEFORE_CORE_DRIVE);
        return;
    }
    execCommand = rushList.front();
    rushList.pop_front();
    if (!execCommand.target || execCommand.kind != btl::CMD_ITEM) {
        flowAssert("BtlCharaActionMgr::setupBeforeItemRush");
        changeMode(MODE_WAIT);
        return;
    }
    chara->setUseItemSlot(std::int32_t(execCommand.itemSlot));
    if (const ItemUnit* core = chara->getCoreItem(std::int32_t(execCommand.itemSlot))) chara->getUseItem() = *core;
    prepareTimeStop();
    showOnlyActor(execCommand.target);
    setTimeStopCamera();
    flowServices().setPartyAnimate(chara, true);
    changeMode(MODE_EXEC_ITEM_RUSH_USE);
}

void BtlCharaActionMgr::enterBeforeCoreDrive() {
    if (rushList.empty() || !rushList.front().target || rushList.front().kind != btl::CMD_CORE_DRIVE) {
        flowAssert("BtlCharaActionMgr::setupBeforeCoreDrive");
        changeMode(MODE_WAIT);
        return;
    }
    execCommand = rushList.front();
    rushList.pop_front();
    prepareTimeStop();
    showOnlyActor(execCommand.target);
    setTimeStopCamera();
    changeMode(MODE_EXEC_CORE_DRIVE_USE);
}

// ============================================================ mode 7

std::int32_t BtlCharaActionMgr::modeAfterExec() const {
    if (execCommand.kind == btl::CMD_ITEM) return MODE_EXEC_ITEM_USE;
    if (execCommand.kind == btl::CMD_SKILL && chara->isSkillCommon(std::int32_t(execCommand.id)))
        return MODE_EXEC_COMMON_USE;
    if (execCommand.kind == btl::CMD_GUARD) return MODE_EXEC_GUARD;
    return MODE_EXEC_COMMAND;
}

bool BtlCharaActionMgr::isUseBossAttackBeforeRot(const BtlChara* target) const {
    if (!chara->isMonster() || !flowServices().hasBossEntry() || !chara->isBoss()) return false;
    if (isChargeSkill(execCommand.id) || !target || target == chara) return false;
    const Chara* model = chara->getChara();
    const Chara* targetModel = target->getChara();
    if (!model || !targetModel) {
        flowAssert("BtlCharaActionMgr::isUseBossAttackBeforeRot");
        return false;
    }
    const Vector3& to = targetModel->getWorldPosition();
    const float facing = model->getRotToPos(Vector4{to.x, to.y, to.z, 0.0f}).y;
    return std::fabs(model->getRotation().y - facing) * 57.29578f >= 10.0f;
}

bool BtlCharaActionMgr::approachTest() const {
    const std::uint32_t kind = execCommand.kind;
    if (kind == btl::CMD_ITEM || kind == btl::CMD_GUARD) return false;
    if (execCommand.target == chara || !execCommand.target) return false;
    if (!chara->isSkillNear(std::int32_t(execCommand.id))) return false;
    if (chara->isMonster()) return false;
    if (getChainCount() > 0) return false;
    // A skill chained right after the plain attack is used from where the
    // attack left the character.
    return !(execCommand.id != 0 && skillChain->lastSkill == 0);
}

bool BtlCharaActionMgr::distanceTest() const {
    float a[3];
    float b[3];
    modelPos(chara, a);
    modelPos(execCommand.target, b);
    return distance(a, b) >= kApproachMargin;
}

void BtlCharaActionMgr::enterBeforeExec() {
    execCommand = queue.front();
    queue.pop_front();
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (isTimeStop(execCommand)) {
        if (isChargeSkill(execCommand.id) && mgr) {
            std::vector<BtlChara*> party;
            mgr->collectCharaList(party, GROUP_PARTY_FIELD, 0);
            for (BtlChara* c : party) c->setFlag(btl::STATE_GUARD_COPY, c->getFlag(btl::STATE_GUARD));
        }
        prepareTimeStop();
        showOnlyActor(execCommand.target);
        setTimeStopCamera();
        changeMode(MODE_EXEC_COMMAND);
        return;
    }
    if (execCommand.kind == btl::CMD_MOVE) {
        flowServices().setInputActive(false);
        flowServices().setPartyAnimate(chara, false);
        setStateFlagOthers(btl::STATE_ACTION_MGR, false);
        changeMode(MODE_EXEC_COMMAND);
        return;
    }
    if (execCommand.kind == btl::CMD_SKILL && chara->isShiftSkill(std::int32_t(execCommand.id))) {
        changeMode(MODE_EXEC_COMMAND);
        return;
    }
    const std::int32_t next = modeAfterExec();
    if (next != MODE_EXEC_COMMAND) changeMode(next);
    if (isUseBossAttackBeforeRot(execCommand.target)) {
        BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
        BtlCharaServices::get().setRefChara(kFlowRefTarget, execCommand.target);
        startWaiting(false);
        BtlExecMacro::bossAttackBeforeRot(chara, execCommand.target);
        queueActionEnd();
        return;
    }
    if (approachTest() && distanceTest()) {
        BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
        BtlChara* target = execCommand.target;
        if (execCommand.area != btl::kNone && mgr) target = mgr->getAreaBC(std::int32_t(execCommand.area));
        BtlCharaServices::get().setRefChara(kFlowRefTarget, target);
        startWaiting(false);
        BtlExecMacro::numbered(chara, BtlExecMacro::NUM_APPROACH);
        queueActionEnd();
        approached = 1;
        return;
    }
    if (next == MODE_EXEC_COMMAND) changeMode(next);
}

std::int32_t BtlCharaActionMgr::updateBeforeExec(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    approached = 0;
    changeMode(modeAfterExec());
    return 0;
}

// ============================================================ mode 8

const char* BtlCharaActionMgr::getFixMacroFile() const {
    if (execCommand.kind != btl::CMD_SKILL || execCommand.id != 0 || !chara->isParty()) return nullptr;
    const std::int32_t step = std::max(getChainCount(), 0);
    if (step > 4) {
        flowAssert("BtlCharaActionMgr::getFixMacroFile");
        return nullptr;
    }
    const PartyChainSkillData* record = PartyDataManager::getChainSkill(chara->getCharaIndex());
    if (!record || record->macro[step].empty()) return nullptr;
    return record->macro[step].c_str();
}

bool BtlCharaActionMgr::isAutoHealExec() const {
    if (!chara || !chara->getFlag(btl::STATE_ALIVE)) return false;
    const std::int32_t next = getMode();
    if (next == MODE_BEFORE_ITEM_RUSH) {
        if (rushList.empty()) {
            flowAssert("BtlCharaActionMgr::isAutoHealExec");
            return false;
        }
        const BtlCommandData& front = rushList.front();
        return front.kind != btl::CMD_CORE_DRIVE && !(front.isRush && !front.isRushFirst);
    }
    if (next == MODE_CHARA_CHANGE) return false;
    if (next == MODE_BEFORE_ACTION_ORDER) {
        if (orderList.empty()) flowAssert("BtlCharaActionMgr::isAutoHealExec");
        return true;
    }
    // A chained step is not a turn start, nor is a skill that follows the
    // plain attack in a chain.
    if (!queue.empty()) {
        const BtlCommandData& front = queue.front();
        if (front.kind == btl::CMD_SKILL && front.id != btl::kNone && front.id >= 1 && skillChain->lastSkill == 0)
            return false;
    }
    return getChainCount() <= 0;
}

BtlCharaAction* BtlCharaActionMgr::createAction(bool timeCard, const char* fixFile) {
    std::int32_t argument = std::int32_t(execCommand.id);
    if (execCommand.kind == btl::CMD_ITEM) argument = std::int32_t(execCommand.itemSlot);
    if (execCommand.kind == btl::CMD_GUARD) argument = 0;
    BtlCharaAction* action = nullptr;
    if (execCommand.kind == btl::CMD_CHANGE) {
        // The change action carries its sub-kind and the partner that enters.
        auto* change = new BtlCharaActionChange(chara, execCommand.id, nullptr, chara->getActionSerial());
        change->partner = execCommand.partner;
        action = chara->getActionList().insertFront(change, 0);
    } else {
        action = chara->pushAction(std::int32_t(execCommand.kind), argument, 0, nullptr);
    }
    if (!action) return nullptr;
    action->targetId = execCommand.target ? execCommand.target->getBtlId() : -1;
    action->targetArea = execCommand.area == btl::kNone ? -1 : std::int32_t(execCommand.area);
    action->tacticsLevel = execCommand.tacticsLv == btl::kNone ? 1 : std::int32_t(execCommand.tacticsLv);
    action->timeCard = timeCard && flowServices().isTimeCardSerial(execCommand.turnSerial);
    action->fixMacroFile = fixFile;
    presentAction = action;
    return action;
}

void BtlCharaActionMgr::endTurnEntry(std::int32_t skill, bool add, bool hideCharge) {
    const float wait = presentAction ? presentAction->getWait() : 0.0f;
    flowServices().endTurn(chara, execCommand.turnSerial, wait, skill, add);
    if (hideCharge) flowServices().clearCharge(execCommand.turnSerial);
}

void BtlCharaActionMgr::chargeEffectOff() {
    if (!chara) {
        flowAssert("BtlCharaActionMgr::changeChargeEffect");
        return;
    }
    chara->rebindResidentEffect(chargeEffectIndex());
}

void BtlCharaActionMgr::startWaiting(bool withActionRunning) {
    waitPerformance = 1;
    if (withActionRunning) actionRunning = 1;
    gPerformanceStarted.store(true);
}

void BtlCharaActionMgr::queueActionEnd() { BtlExecMacro::actionStartMacro(chara); }

void BtlCharaActionMgr::enterExecCommand() {
    if (!execCommand.target) {
        flowAssert("BtlCharaActionMgr::setupExecCommand");
        return;
    }
    if (execCommand.kind == btl::CMD_ITEM) flowAssert("BtlCharaActionMgr::setupExecCommand");
    if (isChangeCharaSkillCommand()) {
        // The character held back for this moment comes forward.
        BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
        BtlChara* incoming = mgr ? mgr->findReserveChara() : nullptr;
        if (incoming) {
            mgr->setNextFormChara(incoming);
            incoming->setFlag(btl::STATE_HELD_BACK, false);
        } else {
            flowAssert("BtlCharaActionMgr::setupExecCommand");
        }
    }
    BtlCharaAction* action = createAction(true, getFixMacroFile());
    if (isTimeStopPlacement(execCommand)) {
        flowServices().showDirectionAndMap(false);
        setPosTimeStopAction(action);
    }
    endTurnEntry(std::int32_t(execCommand.id), false, true);
    chargeEffectOff();
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
    flowServices().cameraOwnerOnly(false);
    setupExecChain();
}

std::int32_t BtlCharaActionMgr::updateExecCommand(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    if (isTimeStop(execCommand)) endTimeStop();
    changeMode(MODE_MOVE_BACK);
    return 0;
}

std::int32_t BtlCharaActionMgr::updateToMoveBack(float dt) {
    (void)dt;
    if (!waitPerformance) changeMode(MODE_MOVE_BACK);
    return 0;
}

std::int32_t BtlCharaActionMgr::updateEndTimeStopToMoveBack(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    endTimeStop();
    changeMode(MODE_MOVE_BACK);
    return 0;
}

// ============================================================ items

void BtlCharaActionMgr::enterExecItemUse() {
    if (!execCommand.target || execCommand.kind != btl::CMD_ITEM || execCommand.isRush)
        flowAssert("BtlCharaActionMgr::setupExecItemUse");
    const std::int32_t slot = std::int32_t(execCommand.itemSlot);
    if (!chara->isSetCoreItem(slot)) {
        flowAssert("BtlCharaActionMgr::setupExecItemUse");
        return;
    }
    const ItemUnit* core = chara->getCoreItem(slot);
    if (core) chara->getUseItem() = *core;
    chara->setUseItemSlot(slot);
    auto* action = static_cast<BtlCharaActionItem*>(createAction(false, nullptr));
    if (action && core) {
        action->setItem(*core);
        action->setCoreItemSlot(std::uint32_t(slot));
    }
    endTurnEntry(-1, false, true);
    startWaiting(true);
    chara->clearEventQueues();
    if (action) action->execItemUseMacro();
    queueActionEnd();
}

std::int32_t BtlCharaActionMgr::updateExecItemUse(float dt) {
    (void)dt;
    if (!waitPerformance) changeMode(MODE_EXEC_ITEM_EFF);
    return 0;
}

void BtlCharaActionMgr::giveTargetToPresentAction() {
    if (!presentAction) return;
    presentAction->targetId = execCommand.target ? execCommand.target->getBtlId() : -1;
    presentAction->targetArea = execCommand.area == btl::kNone ? -1 : std::int32_t(execCommand.area);
}

void BtlCharaActionMgr::enterExecItemEff() {
    if (!execCommand.target || execCommand.kind != btl::CMD_ITEM) flowAssert("BtlCharaActionMgr::setupExecItemEff");
    giveTargetToPresentAction();
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
}

std::int32_t BtlCharaActionMgr::updateExecItemEff(float dt) {
    (void)dt;
    if (!waitPerformance) changeMode(MODE_EXEC_ITEM_RETURN);
    return 0;
}

void BtlCharaActionMgr::enterExecItemReturn() {
    startWaiting(false);
    BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
    BtlExecMacro::itemUseReturnMacroDirect(chara->getCoreItem(std::int32_t(execCommand.itemSlot)), false);
    queueActionEnd();
}

void BtlCharaActionMgr::enterExecItemRushUse() {
    auto* action = static_cast<BtlCharaActionItem*>(createAction(false, nullptr));
    if (action) {
        action->itemSlot = execCommand.itemSlot;
        action->setItem(chara->getUseItem());
        action->itemRush = 1;
        action->setCoreItemSlot(execCommand.itemSlot);
    }
    if (isTimeStopPlacement(execCommand)) {
        flowServices().showDirectionAndMap(false);
        setPosTimeStopAction(presentAction);
    }
    endTurnEntry(-1, true, false);
    chara->clearEventQueues();
    setTimeStopCamera();
    if (execCommand.isRushFirst) {
        startWaiting(true);
        if (action) action->execItemRushUseMacro(true);
        queueActionEnd();
    } else if (action) {
        // Later entries of the rush run without waiting.
        action->execItemRushUseMacro(false);
    }
}

std::int32_t BtlCharaActionMgr::updateExecItemRushUse(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    if (execCommand.isRushFirst && chara->getChara()) savedMotion = 0;
    changeMode(MODE_EXEC_ITEM_RUSH_EFF);
    return 0;
}

void BtlCharaActionMgr::enterExecItemRushEff() {
    giveTargetToPresentAction();
    if (isTimeStopPlacement(execCommand)) {
        flowServices().showDirectionAndMap(false);
        setPosTimeStopAction(presentAction);
    }
    setItemRushEffMacroMotion(execCommand);
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
}

void BtlCharaActionMgr::setItemRushEffMacroMotion(const BtlCommandData& command) {
    if (!chara || command.kind != btl::CMD_ITEM || !command.isRush) return;
    const ItemUnit* core = chara->getCoreItem(std::int32_t(command.itemSlot));
    if (!core) {
        flowAssert("BtlCharaActionMgr::setItemRushEffMacroMotion");
        return;
    }
    if (!ItemXml::getUseData(core->getItemTag())) {
        flowAssert("BtlCharaActionMgr::setItemRushEffMacroMotion");
        return;
    }
    // The use data carries no motion type of its own: every item takes the
    // type 0 rule.
    Chara* model = chara->getChara();
    if (!command.isRushFirst && model && savedMotion != 0xFFFFFFFFu)
        model->setMotionNo(std::int32_t(savedMotion), -1, 0.0f, false);
}

// ============================================================ common skills

void BtlCharaActionMgr::enterExecCommonUse() {
    if (!execCommand.target || execCommand.kind != btl::CMD_SKILL) flowAssert("BtlCharaActionMgr::setupExecCommonUse");
    BtlCharaAction* action = createAction(false, nullptr);
    endTurnEntry(-1, false, true);
    chargeEffectOff();
    startWaiting(true);
    if (action && action->getActionType() == 2) static_cast<BtlCharaActionSkill*>(action)->execCommonUse();
    queueActionEnd();
    flowServices().cameraOwnerOnly(false);
}

std::int32_t BtlCharaActionMgr::updateExecCommonUse(float dt) {
    (void)dt;
    if (!waitPerformance) changeMode(MODE_EXEC_COMMON_EFF);
    return 0;
}

void BtlCharaActionMgr::enterExecCommonEff() {
    if (!execCommand.target || execCommand.kind != btl::CMD_SKILL) flowAssert("BtlCharaActionMgr::setupExecCommonEff");
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
    flowServices().cameraOwnerOnly(false);
}

// ============================================================ guard

void BtlCharaActionMgr::enterExecGuard() {
    if (!execCommand.target || execCommand.kind != btl::CMD_GUARD) {
        flowAssert("BtlCharaActionMgr::setupExecGuard");
        return;
    }
    createAction(true, nullptr);
    endTurnEntry(std::int32_t(execCommand.id), false, true);
    chargeEffectOff();
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
    flowServices().cameraOwnerOnly(false);
    guardTimer = kGuardTime;
    chara->setFlag(btl::STATE_GUARD, true);
    chara->setFlag(btl::STATE_GUARD_WINDOW, true);
}

std::int32_t BtlCharaActionMgr::updateExecGuard(float dt) {
    if (guardTimer > 0.0f) guardTimer -= dt;
    if (guardTimer <= kGuardTime - kGuardWindow) chara->setFlag(btl::STATE_GUARD_WINDOW, false);
    if (!waitPerformance && guardTimer <= 0.0f) changeMode(MODE_EXEC_GUARD_END);
    return 0;
}

void BtlCharaActionMgr::enterExecGuardEnd() {
    guardTimer = 0.0f;
    chara->setFlag(btl::STATE_GUARD, false);
    chara->setFlag(btl::STATE_GUARD_WINDOW, false);
    startWaiting(false);
    chara->clearEventQueues();
    BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
    BtlCharaServices::get().setRefChara(kFlowRefTarget, chara);
    BtlExecMacro::numbered(chara, BtlExecMacro::NUM_SETUP);
    queueActionEnd();
}

// ============================================================ core drive

void BtlCharaActionMgr::enterExecCoreDriveUse() {
    if (execCommand.kind != btl::CMD_CORE_DRIVE) {
        flowAssert("BtlCharaActionMgr::setupExecCoreDriveUse");
        return;
    }
    auto* action = static_cast<BtlCharaActionCoreDrive*>(createAction(false, nullptr));
    if (action && isTimeStopPlacement(execCommand)) {
        flowServices().showDirectionAndMap(false);
        setPosTimeStopAction(action);
    }
    endTurnEntry(-1, true, false);
    chara->clearEventQueues();
    setTimeStopCamera();
    chara->setCoreDriveUsed();
    startWaiting(true);
    if (action) action->use();
    queueActionEnd();
}

std::int32_t BtlCharaActionMgr::updateExecCoreDriveUse(float dt) {
    (void)dt;
    if (!waitPerformance) changeMode(MODE_EXEC_CORE_DRIVE_EFF);
    return 0;
}

void BtlCharaActionMgr::enterExecCoreDriveEff() {
    if (presentAction && execCommand.target) {
        presentAction->targetId = execCommand.target->getBtlId();
        presentAction->targetArea = execCommand.area == btl::kNone ? -1 : std::int32_t(execCommand.area);
    }
    if (presentAction && isTimeStopPlacement(execCommand)) {
        flowServices().showDirectionAndMap(false);
        setPosTimeStopAction(presentAction);
    }
    startWaiting(true);
    chara->execNextAction(true);
    presentAction = nullptr;
    queueActionEnd();
}

// ============================================================ time stop

void BtlCharaActionMgr::setStateFlagOthers(std::int32_t flag, bool on) {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (!mgr) return;
    std::vector<BtlChara*> all;
    mgr->collectCharaList(all, GROUP_ALL, 0);
    for (BtlChara* c : all)
        if (c != chara) c->setFlag(flag, on);
}

void BtlCharaActionMgr::prepareTimeStop() {
    flowServices().setInputActive(false);
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (mgr) {
        std::vector<BtlChara*> fighters;
        mgr->collectCharaList(fighters, GROUP_FIGHTERS, btl::MASK_ALIVE);
        for (BtlChara* c : fighters) {
            if (c == chara) continue;
            for (std::int32_t f : {btl::STATE_GUARD, btl::STATE_HUD_WAIT, btl::STATE_HUD_MESSAGE,
                                   btl::STATE_GUARD_WINDOW, btl::STATE_GUARD_STARTED})
                c->setFlag(f, false);
            c->getActionList().clear();
            c->clearEventQueues();
            if (BtlCharaActionMgr* other = c->getActionMgr()) other->reset();
        }
    }
    flowServices().unlockAll();
    if (BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr) targets->eraseCursor();
    flowServices().clearCameraQueue();
    flowServices().stopActionSounds();
    if (mgr) {
        // Resident effects stay out of the time stop.
        std::vector<BtlChara*> fighters;
        mgr->collectCharaList(fighters, GROUP_FIGHTERS, 0);
        for (BtlChara* c : fighters) c->enableStatusDisplays(false);
    }
    flowServices().killAllEffects();
    setStateFlagOthers(btl::STATE_ACTION_MGR, false);
    if (mgr) mgr->setTimeStopDisplay(false);
    if (BtlActionOrderMgr* orders = flowOrders(battle)) orders->clearIssueFlags();
}

void BtlCharaActionMgr::showOnlyActor(BtlChara* target) {
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) mgr->setDispGroup(false, GROUP_ALL);
    chara->setDisp(true);
    if (target) target->setDisp(true);
}

void BtlCharaActionMgr::setTimeStopCamera() {
    if (flowServices().setTimeStopCamera()) return;
    flowServices().clearCameraQueue();
    flowServices().setCameraFov(kTimeStopFov);
    BtlExecMacro::resetCameraMacro(true);
}

void BtlCharaActionMgr::setPosTimeStopAction(BtlCharaAction* action) {
    if (!action) {
        flowAssert("BtlCharaActionMgr::setPosTimeStopAction");
        return;
    }
    std::vector<BtlChara*> reached;
    BtlChara* main = nullptr;
    if (BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr) {
        std::int32_t targetClass = 0;
        std::int32_t revive = 0;
        action->getTargetType(&targetClass, &revive);
        main = targets->getTargetCharaListByScope(reached, chara, action->targetId, action->getRange(), targetClass,
                                                  revive, false);
    }
    if (!main || reached.empty()) {
        flowAssert("BtlCharaActionMgr::setPosTimeStopAction");
        return;
    }
    const std::int32_t count = std::int32_t(reached.size());
    auto place = [count](BtlChara* c, std::int32_t side, std::int32_t index) {
        float pos[3];
        float rot[3];
        if (!BtlActionServices::get().getTimeStopActionPos(side, index, side == 0 ? 1 : count, pos, rot)) return;
        c->setPos(0, pos, false);
        c->setRot(0, rot);
    };
    place(chara, 0, 0);
    place(main, 1, 0);
    std::int32_t next = 1;
    for (BtlChara* c : reached) {
        if (c == main || c == chara) continue;
        if (next > 3) {
            flowAssert("BtlCharaActionMgr::setPosTimeStopAction");
            continue;
        }
        place(c, 1, next++);
    }
}

void BtlCharaActionMgr::endTimeStop() {
    if (isTimeStopPlacement(execCommand)) flowServices().showDirectionAndMap(true);
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) mgr->setTimeStopDisplay(true);
}

// ============================================================ mode 22

void BtlCharaActionMgr::enterMoveBack() {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    BtlChara* control = mgr ? mgr->getControlBC() : nullptr;
    if (execCommand.kind == btl::CMD_CHANGE && execCommand.id == 1) {
        flowServices().setInputActive(true);
        flowServices().setPartyAnimate(chara, true);
        moveBackAfterChange();
    } else if (isTimeStop(execCommand) && isTimeStopKept()) {
        // Another time-stop action follows at once: the battle runs one more
        // update pass in this frame.
        clearChargeGuardCopy();
        if (battle) battle->setRepeatRequest(true);
    } else if (isTimeStop(execCommand)) {
        clearChargeGuardCopy();
        flowServices().setInputActive(true);
        flowServices().setSuspend(false);
        if (mgr) {
            mgr->setDispGroup(false, GROUP_ALL);
            mgr->refreshCharaSets();
            std::vector<BtlChara*> fighters;
            mgr->collectCharaList(fighters, GROUP_FIGHTERS, 0);
            for (BtlChara* c : fighters) {
                if (c->isMonster() && !c->getFlag(btl::STATE_ALIVE) && !c->getFlag(btl::STATE_6)) continue;
                restoreAfterTimeStop(c);
            }
            for (BtlChara* c : fighters)
                if (c->getFlag(btl::STATE_ON_FIELD)) c->enableStatusDisplays(true);
        }
        BtlExecMacro::cameraFrontJustMacro(control);
        // After a fatal drive it is offered anew (or no more).
        if (execCommand.kind == btl::CMD_FATAL_DRIVE)
            if (BtlFatalDriveMgr* fatal = battle ? battle->getFatalDriveMgr() : nullptr)
                fatal->checkChangeChara(control);
    } else if (execCommand.kind == btl::CMD_MOVE) {
        flowServices().setInputActive(true);
        flowServices().setPartyAnimate(chara, true);
        BtlExecMacro::cameraFrontMacro(control, false);
    } else if (chara == control) {
        BtlExecMacro::cameraFrontMacro(control, true);
    }
    const bool orderSkill = isExecOrderSkill();
    if (orderSkill) {
        // The order chain ends with the last order skill of the round.
        BtlSkillChainLinks& chains = BtlSkillChainLinks::get();
        if (!flowServices().hasOrderSkillQueued() && !chains.isAnyReservedAction() &&
            !chains.isAnyChainSkillAction())
            if (BtlCharaActionMgr* controlActions = control ? control->getActionMgr() : nullptr)
                controlActions->getSkillChain().resetSkillChain();
    } else {
        flowServices().onActionOrder(chara, execCommand.kind, execCommand.id);
    }
    // A character that brings in another one hands over its place.
    execChangeCharaSkill();
    actionRunning = 0;
    const bool reissue = skillChain->followUp;
    if (continueOrEndChain()) return;
    const bool rushItem = execCommand.kind == btl::CMD_ITEM && execCommand.isRush;
    if (rushItem && !rushList.empty() && mgr) {
        std::int32_t monsters = 0;
        mgr->countAlive(nullptr, &monsters);
        if (monsters > 0) {
            changeMode(MODE_WAIT);
            return;
        }
    }
    if (rushItem || execCommand.kind == btl::CMD_CORE_DRIVE) savedMotion = 0xFFFFFFFFu;
    chara->removeChildren();
    chara->setTurnCount(chara->getTurnCount() + 1);
    flowServices().unlockTurn(execCommand.turnSerial);
    chara->clearEffectSlots();
    if (BtlActionOrderMgr* orders = flowOrders(battle))
        orders->turnEndUpdate(std::int32_t(execCommand.kind), chara, orderSkill, reissue);
    actionTacticsLevel = -1;
    if (chara->getFlag(btl::STATE_ON_FIELD) && distanceFromHome(chara) >= kHomeDistance) {
        if (chara->isMonster()) {
            flowAssert("BtlCharaActionMgr::setMoveBack");
        } else {
            BtlCharaServices::get().setRefChara(kFlowRefActor, chara);
            startWaiting(false);
            BtlExecMacro::numbered(chara, BtlExecMacro::NUM_MOVE_BACK);
            queueActionEnd();
        }
    } else if (isRushEndIdle(rushItem)) {
        chara->playIdleFace();
        BtlExecMacro::idleMotionMacro(chara);
    }
}

bool BtlCharaActionMgr::isRushEndIdle(bool rushItem) const {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (!rushItem || !chara->isParty() || !mgr) return true;
    std::int32_t monsters = 0;
    mgr->countAlive(nullptr, &monsters);
    if (monsters > 0) return true;
    // The rush ended the battle: the finishing pose keeps its hands free.
    Chara* model = chara->getChara();
    const std::int32_t motion = model ? model->playingMotion : -1;
    const std::int32_t member = chara->getCharaIndex();
    const bool finishing = motion == 1430 || motion == 1431;
    const bool hide = (member == 0 && finishing) ||
                      (member >= 2 && member <= 5 && (finishing || motion == 1410 || motion == 1411));
    if (hide) model->setWeaponVisible(false, false);
    return false;
}

std::int32_t BtlCharaActionMgr::chargeEffectIndex() const { return chara && chara->isBoss() ? 5 : 4; }

bool BtlCharaActionMgr::isChangeCharaSkillCommand() const {
    return execCommand.kind == btl::CMD_SKILL && execCommand.id != btl::kNone &&
           flowIsChangeCharaSkill(chara->getSkill(std::int32_t(execCommand.id)));
}

void BtlCharaActionMgr::clearChargeGuardCopy() {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (!mgr || !isChargeSkill(execCommand.id)) return;
    std::vector<BtlChara*> party;
    mgr->collectCharaList(party, GROUP_PARTY_FIELD, 0);
    for (BtlChara* c : party) c->setFlag(btl::STATE_GUARD_COPY, false);
}

bool BtlCharaActionMgr::isTimeStopKept() const {
    if (flowServices().isBattleFinished() || skillChain->executing) return false;
    if (flowServices().hasOrderSkillQueued()) return true;
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    if (!mgr) return false;
    std::vector<BtlChara*> party;
    mgr->collectCharaList(party, GROUP_PARTY_FIELD, 0);
    for (const BtlChara* c : party)
        if (const BtlCharaActionMgr* other = c->getActionMgr(); other && other->hasRush()) return true;
    return false;
}

void BtlCharaActionMgr::restoreAfterTimeStop(BtlChara* c) {
    if (BtlCharaFieldPointMove* move = c->getFieldPointMove()) move->stopMove();
    c->setPos(0, c->getHomePos(), false);
    c->applyDefaultRot();
    if (Chara* model = c->getChara()) {
        model->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
        model->setColor(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);
    }
    c->setDisp(true);
}

void BtlCharaActionMgr::moveBackAfterChange() {
    BtlChara* partner = execCommand.partner;
    // The leaving member's resident effects go with it; the partner's come.
    chara->enableStatusDisplays(false);
    if (partner) partner->enableStatusDisplays(true);
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) {
        mgr->setDispGroup(false, GROUP_ALL);
        mgr->refreshCharaSets();
    }
    // The partner stays hidden until its entry skill shows it.
    const BtlCharaActionMgr* partnerActions = partner ? partner->getActionMgr() : nullptr;
    if (partnerActions && partnerActions->getFirstQueuedSkill() != btl::kNone)
        partner->setDisp(false);
    else
        flowAssert("BtlCharaActionMgr::setupMoveBack");
}

void BtlCharaActionMgr::execChangeCharaSkill() {
    if (!isChangeCharaSkillCommand()) return;
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    BtlChara* incoming = mgr ? mgr->getNextFormChara() : nullptr;
    if (!incoming) {
        flowAssert("BtlCharaActionMgr::execChangeCharaSkill");
        return;
    }
    mgr->setNextFormChara(nullptr);
    // The boss record follows the incoming character.
    if (BtlBoss* boss = battle->getBoss()) boss->setup(incoming->getMonsterIndex());
    incoming->setFlag(btl::STATE_6, true);
    if (BtlTurnMgr* turns = battle->getTurnMgr())
        turns->addChara(incoming, flowServices().getTurnWait(chara));
    if (!mgr->getBCByRefId(BtlCharaMgr::kRefActor + 1))
        mgr->setRefChara(BtlCharaMgr::kRefActor + 1, incoming);
    if (BtlCharaActionMgr* actions = incoming->getActionMgr()) actions->setEnabled(true);
    incoming->setFlag(btl::STATE_UPDATED, true);
    incoming->setFlag(btl::STATE_ACTION_MGR, true);
    incoming->setDisp(true);
    float pos[3];
    modelPos(chara, pos);
    incoming->setHomePos(pos);
    incoming->setPos(0, pos, false);
    if (BtlHudMap* map = battle->getHudMap()) map->swapChara(chara, incoming);
    // The incoming character carries the wounds of the one it replaces but
    // survives them.
    const std::int32_t hpLost = chara->getParam(btl::PARAM_MAX_HP) - chara->getParam(btl::PARAM_HP);
    const std::int32_t hpTaken = std::min(hpLost, incoming->getParam(btl::PARAM_MAX_HP) - 1);
    if (hpTaken > 0) incoming->setHpParam(incoming->getParam(btl::PARAM_HP) - hpTaken);
    const std::int32_t breakLost = chara->getParam(btl::PARAM_BREAK_MAX) - chara->getParam(btl::PARAM_BREAK);
    const std::int32_t breakTaken = std::min(breakLost, incoming->getParam(btl::PARAM_BREAK_MAX) - 1);
    if (breakTaken > 0)
        incoming->setRawParam(btl::PARAM_BREAK,
                              std::max(incoming->getRawParam(btl::PARAM_BREAK) - breakTaken, 1));
    incoming->getStatusA().merge(chara->getStatusA());
    incoming->getStatusB().merge(chara->getStatusB());
    incoming->setTurnCount(chara->getTurnCount());
    // The replaced character leaves the field.
    chara->setDisp(false);
    chara->setRawParam(btl::PARAM_HP, 0);
    chara->clearEffectSlots();
    chara->destroyResidentEffects();
    chara->setFlag(btl::STATE_HELD_BACK, true);
    if (BtlFieldPointMgr* points = battle->getFieldPointMgr()) {
        const std::int32_t own = points->findSquadPoint(incoming);
        const std::int32_t point = points->findSquadPoint(chara);
        if (own >= 0) points->setSquad(own, nullptr);
        if (point >= 0) points->setSquad(point, incoming);
    }
    mgr->refreshCharaSets();
    if (BtlCommandMgr* commands = battle->getCommandMgr()) commands->getTargetSelect().refresh(true);
}

void BtlCharaActionMgr::clearExecCommand() {
    execCommand.reset();
    hasCommand = 0;
}

std::int32_t BtlCharaActionMgr::updateMoveBack(float dt) {
    (void)dt;
    if (waitPerformance) return 0;
    clearExecCommand();
    setStateFlagOthers(btl::STATE_ACTION_MGR, true);
    changeMode(MODE_WAIT);
    return 0;
}

// ============================================================ chains, reset, cancel

void BtlCharaActionMgr::noteChainActed() {
    if (chara != flowControlChara(battle)) return;
    // The command part takes in the chained step at once.
    if (BtlHudCommand* hud = battle ? battle->getHudCommand() : nullptr) hud->refresh(chara);
    if (BtlActionOrderMgr* orders = flowOrders(battle)) orders->addActed(chara);
}

void BtlCharaActionMgr::addChainNumOrderSkill() { skillChain->addSkillChainNum(); }

void BtlCharaActionMgr::execAttackChain() {
    if (!execCommand.target) flowAssert("BtlCharaActionMgr::execAttackChain");
    queue.push_front(execCommand);
    skillChain->execChain();
    // A chained attack costs nothing to give back.
    skillChain->chainCost = 0;
    flowServices().lockTurn(execCommand.turnSerial, getLockKind(execCommand.kind));
    noteChainActed();
}

void BtlCharaActionMgr::execSkillChain(std::uint32_t kind, std::uint32_t skill, BtlChara* target, std::int32_t cost,
                                       BtlChara* partner) {
    if (!execCommand.target) flowAssert("BtlCharaActionMgr::execSkillChain");
    BtlCommandData c = execCommand;
    c.kind = kind;
    c.id = skill;
    c.partner = partner;
    // The chain keeps to its first target while the new one is of the same
    // side.
    BtlChara* chainTarget = skillChain->chainTarget;
    if (!target)
        c.target = chainTarget;
    else if (chainTarget && chainTarget->getBtlCharaType() == target->getBtlCharaType())
        c.target = chainTarget;
    else
        c.target = target;
    queue.push_front(c);
    skillChain->execChain();
    skillChain->chainCost = cost;
    flowServices().lockTurn(c.turnSerial, getLockKind(c.kind));
    noteChainActed();
}

void BtlCharaActionMgr::setupExecChain() {
    const std::int32_t kind = std::int32_t(execCommand.kind);
    const std::int32_t id = std::int32_t(execCommand.id);
    BtlChara* target = execCommand.target;
    const bool controlled = chara == flowControlChara(battle);
    if (skillChain->isOkNormalAttackChain(kind, id)) {
        if (controlled) {
            // The player decides whether the next attack follows.
            skillChain->entryChain(target, id, false);
        } else {
            skillChain->setChainOther(target);
            execAttackChain();
        }
        return;
    }
    if (!skillChain->isOkSkillChain(kind, id)) {
        skillChain->resetChain();
        return;
    }
    skillChain->entryChain(target, id, true);
    if (controlled) return;
    const std::int32_t pick = chara->thinkPartyAuto(target);
    if (pick < 1) return;
    chara->setupSkillAction(pick);
    if (BtlDirectionMgr* direction = battle ? battle->getDirectionMgr() : nullptr)
        direction->setSkillMemory(chara->getPartySlot(), pick);
    execSkillChain(btl::CMD_SKILL, std::uint32_t(pick), target, chara->getSkillCost(pick, true), nullptr);
}

bool BtlCharaActionMgr::isNextChainStepPossible() const {
    if (queue.empty()) return false;
    const BtlCommandData& front = queue.front();
    if (front.kind != btl::CMD_SKILL) return true;
    const BtlTargetMgr* targets = battle ? battle->getTargetMgr() : nullptr;
    if (!targets || !front.target || front.id == btl::kNone) return false;
    const std::int32_t skill = std::int32_t(front.id);
    const std::int32_t type = BtlTargetMgr::getTgtTypeSkill(SkillUtil::getTargetType(chara->getSkill(skill)));
    const std::int32_t level = front.tacticsLv == btl::kNone ? 1 : std::int32_t(front.tacticsLv);
    std::vector<BtlChara*> reach;
    targets->getTargetCharaList(reach, chara, type, targets->getTgtLifeBC(chara, skill, level));
    return std::find(reach.begin(), reach.end(), front.target) != reach.end();
}

bool BtlCharaActionMgr::continueOrEndChain() {
    if (skillChain->executing && isNextChainStepPossible()) {
        skillChain->clearWaitChain();
        const BtlCommandData& front = queue.front();
        const bool afterAttack = execCommand.kind == btl::CMD_SKILL && execCommand.id == 0;
        // A chain skill after the plain attack starts the count over. The
        // plain attack itself is counted by the attack chain's limit, so it
        // never starts it over.
        const bool chainSkill = front.kind == btl::CMD_SKILL && front.id != 0 && front.id != btl::kNone &&
                                (chara->isSkillWithoutTactics(std::int32_t(front.id)) ||
                                 chara->isShiftSkill(std::int32_t(front.id)));
        if (afterAttack && chainSkill)
            skillChain->chainCount = 0;
        else
            skillChain->addNormalAttackChainNum();
        changeMode(MODE_BEFORE_EXEC);
        return true;
    }
    if (skillChain->executing && !queue.empty() && queue.front().kind == btl::CMD_SKILL) {
        // The chained skill can no longer reach its target: its points come
        // back and it leaves the queue.
        if (skillChain->chainCost > 0) flowServices().addActionPoints(skillChain->chainCost);
        queue.pop_front();
        skillChain->cancelChain();
    }
    skillChain->resetChain();
    return false;
}

void BtlCharaActionMgr::reset() {
    for (const BtlCommandData& c : queue) flowServices().unlockTurn(c.turnSerial);
    queue.clear();
    flowServices().unlockCharaTurn(chara);
    if (!isTimeStop(execCommand)) {
        clearExecCommand();
        skillChain->resetChain();
    }
    actionRunning = 0;
    waitPerformance = 0;
    guardTimer = 0.0f;
    changeMode(MODE_WAIT);
}

void BtlCharaActionMgr::changeChargeEffect() {
    clearExecCommand();
    reset();
    if (!chargeCommand.empty()) flowServices().clearCharge(chargeCommand.turnSerial);
    chargeEffectOff();
    chargeCommand.reset();
    chargeTotal = chargeRemain = 0.0f;
    chargeStarted = chargeDone = 0;
    for (const BtlCommandData& c : orderList) flowServices().unlockTurn(c.turnSerial);
    orderList.clear();
    if (BtlActionOrderMgr* orders = flowOrders(battle)) orders->removeActed(chara);
}

void BtlCharaActionMgr::forgetChara(const BtlChara* gone) {
    auto forget = [gone](BtlCommandData& c) {
        if (c.target == gone) c.target = nullptr;
        if (c.partner == gone) c.partner = nullptr;
    };
    for (auto* list : {&queue, &orderList, &rushList})
        for (BtlCommandData& c : *list) forget(c);
    forget(execCommand);
    forget(chargeCommand);
}

void BtlCharaActionMgr::endBattle() {
    enabled = 0;
    changeChargeEffect();
}
