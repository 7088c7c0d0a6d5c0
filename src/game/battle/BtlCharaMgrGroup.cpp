// Target groups, the random pick, counts and averages over a side, the first
// targets of a battle and the battle-wide values of the party.
#include <algorithm>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaReaction.h"
#include "game/battle/BtlSharePassiveMgr.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDamageData.h"
#include "game/data/GameDiag.h"
#include "game/item/ItemUnit.h"

using btlshared::kCharaMgrSource;

namespace {

constexpr std::int32_t kActEquipBonusMoney = 148;

// Selectors of a target group kind.
struct GroupRule {
    bool exclude;
    bool m0, m1, m2, m3;
    std::int32_t sideA, sideB;
    bool fieldOnly;
};

constexpr GroupRule kNoGroup{false, false, false, false, false, -1, -1, true};

constexpr GroupRule kGroups[BtlCharaMgr::kGroupKindCount] = {
    {false, true, true, false, false, -1, -1, false},   // 0
    {true, true, false, false, false, -1, -1, true},    // 1
    {true, false, true, false, false, -1, -1, true},    // 2
    {true, true, true, false, false, -1, -1, true},     // 3
    {false, true, false, false, false, -1, -1, false},  // 4
    {false, false, true, false, false, -1, -1, false},  // 5
    {false, false, false, false, false, 0, -1, true},   // 6
    {false, false, false, false, false, 1, -1, true},   // 7
    {true, false, false, false, false, -1, -1, true},   // 8
    {false, false, false, true, false, -1, -1, false},  // 9
    {false, true, false, true, false, -1, -1, false},   // 10
    {false, false, true, true, false, -1, -1, false},   // 11
    {true, false, false, true, false, -1, -1, true},    // 12
    {true, true, false, true, false, -1, -1, true},     // 13
    {true, false, true, true, false, -1, -1, true},     // 14
    kNoGroup,                                           // 15
    kNoGroup,                                           // 16
    kNoGroup,                                           // 17
    {true, true, true, true, false, -1, -1, true},      // 18
    {true, false, true, false, false, 2, -1, true},     // 19
    {false, false, false, false, false, 0, 1, true},    // 20
    {true, true, false, false, false, 0, -1, true},     // 21
    {true, true, false, false, false, 1, -1, true},     // 22
    kNoGroup,                                           // 23
    {true, false, false, false, false, -1, -1, false},  // 24
    {false, false, false, false, false, 0, -1, false},  // 25
    {false, false, false, false, false, 0, 1, false},   // 26
    {false, false, false, false, true, -1, -1, false},  // 27
};

}  // namespace

bool BtlCharaMgr::isSelectable(const BtlChara* c) const {
    return c != coreCrystal_ && !c->getFlag(btl::STATE_HELD_BACK);
}

void BtlCharaMgr::collectCharaList(std::vector<BtlChara*>& out, std::int32_t kind, std::uint32_t mask) const {
    if (kind < 0 || kind >= kGroupKindCount) return;
    const GroupRule& g = kGroups[kind];
    BtlChara* actor = refSlots_[0];
    // M1 also takes the characters the actor's present action has hit.
    std::vector<BtlChara*> hit;
    if (g.m1 && actor) actor->copyHitHistory(hit);
    for (BtlChara* c : registry_) {
        if (!isSelectable(c)) continue;
        const std::int32_t side = c->getBtlCharaType();
        bool match = false;
        if (g.m0 && c == actor) match = true;
        if (g.m1 && (c == refSlots_[1] || std::find(hit.begin(), hit.end(), c) != hit.end())) match = true;
        if (g.m2 && c == refSlots_[2]) match = true;
        if (g.m3 && c == refSlots_[3]) match = true;
        if (g.sideA != -1 && (side == g.sideA || side == -1)) match = true;
        if (g.sideB != -1 && (side == g.sideB || side == -1)) match = true;
        const bool inGroup = g.exclude ? !match : match;
        if (!inGroup) continue;
        if (g.fieldOnly && !c->getFlag(btl::STATE_ON_FIELD)) continue;
        if (mask != 0 && !c->isMatchStateMask(mask)) continue;
        out.push_back(c);
    }
}

BtlChara* BtlCharaMgr::getRandomChara(std::int32_t kind, std::uint32_t mask) const {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, mask);
    if (group.empty()) return nullptr;
    return group[std::size_t(randRange(0, std::int32_t(group.size()) - 1))];
}

std::int32_t BtlCharaMgr::countChara(std::int32_t side, std::uint32_t mask) const {
    std::int32_t n = 0;
    for (const BtlChara* c : registry_)
        if (c->getBtlCharaType() == side && (mask == 0 || c->isMatchStateMask(mask))) ++n;
    return n;
}

void BtlCharaMgr::countAlive(std::int32_t* partyCount, std::int32_t* monsterCount) const {
    std::int32_t counts[2] = {0, 0};
    for (const BtlChara* c : registry_) {
        const std::int32_t side = c->getBtlCharaType();
        if ((side == 0 || side == 1) && c->getFlag(btl::STATE_ALIVE) && !c->getFlag(btl::STATE_HELD_BACK))
            ++counts[side];
    }
    if (partyCount) *partyCount = counts[0];
    if (monsterCount) *monsterCount = counts[1];
}

std::int32_t BtlCharaMgr::getAverageParam(std::int32_t side, std::int32_t param) const {
    std::int64_t sum = 0;
    std::int32_t n = 0;
    for (const BtlChara* c : registry_)
        if (c->getBtlCharaType() == side) {
            sum += c->getParam(param);
            ++n;
        }
    return n == 0 ? 0 : std::int32_t(sum / n);
}

std::int32_t BtlCharaMgr::getMaxParam(std::int32_t side, std::int32_t param) const {
    std::int32_t best = 0;
    for (const BtlChara* c : registry_)
        if (c->getBtlCharaType() == side) best = std::max(best, c->getParam(param));
    return best;
}

void BtlCharaMgr::setActionTgtDefault() {
    for (BtlChara* c : registry_) c->selectDefaultTarget();
    for (BtlChara* c : registry_) {
        if (c->getBtlCharaType() != 0 || c->getFlag(btl::STATE_ON_FIELD)) continue;
        if (control_ && control_->getCurrentTarget())
            c->setActionTgtDirect(control_->getCurrentTarget(), true);
        break;
    }
}

void BtlCharaMgr::setActionTgtDeadBcTiming(BtlChara* dead) {
    for (BtlChara* c : registry_) c->setActionTgtDeadBcTiming(dead);
}

void BtlCharaMgr::setActionTgtBattleStart() {
    if (owner_ && owner_->getTutorialNo() != -1) {
        setActionTgtDefault();
        return;
    }
    auto sideOf = [](const BtlChara* c, std::int32_t side) {
        const std::int32_t s = c->getBtlCharaType();
        return s == side || s == -1;
    };
    std::vector<BtlChara*> monsters;
    for (BtlChara* c : registry_)
        if (isSelectable(c) && sideOf(c, 1) && c->getFlag(btl::STATE_ON_FIELD)) monsters.push_back(c);
    if (monsters.size() < 2) {
        setActionTgtDefault();
        return;
    }
    BtlChara* leader = control_;
    if (!leader) {
        gamediag::assertion(kCharaMgrSource, 1304, "BtlCharaMgr::setActionTgtBattleStart");
        setActionTgtDefault();
        return;
    }
    std::vector<BtlChara*> freeMembers;
    std::vector<BtlChara*> offField;
    for (BtlChara* c : registry_) {
        if (!isSelectable(c) || !sideOf(c, 0) || c == leader) continue;
        (c->getFlag(btl::STATE_ON_FIELD) ? freeMembers : offField).push_back(c);
    }
    if (freeMembers.empty()) {
        setActionTgtDefault();
        return;
    }
    leader->selectDefaultTarget();
    BtlChara* main = leader->getCurrentTarget();
    if (!main) {
        gamediag::assertion(kCharaMgrSource, 1342, "BtlCharaMgr::setActionTgtBattleStart");
        setActionTgtDefault();
        return;
    }
    for (BtlChara* c : offField) c->setActionTgtDirect(main, true);
    for (BtlChara* m : monsters) m->selectDefaultTarget();
    for (BtlChara* m : monsters) {
        if (freeMembers.empty()) break;
        if (m == main) continue;
        const std::int32_t mp = owner_ ? owner_->findSquadPoint(m) : -1;
        std::size_t best = 0;
        std::int32_t bestDistance = 0;
        for (std::size_t i = 0; i < freeMembers.size(); ++i) {
            const std::int32_t p = owner_ ? owner_->findSquadPoint(freeMembers[i]) : -1;
            const std::int32_t d = owner_ ? owner_->getFieldPointDistance(p, mp) : 0;
            if (i == 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        freeMembers[best]->setActionTgtDirect(m, true);
        freeMembers.erase(freeMembers.begin() + std::ptrdiff_t(best));
    }
    for (BtlChara* c : freeMembers) c->setActionTgtDirect(main, true);
    std::vector<BtlChara*> fighters;
    collectCharaList(fighters, 20, 0);
    for (BtlChara* c : fighters)
        if (!c->getCurrentTarget()) {
            gamediag::assertion(kCharaMgrSource, 1422, "BtlCharaMgr::setActionTgtBattleStart");
            c->selectDefaultTarget();
        }
}

void BtlCharaMgr::calcPartyMaxParams() {
    partyDropBonus_ = std::max(0, getMaxParam(0, btl::PARAM_DROP_BONUS));
    partyParam33Max_ = std::max(0, getMaxParam(0, btl::PARAM_EXP_BONUS));
    partyMoneyBonusA_ = 0;
    partyMoneyBonusB_ = 0;
    for (const BtlChara* c : registry_) {
        const std::int32_t side = c->getBtlCharaType();
        if (!isSelectable(c) || (side != 0 && side != -1)) continue;
        partyMoneyBonusA_ = std::max(partyMoneyBonusA_, c->getEffectValue(kActEquipBonusMoney, 1));
        partyMoneyBonusB_ = std::max(partyMoneyBonusB_, c->getEffectValue(kActEquipBonusMoney, 0));
    }
}

void BtlCharaMgr::calcParamAll(std::int32_t side) {
    for (BtlChara* c : registry_)
        if (side == -1 || c->getBtlCharaType() == side) c->refreshParam();
}

void BtlCharaMgr::refreshCharaSets() {
    if (BtlSharePassiveMgr* passives = owner_ ? owner_->getSharePassiveMgr() : nullptr) passives->updatePassive();
    calcParamAll(0);
    calcParamAll(1);
}

void BtlCharaMgr::assignMonsterSuffixes() {
    std::vector<BtlChara*> monsters;
    for (BtlChara* c : registry_) {
        const std::int32_t side = c->getBtlCharaType();
        if (isSelectable(c) && (side == 1 || side == -1) && c->getFlag(btl::STATE_ON_FIELD))
            monsters.push_back(c);
    }
    std::sort(monsters.begin(), monsters.end(),
              [](const BtlChara* a, const BtlChara* b) { return a->getBtlId() < b->getBtlId(); });
    for (std::size_t i = 0; i < monsters.size(); ++i) {
        if (monsters[i]->getSameKindIndex() != -1) continue;
        std::int32_t next = 1;
        for (std::size_t k = i + 1; k < monsters.size(); ++k)
            if (monsters[k]->getRace() == monsters[i]->getRace()) monsters[k]->setSameKindIndex(next++);
        if (next > 1) monsters[i]->setSameKindIndex(0);
    }
}

void BtlCharaMgr::setStateFlagGroup(std::int32_t flag, bool value, std::int32_t kind) {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, 0);
    for (BtlChara* c : group) c->setFlag(flag, value);
}

void BtlCharaMgr::setDispGroup(bool show, std::int32_t kind) {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, 0);
    for (BtlChara* c : group) {
        if (show && c->getBtlCharaType() == 1 &&
            (c->getFlag(btl::STATE_LEFT) || !c->getFlag(btl::STATE_ALIVE)))
            continue;
        c->setDisp(show);
    }
}

void BtlCharaMgr::showFieldChara() {
    for (BtlChara* c : registry_) {
        const std::int32_t side = c->getBtlCharaType();
        if ((side != 0 && side != 1) || !c->getFlag(btl::STATE_ON_FIELD)) continue;
        if (side == 1 && (c->getFlag(btl::STATE_LEFT) || !c->getFlag(btl::STATE_ALIVE))) continue;
        c->setDisp(true);
    }
}

void BtlCharaMgr::collectReservedItems(std::vector<const ItemUnit*>& out) const {
    for (BtlChara* c : registry_) {
        if (!c->isParty()) continue;
        const BtlCharaAction* first = c->getActionList().front();
        if (!first || first->kind != 1) continue;
        const auto* item = static_cast<const BtlCharaActionItem*>(first);
        if (item->itemCopy && item->itemCopy->getItemTag() >= 0) out.push_back(item->itemCopy.get());
    }
}

BtlChara* BtlCharaMgr::getDisplayChara() const {
    const BtlCommandMgr* commands = owner_ ? owner_->getCommandMgr() : nullptr;
    BtlChara* commanded = commands ? commands->getControlChara() : nullptr;
    return commanded ? commanded : control_;
}

void BtlCharaMgr::showActionFocus() {
    showFieldChara();
    BtlChara* actor = getBCByRefId(kRefActor);
    BtlChara* target = getBCByRefId(kRefActor + 1);
    std::vector<BtlChara*> reached;
    if (actor) actor->getDamageData().collectTargets(reached);
    for (BtlChara* c : registry_) {
        const std::int32_t side = c->getBtlCharaType();
        if ((side != 0 && side != 1) || !c->getFlag(btl::STATE_ON_FIELD)) continue;
        if (c == actor || c == target || std::find(reached.begin(), reached.end(), c) != reached.end()) continue;
        c->setDisp(false);
    }
}

void BtlCharaMgr::setColorFadeGroup(bool off, std::int32_t kind) {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, 0);
    for (BtlChara* c : group) c->setFlag(btl::STATE_UPDATED, !off);
}

void BtlCharaMgr::resetGroup(std::int32_t kind) {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, btl::MASK_ALIVE);
    for (BtlChara* c : group) c->reset(true);
}

void BtlCharaMgr::placeHomeGroup(std::int32_t kind) {
    std::vector<BtlChara*> group;
    collectCharaList(group, kind, btl::MASK_ALIVE);
    for (BtlChara* c : group) c->setPos(0, c->getHomePos(), true);
}

void BtlCharaMgr::resetActionStateAll(BtlChara* acting) {
    setStateFlagGroup(btl::STATE_HUD_WAIT, false, 6);
    for (BtlChara* c : registry_) {
        if (!isSelectable(c) || c->getBtlCharaType() == -1) continue;
        c->getReactions().reset();
        c->clearActFlags();
    }
    if (acting) {
        acting->setFlag(btl::STATE_HUD_WAIT, false);
        acting->clearLinks();
    }
}

bool BtlCharaMgr::triggerReaction(std::uint32_t timing, BtlChara* actor, BtlChara* target,
                                  const std::vector<BtlChara*>* list) {
    // A copy: an answer may add characters (children of its performance).
    const std::vector<BtlChara*> charas = registry_;
    for (BtlChara* c : charas)
        if (isRegistered(c) && c->getReactions().trigger(timing, actor, target, list)) return true;
    return false;
}

void BtlCharaMgr::triggerReactionHelp(std::uint32_t timing, BtlChara* actor, BtlChara* target,
                                      const std::vector<BtlChara*>* list) {
    BtlHelpMgr* help = owner_ ? owner_->getHelpMgr() : nullptr;
    if (!help) return;
    for (BtlChara* c : registry_) c->getReactions().triggerHelp(help, timing, actor, target, list);
}

void BtlCharaMgr::resetReactionsAll() {
    BtlCharaReactionMgr::clearTurnValues();
    for (BtlChara* c : registry_) c->getReactions().reset();
}

bool BtlCharaMgr::isAnyReservedAction() const {
    for (const BtlChara* c : registry_)
        if (const BtlCharaActionMgr* actions = c->getActionMgr(); actions && actions->hasOrderSkill()) return true;
    return false;
}

bool BtlCharaMgr::isAnyChainSkillAction(const BtlChara* skip) const {
    for (const BtlChara* c : registry_)
        if (c != skip && c->hasActionLeft()) return true;
    return false;
}

void BtlCharaMgr::attachWeaponAll() {
    for (BtlChara* c : registry_) c->attachWeapon();
}

void BtlCharaMgr::detachWeaponAll() {
    for (BtlChara* c : registry_) c->detachWeapon();
}

void BtlCharaMgr::storeHpMpAll() {
    for (BtlChara* c : registry_) c->storeHpMp();
}
