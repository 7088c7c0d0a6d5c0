#include "game/battle/BtlTargetMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlDamageEffect.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr const char* kTargetSource = "BtlTargetMgr";
constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;

enum TargetGroup : std::int32_t {
    GROUP_PARTY_FIELD = 6,
    GROUP_MONSTER = 7,
    GROUP_FIGHTERS = 20,
    GROUP_PARTY_ALL = 25,
};

BtlActionServices& targetServices() { return BtlActionServices::get(); }

std::uint32_t lifeMask(std::int32_t life, bool self) {
    static constexpr std::uint32_t kMasks[4] = {9, 10, 8, 9};
    static constexpr std::uint32_t kSelfMasks[4] = {1, 2, 0, 1};
    if (life < 0 || life > 3) life = 0;
    return self ? kSelfMasks[life] : kMasks[life];
}

bool listHas(const std::vector<BtlChara*>& list, const BtlChara* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

// Effects that reach fallen characters at the tactics level.
bool reachesFallen(const std::vector<BtlDamageEffect>& effects, std::int32_t tacticsLevel) {
    for (const BtlDamageEffect& e : effects) {
        if (e.kind == 77 || e.kind == 272) return true;
        if (e.kind == 343 && tacticsLevel >= e.paramMin1) return true;
        if (e.kind == 347 && tacticsLevel >= e.paramMin1 && tacticsLevel <= e.paramMax1) return true;
    }
    return false;
}

}  // namespace

BtlTargetMgr::BtlTargetMgr(GameModeBattle* battle) : battle_(battle) {
    std::fill(std::begin(markers_), std::end(markers_), kNoHandle);
}

BtlTargetMgr::~BtlTargetMgr() { stopCursor(); }

BtlCharaMgr* BtlTargetMgr::charaMgr() const { return battle_ ? battle_->getCharaMgr() : nullptr; }

// ============================================================ lists

void BtlTargetMgr::getTargetCharaList(std::vector<BtlChara*>& out, const BtlChara* chooser, std::int32_t type,
                                      std::int32_t life) const {
    BtlCharaMgr* mgr = charaMgr();
    if (!mgr || !chooser) return;
    const bool monsterSide = chooser->isMonster();
    std::int32_t group;
    switch (type) {
        case 0:
            group = monsterSide ? GROUP_PARTY_FIELD : GROUP_MONSTER;
            break;
        case 1:
        case 2:
        case 3:
        case 5:
            group = monsterSide ? GROUP_MONSTER : GROUP_PARTY_ALL;
            break;
        case 4:
            group = GROUP_FIGHTERS;
            break;
        default: {
            // Any other type reaches the chooser alone.
            const std::uint32_t mask = lifeMask(life, false);
            if (chooser->isMatchStateMask(mask)) out.push_back(const_cast<BtlChara*>(chooser));
            return;
        }
    }
    if (group == GROUP_MONSTER && life != 0) gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::getTargetCharaList");
    const std::size_t first = out.size();
    mgr->collectCharaList(out, group, lifeMask(life, type == 2));
    if (type == 2) {
        out.erase(std::remove_if(out.begin() + std::ptrdiff_t(first), out.end(),
                                 [chooser](BtlChara* c) { return c != chooser; }),
                  out.end());
    } else if (type == 3) {
        auto it = std::find(out.begin() + std::ptrdiff_t(first), out.end(), chooser);
        if (it != out.end()) out.erase(it);
    }
    if (group == GROUP_MONSTER)
        std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(),
                         [](const BtlChara* a, const BtlChara* b) { return a->getBtlId() < b->getBtlId(); });
    else if (group == GROUP_PARTY_FIELD || group == GROUP_PARTY_ALL)
        std::stable_sort(out.begin() + std::ptrdiff_t(first), out.end(),
                         [](const BtlChara* a, const BtlChara* b) { return a->getPartySlot() < b->getPartySlot(); });
}

BtlChara* BtlTargetMgr::getTargetCharaListByScope(std::vector<BtlChara*>& out, const BtlChara* chooser,
                                                  std::int32_t targetId, std::int32_t scope, std::int32_t type,
                                                  std::int32_t life, bool keepFallen) const {
    std::vector<BtlChara*> candidates;
    getTargetCharaList(candidates, chooser, type, life);
    if (candidates.empty()) return nullptr;
    BtlCharaMgr* mgr = charaMgr();
    BtlChara* main = (mgr && targetId >= 0) ? mgr->getBC(targetId) : nullptr;
    if (!main || !listHas(candidates, main)) {
        if (keepFallen && main && !main->isAlive()) {
            candidates.push_back(main);
        } else {
            main = candidates[std::size_t(randRange(0, std::int32_t(candidates.size()) - 1))];
        }
    }
    if (scope >= 0 && scope <= 3) {
        out.push_back(main);
    } else if (scope == 4 || scope == 6) {
        out.insert(out.end(), candidates.begin(), candidates.end());
    } else if (scope == 5) {
        const std::int32_t area = targetServices().getAreaOf(main);
        if (area >= 0)
            for (BtlChara* c : candidates)
                if (targetServices().getAreaOf(c) == area) out.push_back(c);
    }
    return main;
}

std::int32_t BtlTargetMgr::getTgtTypeSkill(std::int32_t kind) {
    switch (kind) {
        case 1:
        case 3:
            return 2;
        case 2:
            return 1;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return 0;
    }
}

bool BtlTargetMgr::isMatchLife(const BtlChara* chara, std::int32_t life) {
    if (!chara) return true;
    if (life == 1) return !chara->isAlive();
    if (life == 0) return chara->isAlive();
    return true;
}

std::int32_t BtlTargetMgr::getTgtLifeSkill(std::int32_t skill, std::int32_t tacticsLevel) {
    std::vector<BtlDamageEffect> effects;
    SkillUtil::getActList(skill, effects);
    SkillUtil::getTacticsActList(skill, effects, tacticsLevel);
    return reachesFallen(effects, tacticsLevel) ? 2 : 0;
}

std::int32_t BtlTargetMgr::getTgtLifeItem(const ItemUnit* item, std::int32_t tacticsLevel) {
    if (!item || item->getItemTag() < 0) return 0;
    std::vector<EffectValueRecord> records;
    item->listupEffData(records, 0);
    // The same rule as for skills: the second value carries the level range.
    std::vector<BtlDamageEffect> effects;
    for (const EffectValueRecord& r : records) {
        BtlDamageEffect e;
        e.kind = r.act;
        e.paramMin1 = r.range2[0];
        e.paramMax1 = r.range2[1];
        effects.push_back(e);
    }
    return reachesFallen(effects, tacticsLevel) ? 2 : 0;
}

std::int32_t BtlTargetMgr::getTgtLifeBC(const BtlChara* chara, std::int32_t skillIndex,
                                        std::int32_t tacticsLevel) const {
    if (!chara) return 0;
    return getTgtLifeSkill(chara->getSkill(skillIndex), tacticsLevel);
}

// ============================================================ choosing

BtlChara* BtlTargetMgr::chooseTargetByCondition(BtlChara* chooser, std::int32_t skillIndex, std::int32_t condition,
                                                std::int32_t parameter, std::int32_t tacticsLevel) const {
    if (!chooser) {
        gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::chooseTargetByCondition");
        return nullptr;
    }
    const std::int32_t type = getTgtTypeSkill(SkillUtil::getTargetType(chooser->getSkill(skillIndex)));
    const std::int32_t life = getTgtLifeBC(chooser, skillIndex, tacticsLevel);
    return chooseTgtBC(chooser, skillIndex, type, life, condition, parameter);
}

BtlChara* BtlTargetMgr::chooseTgtBC(BtlChara* chooser, std::int32_t skillIndex, std::int32_t type,
                                    std::int32_t life, std::int32_t condition, std::int32_t parameter) const {
    std::vector<BtlChara*> candidates;
    getTargetCharaList(candidates, chooser, type, life);
    if (BtlChara* forced = getForceTgtBC(chooser, skillIndex, candidates)) return forced;
    if (condition >= 10 && condition <= 14) {
        bool any = false;
        for (const BtlChara* c : candidates) any = any || isMatchTgtBC(chooser, c, condition, parameter);
        if (!any) {
            condition = 1;
            parameter = -1;
        }
    }
    if (condition == 1 && chooser && chooser->isMonster() && type == 0 && battle_) {
        const std::int32_t own = battle_->findSquadPoint(chooser);
        if (own >= 0) {
            std::vector<BtlChara*> near;
            for (BtlChara* c : candidates) {
                const std::int32_t point = battle_->findSquadPoint(c);
                if (point >= 0 && battle_->getFieldPointDistance(own, point) == 1) near.push_back(c);
            }
            if (near.empty()) {
                if (BtlChara* nearest = battle_->findNearestSquad(chooser, 0)) near.push_back(nearest);
            }
            if (!near.empty()) candidates = near;
        }
    }
    if (candidates.empty()) return nullptr;
    std::int32_t total = 0;
    for (const BtlChara* c : candidates) total += getTgtWeight(chooser, c, condition, parameter);
    const std::int32_t r = randRange(0, total - 1);
    std::int32_t sum = 0;
    for (BtlChara* c : candidates) {
        sum += getTgtWeight(chooser, c, condition, parameter);
        if (sum > r) return c;
    }
    gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::chooseTgtBC");
    return nullptr;
}

BtlChara* BtlTargetMgr::getForceTgtBC(BtlChara* chooser, std::int32_t skillIndex,
                                      const std::vector<BtlChara*>& candidates) const {
    if (!chooser || !chooser->isMonster() || chooser->getSkillTargetType(skillIndex) != 0) return nullptr;
    // A tutorial aims the monsters at the member whose command is chosen.
    if (BtlTutorialMgr::isRestriction(8)) {
        BtlCharaMgr* mgr = charaMgr();
        BtlChara* chosen = mgr ? mgr->getControlBC() : nullptr;
        if (chosen && chosen->isAlive() && listHas(candidates, chosen)) return chosen;
        gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::getForceTgtBC");
    }
    if (chooser->hasStatus(51) && randPercent(chooser->getStatusValue(51))) {
        BtlCharaMgr* mgr = charaMgr();
        BtlChara* provoker = mgr ? mgr->getBC(chooser->getStatusCount(51)) : nullptr;
        if (provoker && provoker->isAlive() && listHas(candidates, provoker)) return provoker;
    }
    for (BtlChara* c : candidates)
        if (c->hasEffect(145) && randPercent(c->getEffectValue(145, 0))) return c;
    return nullptr;
}

bool BtlTargetMgr::isMatchTgtBC(const BtlChara* chooser, const BtlChara* candidate, std::int32_t condition,
                                std::int32_t parameter) const {
    if (!candidate) return false;
    auto hpRate = [candidate] {
        const std::int32_t maxHp = candidate->getParam(btl::PARAM_MAX_HP);
        return maxHp > 0 ? std::int32_t(std::int64_t(candidate->getParam(btl::PARAM_HP)) * 100 / maxHp) : 0;
    };
    auto sameId = [candidate](std::int32_t id) { return id >= 0 && candidate->getBtlId() == id; };
    switch (condition) {
        case 2: {
            const std::int32_t area = targetServices().getAreaOf(candidate);
            return area < 3;
        }
        case 3:
            return targetServices().getAreaOf(candidate) >= 3;
        case 4:
            return hpRate() <= parameter;
        case 5:
            return hpRate() >= parameter;
        case 6:
            return candidate->getParam(btl::PARAM_HP) <= parameter;
        case 7:
            return candidate->getParam(btl::PARAM_HP) >= parameter;
        case 8:
            return chooser && sameId(targetServices().getLastAttackerId(chooser));
        case 9:
            return sameId(lastPartyActor);
        case 10:
        case 11: {
            const BtlStatus& list = candidate->getStatusA();
            for (std::int32_t i = 0; i < list.count(); ++i) {
                const BtlStatusEntry* e = list.at(i);
                if (!e) continue;
                if (condition == 10 ? (e->id >= 0 && e->id < 9) : (e->id >= 22 && e->id <= 33)) return true;
            }
            return false;
        }
        case 12:
            if (parameter < 0 || parameter > 68) {
                gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::isMatchTgtBC");
                return false;
            }
            return candidate->hasStatus(parameter);
        case 13: {
            if (!chooser || !chooser->isMonster()) return false;
            BtlCharaMgr* mgr = charaMgr();
            std::int32_t party = 0;
            if (mgr) mgr->countAlive(&party, nullptr);
            return party >= 2 && sameId(lastMonsterSkillTarget);
        }
        case 14:
            return sameId(lastPartyItemUser);
        default:
            return false;
    }
}

BtlChara* BtlTargetMgr::getTgtRandomHate(const std::vector<BtlChara*>& list) {
    if (list.empty()) return nullptr;
    // The characters' own target weight is 0 for party members and monsters.
    constexpr std::int32_t kWeight = 25;
    const std::int32_t total = kWeight * std::int32_t(list.size());
    const std::int32_t r = randRaw() % total;
    std::int32_t sum = 0;
    for (BtlChara* c : list) {
        sum += kWeight;
        if (sum > r) return c;
    }
    return list.back();
}

// ============================================================ cursor

void BtlTargetMgr::getFloorType(std::vector<std::int32_t>& out, std::int32_t area, std::int32_t kind) {
    switch (kind) {
        case 0:
            out.push_back(area);
            break;
        case 4:
        case 6:
            for (std::int32_t a = 0; a < kAreaCount; ++a) out.push_back(a);
            break;
        case 5:
            out.push_back(area);
            out.push_back(area < 0 || area > 5 ? -1 : (area < 3 ? area + 3 : area - 3));
            break;
        default:
            gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::getFloorType");
            break;
    }
}

void BtlTargetMgr::appearCursor() {
    if (cursor_ != kNoHandle) return;
    const float zero[3] = {0, 0, 0};
    cursor_ = targetServices().playEffect(kCursorEffect, zero, zero);
}

void BtlTargetMgr::appearCursorPos(const float pos[3]) {
    releaseAll();
    appearCursor();
    targetServices().moveEffect(cursor_, pos);
}

void BtlTargetMgr::appearFloorCursor(std::int32_t area, std::int32_t kind) {
    releaseAll();
    std::vector<std::int32_t> areas;
    getFloorType(areas, area, kind);
    appearCursor();
    addFloorEff(areas);
    BtlCharaMgr* mgr = charaMgr();
    if (BtlChara* c = mgr ? mgr->getAreaBC(area) : nullptr) targetServices().moveEffect(cursor_, c->getHomePos());
}

void BtlTargetMgr::appearTimerCursor(const float pos[3]) {
    stopCursor();
    appearCursor();
    targetServices().moveEffect(cursor_, pos);
    cursorTime_ = kTimerCursorSeconds;
}

void BtlTargetMgr::moveTargetCursor(const float pos[3]) {
    if (cursor_ == kNoHandle) gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::moveTargetCursor");
    cursorTime_ = 0.0f;
    targetServices().moveEffect(cursor_, pos);
}

void BtlTargetMgr::moveTargetCursorOnTimer(const float pos[3]) {
    if (cursor_ == kNoHandle) gamediag::assertion(kTargetSource, 0, "BtlTargetMgr::moveTargetCursorOnTimer");
    targetServices().moveEffect(cursor_, pos);
}

bool BtlTargetMgr::calcCursorTimer(float seconds) {
    if (cursorTime_ > 0.0f) {
        cursorTime_ -= seconds;
        if (cursorTime_ <= 0.0f) {
            stopCursor();
            cursorTime_ = 0.0f;
        }
    }
    return true;
}

void BtlTargetMgr::stopCursor() {
    if (cursor_ != kNoHandle) targetServices().stopEffect(cursor_);
    cursor_ = kNoHandle;
}

void BtlTargetMgr::eraseCursor() {
    stopCursor();
    cursorTime_ = 0.0f;
}

void BtlTargetMgr::releaseFloorEff() {
    for (std::uint32_t& m : markers_) {
        if (m != kNoHandle) targetServices().stopEffect(m);
        m = kNoHandle;
    }
}

void BtlTargetMgr::releaseAll() {
    eraseCursor();
    releaseFloorEff();
}

void BtlTargetMgr::addFloorEff(const std::vector<std::int32_t>& areas) {
    BtlCharaMgr* mgr = charaMgr();
    for (std::int32_t a : areas) {
        if (a < 0 || a >= kAreaCount) continue;
        float pos[3] = {0, 0, 0};
        if (BtlChara* c = mgr ? mgr->getAreaBC(a) : nullptr) std::copy(c->getHomePos(), c->getHomePos() + 3, pos);
        // Facing the field centre, then turned round.
        const float rot[3] = {0.0f, std::atan2(-pos[0], -pos[2]) + 3.14159265f, 0.0f};
        if (markers_[a] != kNoHandle) targetServices().stopEffect(markers_[a]);
        markers_[a] = targetServices().playEffect(kAreaEffect + a, pos, rot);
    }
}
