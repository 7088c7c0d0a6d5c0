#include "game/battle/BtlCharaAction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionCoreDrive.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/store/AchievementManager.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "game/data/battle/SkillXml.h"

namespace {

// The action's filled hit record goes to the battle's damage manager, which
// completes it from the skill or item; without one it keeps the action's
// values and each hit only counts.
void submitRequest(BtlDamageData& record) {
    if (BtlDamageMgr* mgr = BtlDamageMgr::installed()) mgr->setData(record);
}

constexpr std::int32_t kActionRefTarget = 10001;
constexpr std::int32_t kActionRefActor = 10000;
constexpr std::int32_t kRefLimit = 10003;
// Effect kinds the actions read, by their names in the effect list.
struct ActionActKinds {
    std::int32_t consumeHp = btl::actKind("ACT_CONSUME_HP");
    std::int32_t itemTimeCard = btl::actKind("ACT_ITEM_TIMECARD");
    std::int32_t itemChangeRange = btl::actKind("ACT_ITEM_CHANGERANGE");
    std::int32_t effectRandom = btl::actKind("ACT_EFFECT_RANDOM");
    std::int32_t skillRandom = btl::actKind("ACT_SKILL_RANDOM");
    std::int32_t apUse = btl::actKind("ACT_AP_USE");
    std::int32_t reduceCoreCharge = btl::actKind("ACT_PASSIVE_REDUCE_CORE_CHARGE");
    std::int32_t itemWtReduce = btl::actKind("ACT_PASSIVE_ITEM_WT_REDUCE");
};
const ActionActKinds& actionActs() {
    static const ActionActKinds kinds;
    return kinds;
}
// Potential sub tags of items: wait reduction and extra time cards.
constexpr std::int32_t kItemWtPotential = 26;
constexpr std::int32_t kItemTimeCardPotential = 37;
constexpr std::int32_t kRushSound = 985;
constexpr std::int32_t kChainBreakSound = 984;
constexpr std::int32_t kEscapeFailedNotice = 52;
// The range of an action that changes places: its target is recorded.
constexpr std::int32_t kActionChangeRange = 6;
// A common skill's user turns to its target before the use performance.
constexpr float kCommonUseTurnTime = 0.2f;
constexpr std::int32_t kCommonUseTurnCurve = 13;

BtlCharaServices& charaServices() { return BtlCharaServices::get(); }
BtlActionServices& actionServices() { return BtlActionServices::get(); }

}  // namespace

// ============================================================ analyzer

void BtlEventAnalyzer::observe(const EventCommand& command) {
    if (command.size() >= 3 && command[0] == kHitMarker && (command[2] & ~4u) == 0) ++count_;
}

void* BtlEventAnalyzer::getCharaByRef(std::int32_t ref) const {
    (void)battle_;
    if (ref >= kRefLimit) return nullptr;
    BtlChara* c = charaServices().getBCByRefId(ref);
    return c ? static_cast<void*>(c->getChara()) : nullptr;
}

// ============================================================ base

BtlCharaAction::BtlCharaAction(BtlChara* chara_, std::int32_t kind_, void* command_, std::uint32_t actionId_)
    : chara(chara_), battle(chara_ ? chara_->getBattle() : nullptr), kind(kind_), command(command_),
      actionId(actionId_) {}

std::int32_t BtlCharaAction::getAttackStyle() const {
    if (getRange() > 6) gamediag::assertion("BtlCharaAction", 98, "BtlCharaAction::getAttackStyle");
    return 0;
}

std::int32_t BtlCharaAction::speedBonus(const BtlChara* c) {
    if (!c) return 0;
    std::int32_t bonus = 0;
    if (c->hasStatus(4)) bonus -= c->getStatusValue(4);
    if (c->hasEffect(355)) bonus += c->getEffectValue(355, 0);
    if (c->hasStatus(23)) bonus += c->getStatusValue(23);
    if (c->hasEffect(195)) bonus += c->getEffectValue(195, 0);
    if (c->hasEffect(522)) {
        const std::int32_t maxHp = c->getParam(btl::PARAM_MAX_HP);
        if (maxHp > 0) {
            const float product = float(c->getParam(btl::PARAM_HP)) / float(maxHp) * float(c->getEffectValue(522, 0));
            if (product > 0.0f) bonus += std::int32_t(std::floor(product + 0.5f));
        }
    }
    return bonus;
}

std::int32_t BtlCharaAction::skillWaitReduction(const BtlChara* c, std::int32_t skill, std::int32_t tacticsLevel) {
    if (!c) return 0;
    std::int32_t r = speedBonus(c);
    const std::int32_t speed = c->getParam(btl::PARAM_SPD);
    if (speed >= 1) r += std::min(50, speed / 5);
    r += std::min(50, c->getParam(19));
    if (tacticsLevel >= 4) r += 10;
    const std::int32_t e = SkillUtil::sumActValue(skill, 481, 0);
    if (e >= 1) {
        std::int32_t spirit = 0;
        for (std::int32_t id = 52; id <= 56; ++id)
            if (c->getStatusA().has(id)) spirit = id - 51;
        if (spirit >= 1) r += e * spirit;
    }
    return std::clamp(r, 0, btl::kReductionMax);
}

std::int32_t BtlCharaAction::itemWaitReduction(const BtlChara* c, const ItemUnit* item, std::int32_t tacticsLevel) {
    if (!c) return 0;
    std::int32_t r = speedBonus(c);
    if (c->hasEffect(156)) r += c->getEffectValue(156, 0);
    if (item && c->hasEffect(actionActs().itemWtReduce)) {
        std::vector<EffectValueRange> entries;
        c->collectEffects(entries, actionActs().itemWtReduce);
        for (const EffectValueRange& e : entries) {
            const std::int32_t category = e.min1;
            if (category >= 0 && category < 32 && item->hasCategory(category) && e.min0 > 0) r += e.min0;
        }
    }
    if (item && item->hasPotentialSubTag(kItemWtPotential)) r += item->calcPotentialParam(kItemWtPotential, false);
    if (tacticsLevel >= 4) r += 10;
    return std::clamp(r, 0, btl::kReductionMax);
}

float BtlCharaAction::clampWait(float wait) { return std::clamp(wait, btl::kWaitMin, btl::kWaitMax); }

std::int32_t BtlCharaAction::targetClassOf(std::int32_t type) { return BtlTargetMgr::getTgtTypeSkill(type); }

BtlTargetMgr* BtlCharaAction::targetMgr() const { return battle ? battle->getTargetMgr() : nullptr; }

bool BtlCharaAction::resolveTargets(bool selfOnly) {
    targets_.clear();
    std::int32_t targetClass = 0;
    std::int32_t reviveKind = 0;
    getTargetType(&targetClass, &reviveKind);
    // The self-only flag travels with the damage request; the reach is the
    // target manager's.
    (void)selfOnly;
    if (BtlTargetMgr* mgr = targetMgr()) {
        mgr->getTargetCharaListByScope(targets_, chara, targetId, getRange(), targetClass, reviveKind, reviveKind == 2);
    }
    BtlChara* first = targets_.empty() ? nullptr : targets_.front();
    // With nobody in reach the action executes nobody.
    targetId = first ? first->getBtlId() : -1;
    charaServices().setRefChara(kActionRefTarget, first);
    if (chara) chara->setChangeTargetId(getRange() == kActionChangeRange ? targetId : -1);
    return first != nullptr;
}

BtlEventAnalyzer* BtlCharaAction::registerAnalyzer() {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes) return nullptr;
    auto* analyzer = new BtlEventAnalyzer(battle);
    modes->getEventManager()->setObserver(analyzer);
    return analyzer;
}

// ============================================================ skill

BtlCharaActionSkill::BtlCharaActionSkill(BtlChara* c, std::int32_t kind_, std::int32_t slot, void* command_,
                                         std::uint32_t actionId_)
    : BtlCharaAction(c, kind_, command_, actionId_), skillSlot(slot), skillId(c ? c->getSkill(slot) : -1),
      activeSkillSlot(slot), activeSkillId(skillId) {
    // A random skill becomes one of its candidates.
    std::vector<EffectValueRange> acts;
    SkillUtil::collectActs(skillId, actionActs().skillRandom, acts);
    if (acts.empty() || !chara) return;
    activeSkillId = SkillUtil::getRandomValue(acts.front(), 0);
    const std::int32_t held = chara->findSkillSlot(activeSkillId);
    if (held >= 0) activeSkillSlot = held;
    chara->setPresentSkillId(activeSkillId);
    const char* macro = SkillUtil::getMacro(activeSkillId);
    macroData = macro && *macro ? macro : nullptr;
}

void BtlCharaActionSkill::setMessageSkill() {
    std::int32_t messageKind = skillSlot != 0 ? 1 : 0;
    if (!chara)
        messageKind = 1;
    else if (chara->isExtraSkill(skillSlot))
        messageKind = 6;
    else if (delay > 0)
        messageKind = 9;
    else if (chara->hasActionOrderData(skillSlot))
        messageKind = 7;
    actionServices().showActionMessage(chara, messageKind, activeSkillId);
}

bool BtlCharaActionSkill::setMessageChainSkill() {
    if (!chara || !chara->isParty() || skillSlot != 0) return false;
    const std::int32_t step = chara->getActionMgr() ? chara->getActionMgr()->getChainCount() : 0;
    if (step < 0 || step > 4) return false;
    const PartyChainSkillData* record = PartyDataManager::getChainSkill(chara->getCharaIndex());
    if (!record || record->macro[step].empty()) return false;
    actionServices().showChainMessage(chara, record->strID[step]);
    return true;
}

void BtlCharaActionSkill::setEnemyAlert() {
    if (!chara || chara->isParty() || !chara->isFighter()) return;
    actionServices().showEnemyAlert(chara, targets_);
}

void BtlCharaActionSkill::playUseVoice() {
    if (!chara) return;
    if (chara->isParty()) {
        if (SkillUtil::isCommon(activeSkillId)) return;
        if (skillSlot != 0) {
            actionServices().playActionVoice(chara, BtlActionServices::VOICE_SKILL, activeSkillId);
        } else {
            const std::int32_t step = chara->getActionMgr() ? chara->getActionMgr()->getChainCount() : 0;
            actionServices().playActionVoice(chara, BtlActionServices::VOICE_ATTACK, step);
        }
    } else {
        actionServices().playActionVoice(chara, BtlActionServices::VOICE_ENEMY, activeSkillId);
    }
}

float BtlCharaActionSkill::getWait() const {
    if (!chara) return btl::kWaitMin;
    std::int32_t base = chara->getSkillWt(activeSkillSlot);
    if (base <= 0) base = SkillUtil::getWt(activeSkillId);
    if (chara->hasEffect(530)) {
        const std::int32_t v = chara->getEffectValue(530, 1);
        if (v > 0) base += v;
    }
    const std::int32_t r = skillWaitReduction(chara, activeSkillId, tacticsLevel);
    float wait = float(base);
    if (r != 0) wait = float((100 - r) * base / 100);
    return clampWait(wait);
}

void BtlCharaActionSkill::getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const {
    if (targetClass) *targetClass = targetClassOf(SkillUtil::getTargetType(activeSkillId));
    if (reviveKind) *reviveKind = BtlTargetMgr::getTgtLifeSkill(activeSkillId, tacticsLevel);
}

std::int32_t BtlCharaActionSkill::getRange() const { return SkillUtil::getRange(activeSkillId); }

void BtlCharaActionSkill::getAttList(std::vector<std::int32_t>& out) const {
    if (chara) chara->collectSkillAtts(activeSkillSlot, out);
}

std::int32_t BtlCharaActionSkill::getBreak() const { return SkillUtil::getBreak(activeSkillId); }
std::int32_t BtlCharaActionSkill::getKnockback() const { return SkillUtil::getKnockback(activeSkillId); }

float BtlCharaActionSkill::getAddCc() const {
    const float base = SkillUtil::getAddCc(activeSkillId);
    const std::int32_t step = (chara->getActionMgr() ? chara->getActionMgr()->getChainCount() : 0);
    return base * (1.0f + float(step) * 25.0f / 100.0f);
}

bool BtlCharaActionSkill::isSelfOnly() const {
    std::int32_t targetClass = 0;
    std::int32_t reviveKind = 0;
    getTargetType(&targetClass, &reviveKind);
    if (targetClass != 0 || reviveKind != 0) return false;
    // Order skills and the fatal drive always reach their targets.
    return !chara || (!chara->hasActionOrderData(activeSkillSlot) && !chara->isExtraSkill(activeSkillSlot));
}

std::vector<std::int32_t> BtlCharaActionSkill::getMultiTime(const EffectValueRange& act) {
    std::vector<std::int32_t> pool;
    for (std::int32_t id = act.min0; id <= act.max0; ++id) pool.push_back(id);
    const std::int32_t n = randRange(act.min1, act.max1);
    if (n < 1) return pool;
    std::vector<std::int32_t> drawn;
    for (std::int32_t i = 0; i < n; ++i) {
        if (pool.empty()) {
            gamediag::assertion("BtlCharaActionSkill", 648, "BtlCharaActionSkill::getMultiTime");
            break;
        }
        const std::size_t at = std::size_t(std::rand()) % pool.size();
        drawn.push_back(pool[at]);
        pool.erase(pool.begin() + std::ptrdiff_t(at));
    }
    return drawn;
}

void BtlCharaActionSkill::addFollowUps() {
    const std::int32_t side = chara->getBtlCharaType();
    bool added = false;
    auto add = [&](std::int32_t id, std::int32_t slot) {
        if (!SkillUtil::findSkillTimeCard(id, side)) return;
        actionServices().addTimeCard(chara, slot, targetId);
        added = true;
    };
    std::vector<EffectValueRange> acts;
    SkillUtil::collectActs(activeSkillId, 173, acts);
    if (acts.empty()) add(activeSkillId, skillSlot);
    for (const EffectValueRange& act : acts)
        for (std::int32_t id : getMultiTime(act)) add(id, chara->findSkillSlot(id));
    if (added && chara->hasEffect(302)) {
        const std::int32_t heal =
            std::int32_t(std::int64_t(chara->getEffectValue(302, 0)) * chara->getParam(btl::PARAM_MAX_HP) / 100);
        chara->addHp(heal);
    }
}

void BtlCharaActionSkill::execMacro() {
    if (!chara) return;
    if (SkillUtil::isCommon(activeSkillId)) {
        gamediag::assertion("BtlCharaActionSkill", 566, "BtlCharaActionSkill::execMacro");
        return;
    }
    if (activeSkillId != skillId) {
        // The random skill's own performance first, then the drawn one.
        const char* own = SkillUtil::getMacroName(skillId);
        std::string first = own && *own ? own : "";
        if (!BtlExecMacro::checkEventFile(first.c_str())) first = BtlExecMacro::kTestFile;
        if (GameModeManager* modes = GameModeManager::getActive())
            modes->getEventManager()->pushEventFile(-1, first.c_str(), EventManager::kStartBack);
        BtlExecMacro::waitEvents();
    }
    // The skill to perform is activeSkillSlot with the action's data: the
    // drawn skill's file after a random change, else the set-up's file.
    const std::int32_t type = chara->getBtlCharaType();
    std::string path;
    if (macroData) {
        path = macroData;
    } else if (fixMacroFile && *fixMacroFile) {
        path = fixMacroFile;
    } else {
        const char* macro = SkillUtil::getMacro(activeSkillId);
        if (macro && *macro) path = macro;
    }
    if (path.empty()) path = BtlExecMacro::numberedPath(BtlExecMacro::getPerformerTag(type, chara->getCharaIndex()),
                                                       activeSkillSlot);
    if (!BtlExecMacro::checkEventFile(path.c_str()))
        path = BtlExecMacro::checkEventFile(BtlExecMacro::kMarkerFile) ? BtlExecMacro::kMarkerFile
                                                                         : BtlExecMacro::kTestFile;
    if (GameModeManager* modes = GameModeManager::getActive())
        modes->getEventManager()->pushEventFile(-1, path.c_str(), EventManager::kStartBack);
}

void BtlCharaActionSkill::execCommonUse() {
    if (!chara) return;
    BtlTargetMgr* mgr = targetMgr();
    if (chara->isParty() && mgr) mgr->lastPartyActor = chara->getBtlId();
    chara->clearHitCounters();
    if (!setMessageChainSkill()) setMessageSkill();
    playUseVoice();
    AchievementManager::getInstance()->reportSkillUsed(std::uint32_t(activeSkillId), 0xFFFFFFFFu, chara->isParty());
    resolveTargets(isSelfOnly());
    BtlChara* first = targets_.empty() ? nullptr : targets_.front();
    charaServices().setRefChara(kActionRefActor, chara);
    charaServices().setRefChara(kActionRefTarget, first);
    Chara* model = chara->getChara();
    if (model && first == chara) {
        // A skill on the user itself has no one else to face.
        gamediag::assertion("BtlCharaActionSkill", 221, "BtlCharaActionSkill::execCommonUse");
    } else if (model && first && first->getChara()) {
        const Vector3& from = model->getWorldPosition();
        const Vector3& to = first->getChara()->getWorldPosition();
        const float dx = to.x - from.x, dz = to.z - from.z;
        const float yaw = dx == 0.0f && dz == 0.0f ? 0.0f : std::atan2(dx, dz);
        model->setRotCurve(Vector4{0.0f, yaw, 0.0f, 0.0f}, kCommonUseTurnTime, kCommonUseTurnCurve);
    }
    setEnemyAlert();
    BtlExecMacro::commonSkillUseOnly(chara);
}

void BtlCharaActionSkill::exec() {
    if (!chara) return;
    BtlTargetMgr* mgr = targetMgr();
    if (chara->isParty() && mgr) mgr->lastPartyActor = chara->getBtlId();
    const bool self = isSelfOnly();
    resolveTargets(self);
    if (chara->isMonster() && mgr && !targets_.empty() && targets_.front()->isParty() && targets_.front()->isAlive())
        mgr->lastMonsterSkillTarget = targets_.front()->getBtlId();
    if (!SkillUtil::isCommon(activeSkillId)) {
        chara->clearHitCounters();
        if (!setMessageChainSkill()) setMessageSkill();
        setEnemyAlert();
    }
    BtlEventAnalyzer* analyzer = registerAnalyzer();

    BtlDamageData& record = chara->getDamageData();
    record.set(0, activeSkillSlot, chara->getBtlId(), targetId, targetArea, 1, tacticsLevel);
    record.addTarget(targets_);
    record.setHitValues(0, 1.0f);
    record.useKind = kind;
    record.breakValue = getBreak();
    record.knockback = getKnockback();
    record.waitTime = getWait();
    record.coreChargeShare = getAddCc();
    record.selfOnly = self ? 1 : 0;
    submitRequest(record);

    if (SkillUtil::isCommon(activeSkillId)) {
        // A common skill's effect half: its own performance file.
        addFollowUps();
        BtlExecMacro::commonSkillEffOnly(chara, activeSkillId);
    } else if (delay < 1) {
        playUseVoice();
        // A skill taken up into a running chain that cannot chain on itself.
        const std::int32_t step = chara->getActionMgr() ? chara->getActionMgr()->getChainCount() : 0;
        if (chara->isParty() && skillSlot != 0 && !chara->isShiftSkill(activeSkillSlot) && step >= 1)
            actionServices().playSound(kChainBreakSound);
        addFollowUps();
        execMacro();
    } else {
        // A charged skill: the character keeps it queued for its turns.
        chara->pushAction(kind, skillSlot, delay, command);
    }
    if (analyzer) record.totalHits = analyzer->getCount();
    AchievementManager::getInstance()->reportSkillUsed(std::uint32_t(activeSkillId), 0xFFFFFFFFu, chara->isParty());
    BtlExecMacro::waitEvents();
}

// ============================================================ item

BtlCharaActionItem::BtlCharaActionItem(BtlChara* c, std::int32_t slot, void* command_, std::uint32_t actionId_)
    : BtlCharaAction(c, 1, command_, actionId_), itemSlot(std::uint32_t(slot)), itemCopy(std::make_unique<ItemUnit>()) {
    if (chara) chara->setPresentSkillId(-1);
}

BtlCharaActionItem::~BtlCharaActionItem() = default;

void BtlCharaActionItem::setItem(const ItemUnit& item) {
    *itemCopy = item;
    itemId = std::uint32_t(item.getItemTag());
}

float BtlCharaActionItem::getWait() const {
    const ITEM_USE_DATA* use = coreIndex < 0 ? ItemXml::getUseData(std::int32_t(itemId)) : nullptr;
    if (!use) {
        gamediag::assertion("BtlCharaActionItem", 367, "BtlCharaActionItem::getWaitDirect");
        return 200.0f;
    }
    const std::int32_t base = use->WtCost;
    const ItemUnit* item = itemCopy->getItemTag() >= 0 ? itemCopy.get() : nullptr;
    const std::int32_t r = itemWaitReduction(chara, item, tacticsLevel);
    float wait = float(base);
    if (r != 0) wait = float((100 - r) * base / 100);
    return clampWait(wait);
}

void BtlCharaActionItem::getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const {
    const ITEM_USE_DATA* use = ItemXml::getUseData(std::int32_t(itemId));
    if (targetClass) *targetClass = targetClassOf(use ? std::int32_t(use->TargetType) : 0);
    // A reviving item reaches the fallen.
    if (reviveKind) *reviveKind = BtlTargetMgr::getTgtLifeItem(itemCopy.get(), tacticsLevel);
}

std::int32_t BtlCharaActionItem::getRangeDirect(const ItemUnit* item) {
    if (!item || item->getItemTag() < 0) return -1;
    const ITEM_USE_DATA* use = ItemXml::getUseData(item->getItemTag());
    std::int32_t range = use ? std::int32_t(use->EffRange) : -1;
    if (!item->hasEffAtt(actionActs().itemChangeRange)) return range;
    std::vector<ITEM_EFFECT_ACT> entries;
    // Range 1 keeps the entries' first values as listed.
    item->addEffElements(entries, actionActs().itemChangeRange, 1);
    if (entries.size() >= 2) gamediag::assertion("BtlCharaActionItem", 104, "BtlCharaActionItem::getRangeDirect");
    for (const ITEM_EFFECT_ACT& e : entries) {
        if (e.min1 < 0 || e.min1 > 6) {
            gamediag::assertion("BtlCharaActionItem", 111, "BtlCharaActionItem::getRangeDirect");
            continue;
        }
        range = e.min1;
    }
    return range;
}

std::int32_t BtlCharaActionItem::getRange() const {
    if (chara && chara->getPresentSkillId() >= 0) return SkillUtil::getRange(chara->getPresentSkillId());
    if (itemCopy->getItemTag() >= 0) return getRangeDirect(itemCopy.get());
    const ITEM_USE_DATA* use = ItemXml::getUseData(std::int32_t(itemId));
    return use ? std::int32_t(use->EffRange) : -1;
}

std::int32_t BtlCharaActionItem::getBreak() const {
    const ITEM_USE_DATA* use = ItemXml::getUseData(std::int32_t(itemId));
    return use ? use->Stun : 0;
}

bool BtlCharaActionItem::isSelfOnly() const {
    std::int32_t targetClass = 0;
    std::int32_t reviveKind = 0;
    getTargetType(&targetClass, &reviveKind);
    return !itemRush && targetClass == 0 && reviveKind == 0 && getRange() < 0;
}

void BtlCharaActionItem::setCoreItemSlot(std::uint32_t slot) {
    if (slot > 3) {
        gamediag::assertion("BtlCharaActionItem", 467, "BtlCharaActionItem::setCoreItemSlot");
        return;
    }
    coreSlotSelect = slot;
}

void BtlCharaActionItem::setMessage() {
    if (!chara) return;
    if (coreIndex >= 0) {
        actionServices().showActionMessage(chara, 1, chara->getSkill(coreIndex));
        return;
    }
    if (actionServices().isItemMessageOff()) return;
    if (itemCopy->getItemTag() < 0) {
        gamediag::assertion("BtlCharaActionItem", 320, "BtlCharaActionItem::setMessage");
        return;
    }
    actionServices().showActionMessage(chara, 2, itemCopy->getItemTag());
}

void BtlCharaActionItem::applyUseEffects() {
    if (!chara || itemCopy->getItemTag() < 0) return;
    BtlCharaBattleValues& v = chara->values();
    const std::int32_t maxHp = chara->getParam(btl::PARAM_MAX_HP);
    const std::int32_t consume = itemCopy->calcEffParamTotal(actionActs().consumeHp, 0);
    if (consume > 0) {
        const std::int32_t cost = std::int32_t(std::int64_t(maxHp) * consume / 100);
        if (cost > 0) {
            v.actionPower[0] = std::min<std::int32_t>(100, std::int32_t(std::int64_t(chara->getParam(btl::PARAM_HP)) * 100 / cost));
            chara->damageHpNonLethal(cost, -1, false);
        }
    }
    const std::int32_t ap = itemCopy->calcEffParamTotal(actionActs().apUse, 0);
    if (ap > 0) {
        const std::int32_t rest = 100 - itemCopy->calcEffParamTotal(actionActs().apUse, 1);
        if (actionServices().getActionPoints() < ap && rest > 0) v.actionPower[2] = std::min(100, rest);
        actionServices().spendActionPoints(ap);
        if (chara->hasEffect(actionActs().reduceCoreCharge)) {
            const std::int32_t cost =
                std::int32_t(std::int64_t(maxHp) * chara->getEffectValue(actionActs().reduceCoreCharge, 1) / 100);
            if (cost > 0) chara->damageHpNonLethal(cost, -1, false);
        }
    }
}

void BtlCharaActionItem::addItemTimeCards() {
    if (!chara || itemCopy->getItemTag() < 0) return;
    const SkillUtil::TimeCardRecord* record =
        SkillUtil::findItemTimeCard(itemCopy->getItemTag(), chara->getBtlCharaType());
    if (!record) return;
    // The record's use count and card count.
    const std::int32_t useCount = record->values[5];
    const std::int32_t cardCount = record->values[6];
    if (cardCount >= 1 && useCount != 0)
        actionServices().addItemTimeCard(chara, std::int32_t(itemSlot), targetId, itemCopy.get(), useCount, cardCount);
    if (!itemCopy->hasEffAtt(actionActs().itemTimeCard)) return;
    std::vector<ITEM_EFFECT_ACT> entries;
    itemCopy->addEffElements(entries, actionActs().itemTimeCard, 1);
    const std::int32_t extra = itemCopy->calcPotentialParam(kItemTimeCardPotential, false);
    for (const ITEM_EFFECT_ACT& e : entries)
        actionServices().addItemTimeCard(chara, std::int32_t(itemSlot), targetId, itemCopy.get(), e.min1 + extra,
                                         e.min2);
}

void BtlCharaActionItem::startUse(bool rush, bool lead) {
    if (!chara) return;
    if (coreIndex >= 0) chara->setUseItemSlot(coreIndex);
    if (chara->isParty()) {
        if (BtlTargetMgr* mgr = targetMgr()) {
            mgr->lastPartyActor = chara->getBtlId();
            mgr->lastPartyItemUser = chara->getBtlId();
        }
    }
    if (itemCopy->getItemTag() >= 0) chara->getUseItem() = *itemCopy;
    setMessage();
    if (delay >= 1) return;
    resolveTargets(false);
    // A core item pays its core charge and counts as used.
    if (coreIndex < 0 && coreSlotSelect < 4u)
        chara->useCoreItem(std::int32_t(coreSlotSelect), itemCopy.get(), targets_);
    applyUseEffects();
    addItemTimeCards();
    BtlChara* first = targets_.empty() ? nullptr : targets_.front();
    if (rush) {
        if (!lead) return;
        actionServices().playActionVoice(chara, BtlActionServices::VOICE_ITEM_RUSH_START, itemCopy->getItemTag());
        actionServices().playSound(kRushSound);
        charaServices().setRefChara(kActionRefActor, chara);
        charaServices().setRefChara(kActionRefTarget, first);
        BtlExecMacro::itemUseMacroDirect(&chara->getUseItem(), true);
        return;
    }
    actionServices().playActionVoice(chara, BtlActionServices::VOICE_ITEM_USE, itemCopy->getItemTag());
    if (actionServices().isPerformanceSuppressed()) return;
    charaServices().setRefChara(kActionRefActor, chara);
    charaServices().setRefChara(kActionRefTarget, first);
    BtlExecMacro::itemUseMacroDirect(&chara->getUseItem(), false);
}

void BtlCharaActionItem::execItemUseMacro() { startUse(false, false); }

void BtlCharaActionItem::execItemRushUseMacro(bool lead) {
    if (!itemRush) {
        gamediag::assertion("BtlCharaActionItem", 239, "BtlCharaActionItem::execItemRushUseMacro");
        return;
    }
    startUse(true, lead);
}

void BtlCharaActionItem::exec() {
    if (!chara) return;
    resolveTargets(false);
    if (chara->peekUseItem() && chara->peekUseItem()->hasEffAtt(actionActs().effectRandom))
        itemId = std::uint32_t(chara->peekUseItem()->calcEffParamTotal(actionActs().effectRandom, 0));
    BtlEventAnalyzer* analyzer = registerAnalyzer();
    // The item use: its effect performance is queued (the analyzer counts
    // its hits), then the request is filled with the count.
    chara->registerItemUse(&chara->getUseItem(), delay, itemId, command, itemRush != 0, std::int32_t(itemSlot));
    BtlDamageData& record = chara->getDamageData();
    record.set(1, -1, chara->getBtlId(), targetId, targetArea, analyzer ? analyzer->getCount() : 0, tacticsLevel);
    record.addTarget(targets_);
    record.setHitValues(0, 1.0f);
    record.useKind = kind;
    record.itemId = std::int32_t(itemId);
    record.breakValue = getBreak();
    record.waitTime = getWait();
    record.selfOnly = isSelfOnly() ? 1 : 0;
    record.coreItemSlot = std::int32_t(coreSlotSelect);
    submitRequest(record);
    BtlExecMacro::waitEvents();
    coreIndex = -1;
}

// ============================================================ guard, wait, escape

void BtlCharaActionGuard::exec() { BtlExecMacro::numbered(chara, BtlExecMacro::NUM_GUARD); }

void BtlCharaActionWait::exec() {
    if (!doPose || !chara) return;
    // Guarding until the flags are cleared: hits are cut on the guard base.
    chara->setFlag(btl::STATE_GUARD, true);
    chara->setFlag(btl::STATE_GUARD_WINDOW, true);
    if (chara->isAlive()) BtlExecMacro::numbered(chara, BtlExecMacro::NUM_WAIT);
}

void BtlCharaActionMove::exec() {
    if (!chara || !battle) return;
    const std::int32_t from = battle->findSquadPoint(chara);
    if (from < 0 || destinationPoint < 0 || destinationPoint >= GameModeBattle::kFieldPointCount) {
        gamediag::assertion("BtlCharaActionMove", 0, "BtlCharaActionMove::exec");
        return;
    }
    BtlChara* other = battle->getSquad(destinationPoint);
    if (BtlCharaMgr* mgr = battle->getCharaMgr()) mgr->changeSquad(from, destinationPoint);
    BtlExecMacro::changeInOutMacro(chara);
    if (!other || other == chara) return;
    // Only a character waiting for its turn or walking back joins the trade.
    const std::int32_t control = other->getActionMgr() ? other->getActionMgr()->getControlMode() : 0;
    if (control != 0 && control != 3) return;
    other->setFlag(btl::STATE_UPDATED, true);
    other->clearEventQueues();
    BtlExecMacro::changeInOutMacro(other);
}

void BtlCharaActionEscape::exec() {
    if (escapeMode == 1) {
        // Only the fleeing party and the action's participants stay shown.
        if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr) mgr->showActionFocus();
        BtlExecMacro::numbered(chara, BtlExecMacro::NUM_ESCAPE);
    } else {
        // The failed attempt: the actor stands for a second under the
        // escape-failed message.
        BtlExecMacro::escapeWaitMacro();
        charaServices().showNotice(chara, kEscapeFailedNotice);
        if (chara) chara->setEscapeFailed(true);
    }
    actionServices().onEscape(chara, escapeMode == 1);
}

// ============================================================ list

BtlCharaActionList::~BtlCharaActionList() { clear(); }

void BtlCharaActionList::initialize(BtlChara* owner) {
    if (owner_) gamediag::assertion("BtlCharaActionList", 37, "BtlCharaActionList::initialize \n");
    owner_ = owner;
}

BtlCharaAction* BtlCharaActionList::createAction(std::int32_t kind, std::int32_t argument, void* command,
                                                 std::uint32_t actionId) {
    switch (kind) {
        case 0:
        case 2:
        case 3:
            return new BtlCharaActionSkill(owner_, kind, argument, command, actionId);
        case 1:
            return new BtlCharaActionItem(owner_, argument, command, actionId);
        case 5:
            return new BtlCharaActionGuard(owner_, command, actionId);
        case 7:
            return new BtlCharaActionMove(owner_, argument, command, actionId);
        case 8:
            return new BtlCharaActionEscape(owner_, argument, command, actionId);
        case 9:
            return new BtlCharaActionWait(owner_, argument != 0, command, actionId);
        case 4:
            return new BtlCharaActionCoreDrive(owner_, command, actionId);
        case 6:
            // Party changes bring their own action.
            return nullptr;
        default:
            gamediag::assertion("BtlCharaActionList", 135, "BtlCharaActionList::createAction");
            return nullptr;
    }
}

BtlCharaAction* BtlCharaActionList::add(std::int32_t kind, std::int32_t argument, std::int32_t delay, void* command,
                                        std::uint32_t actionId) {
    BtlCharaAction* action = createAction(kind, argument, command, actionId);
    if (!action) return nullptr;
    action->delay = delay;
    action->kind = kind;
    actions_.insert(actions_.begin(), action);
    return action;
}

BtlCharaAction* BtlCharaActionList::insertFront(BtlCharaAction* action, std::int32_t delay) {
    if (!action) return nullptr;
    action->delay = delay;
    actions_.insert(actions_.begin(), action);
    return action;
}

BtlCharaAction* BtlCharaActionList::find(std::uint32_t actionId) const {
    for (BtlCharaAction* a : actions_)
        if (a->actionId == actionId) return a;
    return nullptr;
}

BtlCharaAction* BtlCharaActionList::findReady(std::int32_t kind) const {
    for (BtlCharaAction* a : actions_)
        if (a->kind == kind && a->delay < 1) return a;
    return nullptr;
}

BtlCharaAction* BtlCharaActionList::findKind(std::int32_t kind) const {
    for (BtlCharaAction* a : actions_)
        if (a->kind == kind) return a;
    return nullptr;
}

BtlCharaAction* BtlCharaActionList::takeAt(std::size_t index) {
    if (index >= actions_.size()) return nullptr;
    BtlCharaAction* a = actions_[index];
    actions_.erase(actions_.begin() + std::ptrdiff_t(index));
    return a;
}

void BtlCharaActionList::popFront() { delete takeFront(); }

void BtlCharaActionList::remove(BtlCharaAction* action) {
    auto it = std::find(actions_.begin(), actions_.end(), action);
    if (it == actions_.end()) return;
    actions_.erase(it);
    delete action;
}

void BtlCharaActionList::clear() {
    for (BtlCharaAction* a : actions_) delete a;
    actions_.clear();
}
