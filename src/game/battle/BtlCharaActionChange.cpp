#include "game/battle/BtlCharaActionChange.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlExecMacro.h"
#include "game/data/GameDiag.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"

namespace {

constexpr const char* kChangeActionSource = "BtlCharaActionChange";

void changeActionAssert() { gamediag::assertion(kChangeActionSource, 0, "BtlCharaActionChange::execAction"); }

}  // namespace

BtlCharaActionChange::BtlCharaActionChange(BtlChara* chara, std::uint32_t subKind, void* command,
                                           std::uint32_t actionId)
    : BtlCharaAction(chara, 6, command, actionId), changeId(subKind) {}

float BtlCharaActionChange::getWait() const {
    return chara && chara->getFlag(btl::STATE_ALIVE) ? changeWait : 0.0f;
}

void BtlCharaActionChange::exec() {
    BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr;
    BtlChara* other = nullptr;
    if (changeId == 0) {
        other = mgr ? mgr->getBC(targetId) : nullptr;
    } else if (changeId == 1) {
        other = partner;
    } else {
        changeActionAssert();
    }
    if (!other || other->getBtlCharaType() != 0 || !chara || !mgr) {
        changeActionAssert();
        return;
    }
    mgr->changeChara(chara, other, true);
    BtlChara* entering = other->getFlag(btl::STATE_ON_FIELD) ? other : chara;
    BtlChara* leaving = entering == other ? chara : other;
    if (changeId == 0) {
        entering->setDisp(true);
        leaving->setDisp(false);
        BtlExecMacro::changeAllMacro(entering);
        return;
    }
    entering->setDisp(true);
    leaving->setDisp(true);
    mgr->setRefChara(BtlCharaMgr::kRefActor, entering);
    const PartyExtraSkillData* record =
        PartyXml::peekInstance() ? PartyDataManager::getExtraSkillData(entering->getCharaIndex()) : nullptr;
    if (!record) {
        changeActionAssert();
        return;
    }
    const bool leavingAlive = leaving->getFlag(btl::STATE_ALIVE);
    BtlExecMacro::commonSkill(leavingAlive ? record->changeSkillAlive : record->changeSkillDead, leaving,
                              true, true);
    BtlCharaServices::get().playSE(kChangeSe);
    BtlCharaServices::get().reportPartyChange();
}
