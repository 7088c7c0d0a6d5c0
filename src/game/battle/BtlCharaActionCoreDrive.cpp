#include "game/battle/BtlCharaActionCoreDrive.h"

#include <algorithm>

#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlCalcFunction.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/data/GameDiag.h"
#include "game/event/EventManager.h"
#include "game/store/AchievementManager.h"

namespace {

constexpr const char* kCoreDriveActionSource = "BtlCharaActionCoreDrive";
constexpr std::int32_t kCoreDriveActorRef = 10000;
constexpr std::int32_t kCoreDriveItemWaitEffect = 156;

}  // namespace

BtlCharaActionCoreDrive::BtlCharaActionCoreDrive(BtlChara* c, void* command_, std::uint32_t actionId_)
    : BtlCharaAction(c, kActionKind, command_, actionId_) {
    initData();
}

void BtlCharaActionCoreDrive::initData() {
    coreDriveIndex = chara ? std::uint32_t(chara->getSavedPartySlot()) : 0xFFFFFFFFu;
    const bool top = BtlCharaServices::get().getTacticsLevel() == 5;
    skill = chara ? std::uint32_t(top ? chara->getTacticsMaxSkill() : chara->getSpSkillTag()) : 0xFFFFFFFFu;
    tacticsLevel = BtlCharaServices::get().getTacticsLevel();
    if (coreDriveIndex > 9 || skill >= kSkillCount)
        gamediag::assertion(kCoreDriveActionSource, 0, "BtlCharaActionCoreDrive::initData");
}

void BtlCharaActionCoreDrive::getTargetType(std::int32_t* targetClass, std::int32_t* reviveKind) const {
    const std::int32_t s = std::int32_t(skill);
    if (targetClass) *targetClass = targetClassOf(SkillUtil::getTargetType(s));
    if (reviveKind) *reviveKind = BtlTargetMgr::getTgtLifeSkill(s, tacticsLevel);
}

std::int32_t BtlCharaActionCoreDrive::getRange() const {
    return skill < kSkillCount ? SkillUtil::getRange(std::int32_t(skill)) : -1;
}

std::int32_t BtlCharaActionCoreDrive::getBreak() const {
    return skill < kSkillCount ? SkillUtil::getBreak(std::int32_t(skill)) : -1;
}

std::int32_t BtlCharaActionCoreDrive::getKnockback() const {
    return skill < kSkillCount ? SkillUtil::getKnockback(std::int32_t(skill)) : -1;
}

float BtlCharaActionCoreDrive::getWait() const {
    float base = skill < kSkillCount ? float(SkillUtil::getWt(std::int32_t(skill))) : 0.0f;
    std::int32_t reduction = 0;
    if (chara) {
        if (chara->hasEffect(kCoreDriveItemWaitEffect)) reduction += chara->getEffectValue(kCoreDriveItemWaitEffect, 0);
        reduction += BtlCalcWaitReductionOfParam(chara->getParam(btl::PARAM_SPD));
        reduction = std::min(reduction, btl::kReductionMax);
    }
    if (reduction != 0) base = float(100 - reduction) * base / 100.0f;
    return std::clamp(base, btl::kWaitMin, BtlCalcMaxWait());
}

bool BtlCharaActionCoreDrive::collectTargets() { return resolveTargets(false); }

void BtlCharaActionCoreDrive::setMessageCoreDrive() {
    BtlActionServices::get().showActionMessage(chara, kMessageKind, std::int32_t(skill));
}

void BtlCharaActionCoreDrive::use() {
    if (!chara) return;
    if (chara->isParty()) {
        if (battle) battle->setLastCoreDriveUser(chara->getBtlId());
        if (BtlTargetMgr* mgr = targetMgr()) mgr->lastPartyActor = chara->getBtlId();
    }
    setMessageCoreDrive();
    collectTargets();
    BtlCharaServices::get().setRefChara(kCoreDriveActorRef, chara);
    BtlActionServices::get().playActionVoice(chara, BtlActionServices::VOICE_CORE_DRIVE, std::int32_t(skill));
    BtlExecMacro::coreDriveEnterMacro();
}

void BtlCharaActionCoreDrive::exec() {
    if (!chara) return;
    collectTargets();
    BtlEventAnalyzer* analyzer = registerAnalyzer();
    BtlExecMacro::coreDriveDamageMacro(std::int32_t(coreDriveIndex));
    hitCount_ = analyzer ? analyzer->getCount() : 0;

    BtlDamageData& record = chara->getDamageData();
    record.set(BtlDamageData::KIND_SKILL_INDEX, std::int32_t(skill), chara->getBtlId(), targetId, targetArea,
               hitCount_, tacticsLevel);
    record.skillTableIndex = std::int32_t(skill);
    record.addTarget(targets_);
    record.setHitValues(0, 1.0f);
    record.useKind = kind;
    record.breakValue = getBreak();
    record.knockback = getKnockback();
    record.waitTime = getWait();
    if (BtlDamageMgr* mgr = BtlDamageMgr::installed()) mgr->setData(record);

    if (GameModeManager* modes = GameModeManager::getActive()) {
        modes->getEventManager()->update(0.0f);
        modes->getEventManager()->setObserver(nullptr);
    }
    AchievementManager::getInstance()->reportSkillUsed(skill, 0xFFFFFFFFu, chara->isParty());
}
