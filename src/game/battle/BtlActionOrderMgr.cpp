#include "game/battle/BtlActionOrderMgr.h"

#include <algorithm>
#include <map>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandData.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudActionOrder.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataEvent.h"

namespace {

constexpr std::int32_t kOrderEnemyGroup = 7;
constexpr std::int32_t kOrderHoldAfterUse = 5;
constexpr std::uint32_t kOrderMemberMask = 0x289;

void collectOrderGroup(const GameModeBattle* battle, std::int32_t group, std::vector<BtlChara*>& out) {
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr)
        mgr->collectCharaList(out, group, 0);
    else
        BtlCharaServices::get().collectCharaList(group, 0, out);
}

bool isOrderReceiver(const BtlChara* c) {
    return c && c->isParty() && c->isAlive() && std::uint32_t(c->getCharaIndex()) < 10u;
}

}  // namespace

// ------------------------------------------------------------ active order

void BtlActionOrderActiveData::setData(const PartyActionOrderData* data, BtlChara* owner_, std::int32_t level,
                                       bool fromCommand_, std::int32_t targetIndex_) {
    if (!data || !owner_ || std::uint32_t(targetIndex_) > 9u) {
        gamediag::assertion("BtlActionOrderActiveData", 57, "BtlActionOrderActiveData::setData");
        clear();
        return;
    }
    if (level < 0 || level > 2) {
        gamediag::assertion("BtlActionOrderActiveData", 64, "BtlActionOrderActiveData::setData");
        level = 0;
    }
    orderData = data;
    active = 1;
    turnsLeft = 2;
    owner = owner_;
    condId = data->group[targetIndex_].condition[level];
    fromCommand = fromCommand_ ? 1 : 0;
    targetIndex = targetIndex_;
    if (condId == -1) gamediag::assertion("BtlActionOrderActiveData", 78, "BtlActionOrderActiveData::setData");
}

void BtlActionOrderActiveData::clear() {
    orderData = nullptr;
    active = 0;
    turnsLeft = 0;
    owner = nullptr;
    condId = -1;
    fromCommand = 0;
    targetIndex = -1;
}

// ------------------------------------------------------------ member data

BtlActionOrderCharaData::BtlActionOrderCharaData(BtlActionOrderMgr* mgr, BtlChara* chara) : mgr_(mgr), chara_(chara) {
    if (!chara_) {
        gamediag::assertion("BtlActionOrderCharaData", 41, "BtlActionOrderCharaData::BtlActionOrderCharaData");
        return;
    }
    const std::int32_t party = chara_->getCharaIndex();
    if (std::uint32_t(party) >= 10u) {
        gamediag::assertion("BtlActionOrderCharaData", 48, "BtlActionOrderCharaData::BtlActionOrderCharaData");
        return;
    }
    std::vector<const PartyActionOrderData*> list;
    if (PartyXml::peekInstance()) PartyDataManager::getActionOrderDataList(party, list);
    for (const PartyActionOrderData* d : list)
        if (d && chara_->isSkillEnabled(d->skillNo)) records_.push_back({d, d->orderUseNum});
}

void BtlActionOrderCharaData::setActionOrderHud(BtlHudActionOrder* hud) {
    hud_ = hud;
    if (!hud_) gamediag::assertion("BtlActionOrderCharaData", 682, "BtlActionOrderCharaData::setActionOrderHud");
}

std::int32_t BtlActionOrderCharaData::getWantedKind(std::int32_t timing) const {
    std::vector<BtlChara*> enemies;
    const GameModeBattle* battle = mgr_ ? mgr_->getBattle() : nullptr;
    auto enemyDown = [&]() {
        if (enemies.empty()) collectOrderGroup(battle, kOrderEnemyGroup, enemies);
        return std::any_of(enemies.begin(), enemies.end(), [](const BtlChara* e) {
            return e->getParam(btl::PARAM_BREAK) <= 0 || e->isActionSpecial();
        });
    };
    const std::int32_t party = chara_ ? chara_->getCharaIndex() : -1;
    switch (timing) {
        case 0:
        case 2:
            return KIND_STRONG;
        case 1: {
            if (enemyDown()) return KIND_STRONG;
            const BtlChara* control = mgr_ ? mgr_->links().getControlChara() : nullptr;
            if (party == 1 && control) {
                const std::int32_t maxHp = control->getParam(btl::PARAM_MAX_HP);
                const std::int32_t percent = maxHp > 0 ? control->getParam(btl::PARAM_HP) * 100 / maxHp : -1;
                if (percent >= 0 && percent <= 50) return KIND_SUPPORT;
            }
            return KIND_NORMAL;
        }
        case 3:
        case 4:
            return enemyDown() ? KIND_STRONG : KIND_NORMAL;
        case 5:
            return party == 1 ? KIND_NORMAL : KIND_SUPPORT;
        default:
            return KIND_ANY;
    }
}

std::int32_t BtlActionOrderCharaData::chooseLevel(const std::int32_t rates[3], std::int32_t draw) {
    for (std::int32_t level = 0; level < 3; ++level) {
        if (draw < rates[level]) return level;
        draw -= rates[level];
    }
    return -1;
}

const PartyActionOrderData* BtlActionOrderCharaData::selectOrderData(std::int32_t timing) {
    const std::int32_t wanted = getWantedKind(timing);
    std::vector<const PartyActionOrderData*> usable;
    std::vector<const PartyActionOrderData*> ofKind;
    for (const Record& r : records_) {
        if (r.usesLeft < 1 || !chara_->canUseSkill(r.data->skillNo)) continue;
        usable.push_back(r.data);
        if (wanted == KIND_ANY || r.data->orderKind == wanted) ofKind.push_back(r.data);
    }
    const std::vector<const PartyActionOrderData*>& pool = ofKind.empty() ? usable : ofKind;
    if (pool.empty()) return nullptr;
    return pool[std::size_t(randRaw()) % pool.size()];
}

bool BtlActionOrderCharaData::issueOrder(BtlChara* receiver, bool issueFlag, std::int32_t timing) {
    if (!isOrderReceiver(receiver) || !chara_ || !chara_->getFlag(btl::STATE_ON_FIELD) || isBusy() || !enabled_)
        return false;
    switch (timing) {
        case 3:
            if (!current_.isSet()) return false;
            current_.clear();
            break;
        case 1:
        case 2:
        case 5:
            if (timing != 2 && current_.holdTurns > 0) return false;
            if (current_.isSet()) {
                current_.active = 1;
                return true;
            }
            break;
        case 4:
            if (current_.holdTurns > 0) return false;
            current_.clear();
            break;
        case 0:
            current_.clear();
            break;
        default:
            break;
    }
    if (!strongGiven_ && (timing == 1 || timing > 4)) {
        timing = 5;
        strongGiven_ = 1;
    }
    const PartyActionOrderData* data = selectOrderData(timing);
    if (!data || !randPercent(data->orderRate)) return false;
    const std::int32_t target = receiver->getCharaIndex();
    const std::int32_t level = chooseLevel(data->group[target].rate, randMod(100));
    if (level < 0) return false;
    const std::int32_t hold = current_.holdTurns;
    current_.setData(data, chara_, level, issueFlag, target);
    current_.holdTurns = hold;
    updateHud();
    return true;
}

bool BtlActionOrderCharaData::checkAddStatusEnemyCond(BtlChara* receiver, std::int32_t first, std::int32_t last,
                                                      std::int32_t parameter) const {
    for (const BtlChara::GivenStatus& g : receiver->getGivenStatuses()) {
        if (!g.receiver || g.receiver->getBtlCharaType() != 1) continue;
        if (g.kind < first || g.kind > last) continue;
        if (parameter == -1 || parameter == g.kind) return true;
    }
    return false;
}

bool BtlActionOrderCharaData::isCondFulfilled(const PartyActionOrderCondData& cond, std::int32_t part,
                                              BtlChara* receiver, std::int32_t actionKind,
                                              std::int32_t actionValue) const {
    const std::int32_t parameter = cond.prm[part];
    switch (cond.condKind[part]) {
        case 0: {
            std::vector<std::int32_t> atts;
            if (actionKind == 2) {
                receiver->collectSkillAtts(actionValue, atts);
            } else if (actionKind == 1) {
                if (const ItemUnit* item = receiver->getCoreItem(actionValue)) item->getAttAList(atts);
            }
            return std::find(atts.begin(), atts.end(), parameter) != atts.end();
        }
        case 1:
            return actionKind == 2 && actionValue != 0;
        case 2:
            return actionKind == 1;
        case 3:
            for (const BtlChara::GivenStatus& g : receiver->getGivenStatuses())
                if (g.receiver == chara_ && g.kind >= 34 && g.kind <= 37 && (parameter == -1 || parameter == g.kind))
                    return true;
            return false;
        case 4:
            for (const BtlChara::HealRecord& h : receiver->getHealRecords())
                if (h.receiver == chara_ && h.kind == BtlChara::HEAL_HP) return true;
            return false;
        case 5:
            return receiver->getFlag(btl::STATE_BREAK_MARK);
        case 6:
            return receiver->getFlag(btl::STATE_BREAK_DOWN_MARK);
        case 7:
            return checkAddStatusEnemyCond(receiver, 9, 12, parameter);
        case 8:
            return checkAddStatusEnemyCond(receiver, 0, 8, parameter);
        case 9:
            return checkAddStatusEnemyCond(receiver, 16, 21, parameter);
        default:
            gamediag::assertion("BtlActionOrderCharaData", 0, "BtlActionOrderCharaData::checkAddStatusEnemyCond");
            return false;
    }
}

bool BtlActionOrderCharaData::checkCond(BtlChara* receiver, std::int32_t actionKind, std::int32_t actionValue) {
    if (!receiver || !current_.isSet() || !current_.active) return false;
    if (current_.fromCommand) {
        current_.fromCommand = 0;
        return false;
    }
    const PartyActionOrderCondData* cond = PartyDataManager::getActionOrderCondData(current_.condId);
    if (!cond) return false;
    for (std::int32_t part = 0; part < 3; ++part) {
        if (cond->condKind[part] == -1) continue;
        if (!isCondFulfilled(*cond, part, receiver, actionKind, actionValue)) return false;
    }
    return true;
}

void BtlActionOrderCharaData::decreaceKindOrderUseCount() {
    if (!current_.isSet()) {
        gamediag::assertion("BtlActionOrderCharaData", 409, "BtlActionOrderCharaData::decreaceKindOrderUseCount");
        return;
    }
    for (Record& r : records_) {
        if (r.data != current_.orderData) continue;
        if (r.usesLeft < 1) {
            gamediag::assertion("BtlActionOrderCharaData", 425, "BtlActionOrderCharaData::decreaceKindOrderUseCount");
            return;
        }
        --r.usesLeft;
        return;
    }
}

void BtlActionOrderCharaData::complete() {
    decreaceKindOrderUseCount();
    completed_ = 1;
    const PartyActionOrderCondData* cond = PartyDataManager::getActionOrderCondData(current_.condId);
    completedTextId_ = cond ? cond->comment : -1;
    current_.clear();
    current_.holdTurns = std::max(current_.holdTurns, kOrderHoldAfterUse);
    updateHud();
}

void BtlActionOrderCharaData::cancel(std::int32_t hold) {
    current_.clear();
    if (hold < 0) hold = kOrderHoldAfterUse;
    current_.holdTurns = std::max(current_.holdTurns, hold);
    updateHud();
}

void BtlActionOrderCharaData::turnEnd() {
    if (!current_.isSet() || current_.turnsLeft > 0) return;
    current_.clear();
    current_.holdTurns = std::max(current_.holdTurns, kOrderHoldAfterUse);
    updateHud();
}

bool BtlActionOrderCharaData::isBusy() const { return busy_ != 0 || (chara_ && chara_->isActionBusy()); }

void BtlActionOrderCharaData::refreshBusy() { busy_ = chara_ && chara_->isActionBusy() ? 1 : 0; }

void BtlActionOrderCharaData::countDownTurn() {
    if (current_.turnsLeft > 0) --current_.turnsLeft;
}

void BtlActionOrderCharaData::countDownHold() {
    if (current_.holdTurns > 0) --current_.holdTurns;
}

void BtlActionOrderCharaData::updateHud() {
    if (!hud_) return;
    BtlChara* control = mgr_ ? mgr_->links().getControlChara() : nullptr;
    if (completed_ && chara_ != control) {
        hud_->showCompletion(chara_, completedTextId_);
        return;
    }
    if (current_.isSet() && current_.active) {
        const PartyActionOrderCondData* cond = PartyDataManager::getActionOrderCondData(current_.condId);
        if (hud_->showOrder(chara_, cond ? cond->comment : -1)) {
            BtlCharaServices::get().playSE(BtlActionOrderMgr::kIssueSound);
            if (mgr_) mgr_->links().playOrderVoice(chara_, control);
        }
        return;
    }
    hud_->clearLine(chara_);
}

// ------------------------------------------------------------ manager

BtlActionOrderMgr::BtlActionOrderMgr(GameModeBattle* battle) : battle_(battle) {}

BtlActionOrderLinks& BtlActionOrderMgr::links() {
    static BtlActionOrderLinks neutral;
    return links_ ? *links_ : neutral;
}

void BtlActionOrderMgr::setup(BtlHudActionOrder* hud) {
    enabled_ = UserDataEvent::getExecFlag(kEventFlag) != 0 ? 1 : 0;
    hud_ = hud;
}

void BtlActionOrderMgr::init(const std::vector<BtlChara*>& party) {
    if (!enabled_) return;
    members_.clear();
    const std::int32_t hold = links().isTutorialRunning() ? 0 : 2;
    for (BtlChara* c : party) {
        auto* data = c ? static_cast<BtlActionOrderCharaData*>(c->getActionOrderData()) : nullptr;
        if (!data || data->getRecords().empty()) continue;
        data->setMgr(this);
        data->setActionOrderHud(hud_);
        data->getCurrent().holdTurns = std::max(data->getCurrent().holdTurns, hold);
        members_.push_back(data);
    }
    for (BtlActionOrderCharaData* m : members_) m->updateHud();
}

BtlActionOrderCharaData* BtlActionOrderMgr::findMember(const BtlChara* chara) const {
    for (BtlActionOrderCharaData* m : members_)
        if (m->getChara() == chara) return m;
    return nullptr;
}

void BtlActionOrderMgr::issueAll(BtlChara* receiver, bool issueFlag, std::int32_t timing, const BtlChara* except) {
    for (BtlActionOrderCharaData* m : members_)
        if (m->getChara() != except && m->getChara() != receiver) m->issueOrder(receiver, issueFlag, timing);
}

void BtlActionOrderMgr::onAction(BtlChara* actor, std::int32_t timing, bool issueFlag) {
    if (!enabled_) return;
    if (links().isInputBlocked()) {
        pendingTiming_ = timing;
        return;
    }
    issueAll(actor, issueFlag, timing, actor);
}

void BtlActionOrderMgr::checkOrder(BtlChara* actor, std::int32_t actionKind, std::int32_t actionValue) {
    if (!enabled_ || (actionKind == 2 && actionValue == 0)) return;
    if (!actor || !actor->isParty() || actor != links().getControlChara() || !isActed(actor)) return;
    for (BtlActionOrderCharaData* m : members_) {
        BtlChara* c = m->getChara();
        if (!c->getFlag(btl::STATE_ON_FIELD) || !c->isMatchStateMask(kOrderMemberMask)) continue;
        if (!m->checkCond(actor, actionKind, actionValue)) continue;
        pushOrderCommand(c, actor, m->getCurrent().orderData->skillNo);
        m->refreshBusy();
        lastFulfilled_ = actor;
        m->complete();
        BtlCharaServices::get().playSE(kCompleteSound);
    }
}

void BtlActionOrderMgr::pushOrderCommand(BtlChara* member, BtlChara* actor, std::int32_t skill) {
    if (!member) return;
    const std::int32_t type = BtlTargetMgr::getTgtTypeSkill(SkillUtil::getTargetType(member->getSkill(skill)));
    BtlChara* target = nullptr;
    if (type == 1 || type == 3)
        target = actor;
    else if (type == 2)
        target = member;
    else if (type == 4 || type == 0)
        target = links().getCommandChara();
    if (!target) return;
    const std::int32_t serial = BtlActionServices::get().getTurnSerial(member);
    if (serial < 0) {
        gamediag::assertion("BtlActionOrderMgr", 311, "BtlActionOrderMgr::pushOrderCommand");
        return;
    }
    BtlCommandData command;
    command.kind = btl::CMD_SKILL;
    command.id = std::uint32_t(skill);
    command.target = target;
    command.turnSerial = serial;
    command.tacticsLv = std::uint32_t(BtlCharaServices::get().getTacticsLevel());
    if (BtlCharaActionMgr* actions = member->getActionMgr()) actions->pushCommand(command);
}

bool BtlActionOrderMgr::setCharaChangeActionOrder(BtlChara* incoming, BtlChara* previous) {
    if (!incoming || !previous || incoming == previous) return false;
    std::map<BtlActionOrderCharaData*, std::int32_t> turns;
    for (BtlActionOrderCharaData* m : members_)
        if (!turns.emplace(m, m->getCurrent().turnsLeft).second)
            gamediag::assertion("BtlActionOrderMgr", 359, "BtlActionOrderMgr::setCharaChangeActionOrder");
    BtlActionOrderCharaData* a = findMember(incoming);
    BtlActionOrderCharaData* b = findMember(previous);
    const bool aHad = a && a->hasCurrent();
    const std::int32_t aTurns = a ? turns[a] : 0;
    if (a) a->cancel(0);
    if (b) {
        if (!aHad) {
            b->cancel(0);
        } else if (b->issueOrder(incoming, false, 4)) {
            b->getCurrent().turnsLeft = aTurns;
        }
    }
    for (BtlActionOrderCharaData* m : members_) {
        if (m == a || m == b) continue;
        if (!m->hasCurrent()) {
            m->cancel(0);
        } else if (m->issueOrder(incoming, false, 4)) {
            m->getCurrent().turnsLeft = turns[m];
        } else {
            m->cancel(0);
        }
    }
    return true;
}

void BtlActionOrderMgr::turnEndUpdate(std::int32_t actionKind, BtlChara* chara, bool skip, bool reissue) {
    if (!enabled_) return;
    BtlChara* control = links().getControlChara();
    if (!skip) {
        if (chara && chara->isParty())
            if (BtlActionOrderCharaData* own = findMember(chara)) own->countDownHold();
        if (isActed(chara)) {
            removeActed(chara);
            if (reissue) issueAll(control, false, 3, nullptr);
            for (BtlActionOrderCharaData* m : members_) m->turnEnd();
            if (actionKind == 7) cancelAll();
            issueAll(control, false, 1, nullptr);
        }
    }
    for (BtlActionOrderCharaData* m : members_)
        if (m->isBusyMarked()) m->refreshBusy();
    if (pendingTiming_ >= 0) {
        if (pendingTiming_ <= 5)
            issueAll(control, false, pendingTiming_, nullptr);
        else
            gamediag::assertion("BtlActionOrderMgr", 249, "BtlActionOrderMgr::turnEndUpdate");
        pendingTiming_ = -1;
    }
}

void BtlActionOrderMgr::addActed(BtlChara* chara) {
    if (!chara || isActed(chara)) return;
    for (BtlActionOrderCharaData* m : members_) m->countDownTurn();
    actedList_.push_back(chara);
}

void BtlActionOrderMgr::removeActed(BtlChara* chara) {
    actedList_.erase(std::remove(actedList_.begin(), actedList_.end(), chara), actedList_.end());
}

bool BtlActionOrderMgr::isActed(const BtlChara* chara) const {
    return chara && std::find(actedList_.begin(), actedList_.end(), chara) != actedList_.end();
}

void BtlActionOrderMgr::onCharaChange(bool flag, BtlChara* incoming, BtlChara* previous) {
    if (flag) {
        removeActed(previous);
        if (incoming && !isActed(incoming)) actedList_.push_back(incoming);
        return;
    }
    if (!setCharaChangeActionOrder(incoming, previous))
        for (BtlActionOrderCharaData* m : members_) m->cancel(1);
    actedList_.clear();
}

void BtlActionOrderMgr::cancelAll() { onCharaChange(false, nullptr, nullptr); }

void BtlActionOrderMgr::addActionPoint(BtlChara* chara) {
    BtlCharaServices::get().addActionPoints(chara, 0, kActionPointKind);
}

void BtlActionOrderMgr::refreshMembers() {
    for (BtlActionOrderCharaData* m : members_) m->getChara()->updateActionOrderData();
}

void BtlActionOrderMgr::clearIssueFlags() {
    for (BtlActionOrderCharaData* m : members_) m->getCurrent().fromCommand = 0;
}

void BtlActionOrderMgr::forgetChara(const BtlChara* chara) {
    if (!chara) return;
    members_.erase(
        std::remove_if(members_.begin(), members_.end(),
                       [chara](const BtlActionOrderCharaData* m) { return m->getChara() == chara; }),
        members_.end());
    actedList_.erase(std::remove(actedList_.begin(), actedList_.end(), chara), actedList_.end());
    if (lastFulfilled_ == chara) lastFulfilled_ = nullptr;
}

bool BtlActionOrderMgr::hasOrderSkillQueued() const {
    for (const BtlActionOrderCharaData* m : members_) {
        const BtlCharaActionMgr* actions = m->getChara()->getActionMgr();
        if (actions && !actions->getOrderList().empty()) return true;
    }
    return false;
}
