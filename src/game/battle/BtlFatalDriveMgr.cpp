#include "game/battle/BtlFatalDriveMgr.h"

#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/hud/BtlHudFatalDrive.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataEvent.h"

void BtlFatalDriveLinks::playSE(std::int32_t id) { BtlCharaServices::get().playSE(id); }

BtlFatalDriveMgr::BtlFatalDriveMgr(GameModeBattle* battle) : battle_(battle) {}

BtlFatalDriveLinks& BtlFatalDriveMgr::links() {
    static BtlFatalDriveLinks neutral;
    return links_ ? *links_ : neutral;
}

void BtlFatalDriveMgr::setPrompt(bool visible) {
    if (hud_) hud_->setVisibleButton(visible);
}

void BtlFatalDriveMgr::setGauge(float rate) {
    if (hud_) hud_->setChargeGauge(rate);
}

void BtlFatalDriveMgr::initFatalDriveMgr(BtlHudFatalDrive* hud) {
    enabled_ = UserDataEvent::getExecFlag(kEventFlag) != 0;
    hud_ = hud;
    setPrompt(false);
}

void BtlFatalDriveMgr::checkFatalDriveChara(BtlChara* chara) {
    chara_ = nullptr;
    hasFatalDrive_ = ready_ = charging_ = effectShown_ = soundPlayed_ = false;
    timeLeft_ = kChargeTime;
    requiredLevel_ = -1;
    actionPoints_ = -1;
    setPrompt(false);
    setGauge(0.0f);
    if (!enabled_ || !chara || chara->isFatalDriveUsed()) return;
    const PartyExtraSkillData* record = PartyDataManager::getExtraSkillData(chara->getCharaIndex());
    if (!record || record->enableTactics < 1) return;
    const std::int32_t slot = chara->findSkillSlot(record->extraSkill);
    if (slot < 0 || !chara->canUseSkill(slot)) return;
    chara_ = chara;
    requiredLevel_ = record->enableTactics;
    hasFatalDrive_ = true;
}

void BtlFatalDriveMgr::checkChangeChara(BtlChara* chara) {
    if (effectShown_ && chara_) links().setResidentEffect(chara_, kChargeEffect, false);
    effectShown_ = false;
    checkFatalDriveChara(chara);
    checkReadyFatalDrive();
}

bool BtlFatalDriveMgr::isEnableFatalDrive() const {
    return enabled_ && hasFatalDrive_ && chara_ && chara_->getControlMode() == 0 && !chara_->hasPendingCommand() &&
           requiredLevel_ <= BtlCharaServices::get().getTacticsLevel();
}

void BtlFatalDriveMgr::checkReadyFatalDrive() {
    if (!enabled_ || !hasFatalDrive_) return;
    if (isEnableFatalDrive()) {
        if (!ready_) setPrompt(true);
        ready_ = true;
        return;
    }
    if (ready_) {
        resetCharge();
        setPrompt(false);
    }
    ready_ = false;
}

bool BtlFatalDriveMgr::isHeld() {
    static BtlCommandInput defaultInput;
    BtlCommandInput& in = input_ ? *input_ : defaultInput;
    return in.isButton(kButton, BtlCommandInput::HELD, kButtonSlot) ||
           in.isKeyAssign(kKeyAssignTag, BtlCommandInput::HELD);
}

bool BtlFatalDriveMgr::chargeFatalDrive(float seconds) {
    if (!ready_) return false;
    if (!isHeld()) {
        if (charging_) {
            timeLeft_ = kChargeTime;
            setGauge(0.0f);
            setDispFatalDriveChargeEff(false);
            soundPlayed_ = false;
            charging_ = false;
        }
        return false;
    }
    if (!charging_) {
        setDispFatalDriveChargeEff(true);
        if (!soundPlayed_) {
            links().stopSE(kChargeSound);
            links().playSE(kChargeSound);
            soundPlayed_ = true;
        }
    }
    timeLeft_ -= seconds;
    charging_ = true;
    setGauge(getGaugeRate());
    if (timeLeft_ < 0.0f) {
        resetCharge();
        setPrompt(false);
        links().playSE(kCompleteSound);
        return true;
    }
    return false;
}

void BtlFatalDriveMgr::resetCharge() {
    if (!enabled_) return;
    ready_ = charging_ = soundPlayed_ = false;
    timeLeft_ = kChargeTime;
    setGauge(0.0f);
    setDispFatalDriveChargeEff(false);
}

void BtlFatalDriveMgr::setDispFatalDriveChargeEff(bool show) {
    if (show == effectShown_) return;
    if (!chara_) {
        if (effectShown_) gamediag::assertion("BtlFatalDriveMgr", 0, "BtlFatalDriveMgr::setDispFatalDriveChargeEff");
        return;
    }
    links().setResidentEffect(chara_, kChargeEffect, show);
    effectShown_ = show;
}

void BtlFatalDriveMgr::clearAllChargeEff() {
    std::vector<BtlChara*> party;
    if (BtlCharaMgr* mgr = battle_ ? battle_->getCharaMgr() : nullptr)
        mgr->collectCharaList(party, 6, 0);
    else
        BtlCharaServices::get().collectCharaList(6, 0, party);
    for (BtlChara* c : party) links().setResidentEffect(c, kChargeEffect, false);
    effectShown_ = false;
}

bool BtlFatalDriveMgr::isFatalDriveCharging(const BtlChara* chara) const {
    return chara && enabled_ && charging_ && chara == chara_;
}

void BtlFatalDriveMgr::setActionPoint(std::int32_t n) {
    if (n >= 0) actionPoints_ = n;
}

void BtlFatalDriveMgr::dispHud() {
    if (hud_) hud_->open();
}
