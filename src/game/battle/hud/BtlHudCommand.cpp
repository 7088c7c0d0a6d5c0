#include "game/battle/hud/BtlHudCommand.h"

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kHudCommandSource = "BtlHudCommand";
constexpr std::int32_t kSlotCommand[BtlHudCommand::kSlotCount] = {2, 3, 0, 6};
constexpr std::int32_t kSlotEffectTag[BtlHudCommand::kSlotCount] = {17, 15, 14, 16};
constexpr std::uint32_t kSlotLabel[BtlHudCommand::kSlotCount] = {20447234u, 20447236u, 20447233u, 20447238u};
constexpr std::uint32_t kItemRushCostLabel = 20447240u;

// Bit m set: the command may be active in HUD mode m.
constexpr std::uint32_t kModeMask[BtlHudCommand::kCommandCount] = {
    0x06u,  // attack: 1, 2
    0x0Fu,  // skill list: 0..3
    0x03u,  // item rush: 0, 1
    0x03u,  // guard: 0, 1
    0x0Bu,  // change: 0, 1, 3
    0x02u,  // never available: 1
    0x02u,  // escape: 1
    0x01u,  // fatal drive: 0
    0xFFFFFFFFu,
};

BtlHudCommandLinks g_neutralHudLinks;

}  // namespace

BtlHudCommand::BtlHudCommand(BtlHudCommandLinks* links) : links_(links) {
    for (std::int32_t s = 0; s < kSlotCount; ++s) slotLabel_[s] = kSlotLabel[s];
}

BtlHudCommandLinks& BtlHudCommand::links() { return links_ ? *links_ : g_neutralHudLinks; }

std::int32_t BtlHudCommand::getCommandIndex(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::getCommandIndex");
        return -1;
    }
    return kSlotCommand[slot];
}

std::int32_t BtlHudCommand::getSlotIndex(std::int32_t command) {
    for (std::int32_t s = 0; s < kSlotCount; ++s)
        if (kSlotCommand[s] == command) return s;
    return 0;
}

std::int32_t BtlHudCommand::getCommandEffectTag(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::getCommandEffectTag");
        return 6;
    }
    return kSlotEffectTag[slot];
}

bool BtlHudCommand::isActiveMode(std::int32_t command, std::uint32_t hudMode) {
    if (command < 0 || command >= kCommandCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::isActiveMode");
        return false;
    }
    return hudMode < 32 && (kModeMask[command] >> hudMode & 1u) != 0;
}

void BtlHudCommand::updateMode(BtlChara* chara) {
    if (!chara) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::updateMode");
        return;
    }
    const BtlCharaActionMgr* actions = chara->getActionMgr();
    if (links().isSkillChainWaitingOther(chara))
        hudMode_ = 2;
    else if (links().isSkillChainActive(chara))
        hudMode_ = 3;
    else if (actions && (actions->hasPendingCommand() || actions->getControlMode() != 0))
        hudMode_ = 4;
    else if (links().isCommandEscape())
        hudMode_ = 6;
    else if (chara->getFlag(btl::STATE_GUARD))
        hudMode_ = 5;
    else if (links().isTurnReady(chara))
        hudMode_ = 1;
    else
        hudMode_ = 0;
}

bool BtlHudCommand::isWalking(const BtlChara* chara) {
    const BtlCharaFieldPointMove* move = chara ? chara->getFieldPointMove() : nullptr;
    return links().isMoving(chara) || (move && move->isMoving());
}

bool BtlHudCommand::checkCommandActive(BtlChara* chara, std::int32_t command) {
    if (command < 0 || command >= kCommandCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::checkCommandActive");
        return false;
    }
    if (!isActiveMode(command, hudMode_) || !chara) return false;
    const bool canAct = chara->isMatchStateMask(btl::MASK_CAN_ACT);
    const bool alive = chara->isAlive();
    const bool party = chara->isParty();
    switch (command) {
        case 0:
            return canAct && party;
        case 1:
            return canAct && (!party || chara->countUsableSkills() > 0) && !links().isTutorialRestriction(3);
        case 2:
            return canAct && party && chara->hasCoreItem() &&
                   (!links().isCommandWait() || links().getActionPoints() >= kItemRushCost);
        case 3:
            return canAct && party && !isWalking(chara) && !links().isGuardCoolDown() &&
                   !links().isTutorialRestriction(4);
        case 4: {
            if (!(canAct || !alive) || !party) return false;
            BtlChara* reserve = links().getReserveChara();
            return reserve && links().getChangeWait(reserve) <= 0.0f && reserve->isMatchStateMask(btl::MASK_CAN_ACT);
        }
        case 5:
            return false;
        case 6:
            return canAct && party && links().getEventBattle() == 0 && links().getBattleType() != 5;
        case 7:
            return canAct && party && !isWalking(chara);
        default:
            return !alive;
    }
}

std::int32_t BtlHudCommand::refresh(BtlChara* chara) {
    activeCount_ = 0;
    updateMode(chara);
    for (std::int32_t c = 0; c < kCommandCount; ++c) active_[c] = checkCommandActive(chara, c) ? 1 : 0;
    for (std::int32_t s = 0; s < kSlotCount; ++s) {
        const bool a = active_[kSlotCommand[s]] != 0;
        if (chara) {
            slotChain_[s] = s == 2 && links().isSkillChainExecOther(chara) ? 1 : 0;
            slotActive_[s] = a ? 1 : 0;
        }
        slotLabel_[s] = kSlotLabel[s];
        slotCost_[s] = 0;
        if (s == 0 && hudMode_ != 1) {
            slotLabel_[s] = kItemRushCostLabel;
            slotCost_[s] = kItemRushCost;
        }
        if (a) ++activeCount_;
    }
    return activeCount_;
}

bool BtlHudCommand::isActiveCommand(std::int32_t command) const {
    if (command < 0 || command >= kCommandCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::isActiveCommand");
        return false;
    }
    return active_[command] != 0;
}

bool BtlHudCommand::isVisibleCommand(std::int32_t command) const {
    if (command < 0 || command >= kCommandCount) {
        gamediag::assertion(kHudCommandSource, __LINE__, "BtlHudCommand::isVisibleCommand");
        return false;
    }
    return visible_ && slotHidden_[getSlotIndex(command)] == 0;
}

std::uint32_t BtlHudCommand::getSlotLabel(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? slotLabel_[slot] : 0u;
}
std::int32_t BtlHudCommand::getSlotCost(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? slotCost_[slot] : 0;
}
bool BtlHudCommand::isSlotActive(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount && slotActive_[slot] != 0;
}
bool BtlHudCommand::isSlotChainDisplay(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount && slotChain_[slot] != 0;
}
