#include "game/battle/BtlCharaParty.h"

#include <algorithm>

#include "game/app/mode/GameModeBattle.h"
#include "game/chara/Party.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyXml.h"
#include "game/save/UserDataParty.h"

namespace {
constexpr const char* kPartySource = "Src\\BtlCharaParty";

const PartyData* partyDataOf(std::int32_t partyIndex) {
    if (partyIndex < 0 || partyIndex > 9) return nullptr;
    const PartyXml* xml = PartyXml::peekInstance();
    return xml ? xml->getPartyData(partyIndex) : nullptr;
}
}  // namespace

bool BtlCharaParty::isAlchemist() const {
    const PartyData* d = partyDataOf(partyIndex_);
    return d && d->alchemist;
}

std::int32_t BtlCharaParty::getPartyRangeTag() const {
    const PartyData* d = partyDataOf(partyIndex_);
    return d ? d->partyRange : -1;
}

BtlCharaParty::BtlCharaParty(GameModeBattle* battle, std::int32_t partyIndex)
    : BtlChara(battle), partyIndex_(partyIndex) {
    setCharaIndex(partyIndex);
    if (const PartyData* d = partyDataOf(partyIndex_)) createChara(d->chara, 0);
    member_ = UserDataParty::getParty(partyIndex);
    if (!member_) return;
    initParam();
    enableEffectSlots();
}

std::int32_t BtlCharaParty::initParam() {
    if (!member_) return 0;
    member_->calcParam();
    baseParam[btl::PARAM_LEVEL] = member_->level;
    baseParam[btl::PARAM_HP] = member_->param[Party::kParamHp];
    baseParam[btl::PARAM_MP] = member_->param[Party::kParamMp];
    baseParam[btl::PARAM_BREAK] = baseParam[btl::PARAM_BREAK_DOWN] = member_->param[kMemberBreakParam];
    for (std::int32_t i = 5; i < btl::kParamCount; ++i) baseParam[i] = member_->param[i + kMemberTotalOffset];
    for (std::int32_t i = 0; i < btl::kParamCount; ++i)
        baseParam[i] = std::min(baseParam[i], getParamLimit(i));
    std::copy(baseParam, baseParam + btl::kParamCount, param);
    param[btl::PARAM_MAX_HP] = baseParam[btl::PARAM_MAX_HP];
    param[btl::PARAM_MAX_MP] = baseParam[btl::PARAM_MAX_MP];
    param[btl::PARAM_HP] = std::max(baseParam[btl::PARAM_HP], 1);
    param[btl::PARAM_MP] = baseParam[btl::PARAM_MP];
    param[btl::PARAM_BREAK] = param[btl::PARAM_BREAK_DOWN] = baseParam[btl::PARAM_BREAK];
    refreshParam();
    updateAlive();
    return 0;
}

void BtlCharaParty::selectDefaultTarget() {
    if (!battle) return;
    if (BtlChara* best = battle->findNearestSquad(this, 1)) currentTarget = best;
}

void BtlCharaParty::setActionTgtDeadBcTiming(BtlChara* dead) {
    if (!dead) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDeadBcTiming");
        return;
    }
    if (dead == currentTarget && dead->getBtlCharaType() == 1) selectDefaultTarget();
}

void BtlCharaParty::setActionTgtDirect(BtlChara* target, bool) {
    if (!target) {
        gamediag::assertion(kPartySource, 0, "BtlCharaParty::setActionTgtDirect");
        return;
    }
    if (target->getBtlCharaType() == 1 && target != currentTarget) currentTarget = target;
}
