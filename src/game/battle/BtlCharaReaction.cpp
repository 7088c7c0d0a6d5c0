#include "game/battle/BtlCharaReaction.h"

#include <algorithm>
#include <string>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaAction.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlHelpMgr.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr const char* kReactionSource = "BtlCharaReaction";
constexpr const char* kReactionMgrSource = "BtlCharaReactionMgr";
// Alive, not left the fight, no status 0, break gauge above 0.
constexpr std::uint32_t kReactionOwnerMask = 0x289;

// Turn-record positions the conditions read.
enum ReactionRecord : std::int32_t {
    kRecKind = 15,
    kRecItem = 17,
    kRecCommand = 16,
    kRecMark20 = 20,
    kRecMark21 = 21,
    kRecHit = 22,
    kRecDefeated = 24,
    kRecMark25 = 25,
    kRecMark29 = 29,
    kRecMark30 = 30,
    kRecMark32 = 32,
    kRecMark33 = 33,
};

// What a trigger kind gives a rule: timing, action argument, help kind and
// condition; kinds 12, 13, 15, 20 and those outside 1..32 give nothing.
struct ReactionKindRow {
    std::uint32_t timing;
    std::uint32_t actionArg;
    std::int32_t helpKind;
};

bool reactionKindRow(std::uint32_t kind, ReactionKindRow& out) {
    switch (kind) {
        case 1:
        case 2:
        case 23:
            out = {2, 1, 0};
            return true;
        case 3:
        case 22:
            out = {3, 2, 1};
            return true;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            out = {4, 2, 2};
            return true;
        case 9:
        case 10:
        case 11:
        case 14:
        case 16:
        case 17:
        case 18:
        case 19:
        case 21:
            out = {0, 2, -1};
            return true;
        default:
            if (kind >= 24 && kind <= 32) {
                out = {0, 2, -1};
                return true;
            }
            return false;
    }
}

constexpr std::uint32_t kReactionNone = 0xFFFFFFFFu;
constexpr std::uint32_t kReactionConditionOfKind[33] = {
    kReactionNone, 2,  3,  0,  4,  5,  6,  7,  8,  8,  8,  1,  kReactionNone, kReactionNone, 10, kReactionNone, 9,
    11,            0,  14, kReactionNone, 15, 13, 12, 17, 16, 18, 19, 20, 21, 22, 23, 24};

// The character base index of the character's game character (-1 none).
std::int32_t reactionTag(const BtlChara* c) {
    const Chara* model = c ? c->getChara() : nullptr;
    return model ? model->baseIndex : -1;
}

bool reactionMatches(std::uint32_t value, std::int32_t actual) {
    return value == BtlCharaReaction::kAny || std::int32_t(value) == actual;
}

std::int32_t reactionHpPercent(const BtlChara* c) {
    const std::int32_t maxHp = std::max(c->getParam(btl::PARAM_MAX_HP), 1);
    return std::int32_t(std::int64_t(c->getParam(btl::PARAM_HP)) * 100 / maxHp);
}

bool reactionHolds(const std::vector<std::int32_t>& ids, std::uint32_t value) {
    return std::find(ids.begin(), ids.end(), std::int32_t(value)) != ids.end();
}

}  // namespace

// ============================================================ one rule

BtlCharaReaction::BtlCharaReaction() = default;
BtlCharaReaction::~BtlCharaReaction() = default;

void BtlCharaReaction::setTriggerKind(std::uint32_t kind) {
    ReactionKindRow row{};
    if (!reactionKindRow(kind, row)) {
        timing = kNoTiming;
        condition = kNoTiming;
        return;
    }
    timing = row.timing;
    actionArg = row.actionArg;
    helpKind = row.helpKind;
    condition = kReactionConditionOfKind[kind];
}

bool BtlCharaReaction::checkCondition(BtlChara* owner, BtlChara* actor, BtlChara* target,
                                      const std::vector<BtlChara*>* list) {
    if (!owner || !owner->isMatchStateMask(kReactionOwnerMask) || used || condition > kLastCondition) return false;
    auto needList = [&]() {
        if (list) return true;
        gamediag::assertion(kReactionSource, 0, "BtlCharaReaction::checkCondition");
        return false;
    };
    auto firstInList = [&](auto test) -> BtlChara* {
        for (BtlChara* c : *list)
            if (c && test(*c)) return c;
        return nullptr;
    };
    const std::int32_t actorTag = reactionTag(actor);
    const std::int32_t lastKind = actor ? actor->getTurnRecord(kRecKind) : -1;
    const std::int32_t lastCommand = actor ? actor->getTurnRecord(kRecCommand) : -1;
    switch (condition) {
        case 0:
            if (!actor || actor == owner || lastKind != 1 || !reactionMatches(valueA, actorTag) ||
                !reactionMatches(valueB, actor->getTurnRecord(kRecItem)))
                return false;
            found = actor;
            return true;
        case 1:
            if (!actor || std::int32_t(valueA) != actorTag || !reactionMatches(valueB, lastCommand)) return false;
            found = actor;
            return true;
        case 2: {
            if (!actor || lastKind != 2 || !reactionMatches(valueB, lastCommand)) return false;
            if (valueA == kAny) {
                found = target;
                return true;
            }
            if (!needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) { return reactionTag(&x) == std::int32_t(valueA); });
            if (!c) return false;
            found = c;
            return true;
        }
        case 3: {
            if (actor == owner || !needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) {
                return reactionTag(&x) == std::int32_t(valueA) && x.isAlive() &&
                       reactionHpPercent(&x) <= std::int32_t(valueB);
            });
            if (!c) return false;
            found = c;
            return true;
        }
        case 4:
        case 6: {
            if (!actor || std::int32_t(valueA) != actorTag || !reactionMatches(valueB, lastKind) || !needList())
                return false;
            const std::int32_t mark = condition == 4 ? kRecMark25 : kRecMark30;
            BtlChara* c = firstInList([&](BtlChara& x) { return x.getTurnRecord(mark) != 0; });
            if (!c) return false;
            found = c;
            return true;
        }
        case 5:
            if (!actor || std::int32_t(valueA) != actorTag || !reactionMatches(valueB, lastKind) ||
                actor->getTurnRecord(kRecHit) == 0)
                return false;
            found = actor;
            return true;
        case 7: {
            if (!actor || std::int32_t(valueA) != actorTag || !needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) {
                return reactionTag(&x) == std::int32_t(valueB) && x.getTurnRecord(kRecMark33) != 0;
            });
            if (!c) return false;
            found = c;
            return true;
        }
        case 8: {
            if (!needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) {
                return x.getTurnRecord(kRecMark20) != 0 && reactionTag(&x) == std::int32_t(valueA) && x.isAlive() &&
                       reactionHpPercent(&x) <= std::int32_t(valueB);
            });
            if (!c) return false;
            found = c;
            return true;
        }
        case 9: {
            if (!needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) {
                return reactionTag(&x) == std::int32_t(valueA) && x.getTurnRecord(kRecDefeated) != 0;
            });
            if (!c) return false;
            // Nobody else of its tag stands.
            std::vector<BtlChara*> standing;
            BtlCharaServices::get().collectCharaList(24, btl::MASK_ALIVE, standing);
            for (BtlChara* other : standing)
                if (other != c && reactionTag(other) == std::int32_t(valueA)) return false;
            found = c;
            return true;
        }
        case 10: {
            BtlCharaReactionMgr::Shared& s = BtlCharaReactionMgr::shared();
            if (!owner->isAlive() || s.lastDefeatedKind != std::int32_t(valueA)) return false;
            s.lastDefeatedKind = -1;
            return true;
        }
        case 11:
            return actor && reactionMatches(valueA, actorTag) && reactionMatches(valueB, lastKind);
        case 12: {
            if (!actor || !actor->isMonster() || !needList()) return false;
            if (!firstInList([](BtlChara& x) { return reactionTag(&x) == 0; })) return false;
            found = actor;
            return true;
        }
        case 13: {
            if (!actor || actor->getBtlCharaType() != std::int32_t(valueA)) return false;
            const std::int32_t targetKind = target ? target->getBtlCharaType() : -1;
            if (valueB == 0 && targetKind != actor->getBtlCharaType()) return false;
            if (valueB == 1 && targetKind == actor->getBtlCharaType()) return false;
            found = actor;
            return true;
        }
        case 14: {
            if (!needList()) return false;
            BtlChara* c = firstInList([&](BtlChara& x) {
                return reactionMatches(valueA, reactionTag(&x)) && x.getTurnRecord(kRecMark21) == 1 &&
                       x.getBtlCharaType() != owner->getBtlCharaType();
            });
            if (!c) return false;
            c->setTurnRecord(kRecMark21, 0);
            found = c;
            return true;
        }
        case 15: {
            if (valueB == 0 || valueB == kAny || !actor) return false;
            if (valueA != 0 && valueA != kAny &&
                (actor->getBtlCharaType() == owner->getBtlCharaType() || actorTag != std::int32_t(valueA)))
                return false;
            std::vector<std::int32_t> ids;
            actor->copyGivenStatusKinds(ids);
            return reactionHolds(ids, valueB);
        }
        case 16: {
            if (!actor || actor->getBtlCharaType() == owner->getBtlCharaType() || !needList()) return false;
            std::vector<std::int32_t> ids;
            actor->copyGivenStatusKinds(ids);
            return reactionHolds(ids, valueA) && std::find(list->begin(), list->end(), owner) != list->end();
        }
        case 17:
            return valueA == kAny;
        case 18:
            return needList() && firstInList([](BtlChara& x) { return x.getTurnRecord(kRecMark32) > 0; });
        case 19:
            // The item list of this rule holds no item at all.
            return false;
        case 20: {
            if (target && target->getTurnRecord(kRecMark29) > 0 && target->isAlive()) {
                found = target;
                return true;
            }
            if (!needList()) return false;
            BtlChara* c =
                firstInList([](BtlChara& x) { return x.getTurnRecord(kRecMark29) > 0 && x.isAlive(); });
            if (!c) return false;
            found = c;
            return true;
        }
        case 21:
            return needList() && firstInList([](BtlChara& x) { return x.getTurnRecord(kRecMark25) > 0; });
        case 22:
            return false;
        case 23:
            if (!actor || lastKind != 1) return false;
            found = actor;
            return true;
        case 24:
            return BtlCharaReactionMgr::shared().fieldChanged;
        case 25:
            return true;
        default:
            return false;
    }
}

// ============================================================ the rule list

BtlCharaReactionMgr::Shared& BtlCharaReactionMgr::shared() {
    static Shared values;
    return values;
}

void BtlCharaReactionMgr::clearTurnValues() {
    Shared& s = shared();
    s.lastDefeatedKind = -1;
    s.itemAnswered = false;
    s.fieldChanged = false;
}

BtlCharaReactionMgr::~BtlCharaReactionMgr() = default;

void BtlCharaReactionMgr::initialize(BtlChara* owner) {
    if (owner_)
        gamediag::superAssertion(kReactionMgrSource, 0, "BtlCharaReactionMgr::initialize", "%s", "");
    owner_ = owner;
}

void BtlCharaReactionMgr::addItemReaction(std::uint32_t triggerKind, std::uint32_t itemId, const ItemUnit& item,
                                          std::uint32_t itemExtra, std::uint32_t valueA, std::uint32_t valueB) {
    auto rule = std::make_unique<BtlCharaReaction>();
    rule->setTriggerKind(triggerKind);
    rule->reactKind = 1;
    rule->reactId = itemId;
    rule->item = std::make_unique<ItemUnit>(item);
    rule->itemExtra = itemExtra;
    rule->valueA = valueA;
    rule->valueB = valueB;
    rules_.push_back(std::move(rule));
}

void BtlCharaReactionMgr::addSkillReaction(const std::uint32_t record[5]) {
    auto rule = std::make_unique<BtlCharaReaction>();
    rule->setTriggerKind(record[1]);
    rule->reactKind = 2;
    rule->reactId = record[0];
    rule->valueA = record[2];
    rule->valueB = record[3];
    rule->count = std::int32_t(record[4]);
    rules_.push_back(std::move(rule));
}

void BtlCharaReactionMgr::addSkillReactionUnlimited(const std::uint32_t record[4]) {
    auto rule = std::make_unique<BtlCharaReaction>();
    rule->setTriggerKind(record[0]);
    rule->reactKind = 2;
    rule->reactId = record[1];
    rule->valueA = record[2];
    rule->valueB = record[3];
    rules_.push_back(std::move(rule));
}

void BtlCharaReactionMgr::reset() {
    for (auto& rule : rules_) rule->used = 0;
}

bool BtlCharaReactionMgr::answer(BtlCharaReaction& rule, BtlChara* actor, BtlChara* target) {
    if (rule.reactKind == 1) {
        // One item answer a turn, and only from a character that holds items.
        if (shared().itemAnswered || !owner_->isParty() || !rule.item) {
            rule.count = 0;
            return false;
        }
        owner_->getUseItem() = *rule.item;
        shared().itemAnswered = true;
    }
    BtlCharaActionList& actions = owner_->getActionList();
    BtlCharaAction* action = actions.add(std::int32_t(rule.reactKind), std::int32_t(rule.reactId),
                                         std::int32_t(rule.actionArg), nullptr, owner_->getActionSerial());
    if (!action) return false;
    owner_->retargetQueuedAction(actor, target, rule.found);
    if (action->targetId < 0) {
        actions.remove(action);
        return false;
    }
    rule.used = 1;
    if (rule.count > 0) --rule.count;
    return true;
}

bool BtlCharaReactionMgr::trigger(std::uint32_t timing, BtlChara* actor, BtlChara* target,
                                  const std::vector<BtlChara*>* list) {
    if (!owner_) return false;
    for (std::size_t i = rules_.size(); i-- > 0;) {
        BtlCharaReaction& rule = *rules_[i];
        if (rule.timing != timing || !rule.checkCondition(owner_, actor, target, list)) continue;
        const bool added = answer(rule, actor, target);
        const char* name = TextData::getStr(std::uint32_t(owner_->getNameStrId()));
        gamediag::print("AddAction BtlCharaReactionMgr::trigger %s timing=%d bAdd=%d\n", name ? name : "",
                        int(timing), added ? 1 : 0);
        if (rule.count == 0) rules_.erase(rules_.begin() + std::ptrdiff_t(i));
        if (added) return true;
    }
    return false;
}

void BtlCharaReactionMgr::triggerHelp(BtlHelpMgr* help, std::uint32_t timing, BtlChara* actor, BtlChara* target,
                                      const std::vector<BtlChara*>* list) {
    if (!owner_ || !help || shared().helpBlocked) return;
    for (auto& entry : rules_) {
        BtlCharaReaction& rule = *entry;
        if (rule.timing != timing || !rule.checkCondition(owner_, actor, target, list)) continue;
        if (!owner_->isMatchStateMask(kReactionOwnerMask) || !owner_->getFlag(btl::STATE_ON_FIELD)) continue;
        // The answer aims at the side the skill wants: what the rule found,
        // else the target, else the actor.
        std::int32_t side = -1;
        if (rule.reactKind == 2) {
            const std::int32_t slot = owner_->findSkillSlot(std::int32_t(rule.reactId));
            if (slot < 0 || !owner_->canUseSkill(slot)) continue;
            side = owner_->getSkillTargetType(slot);
        }
        BtlChara* aim = nullptr;
        for (BtlChara* candidate : {rule.found, target, actor})
            if (candidate && (side < 0 || candidate->getBtlCharaType() == side)) {
                aim = candidate;
                break;
            }
        if (!aim) aim = actor;
        help->addHelpRequest(owner_, std::uint32_t(rule.helpKind), rule.reactKind, rule.reactId, rule.actionArg,
                             aim ? std::uint32_t(aim->getBtlId()) : 0xFFFFFFFFu, rule.found);
        rule.used = 1;
    }
}
