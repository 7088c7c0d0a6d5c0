#include "game/battle/BtlDirectionMgr.h"

#include "game/data/GameDiag.h"

void BtlDirectionMgr::setDirection(std::uint32_t direction) {
    if (direction == direction_) return;
    direction_ = direction;
    if (direction == 0) clearSkillMemory();
    onDirectionChanged(direction, direction == 1 ? 3 : 2);
}

std::int32_t BtlDirectionMgr::getSkillMemory(std::int32_t slot) const {
    if (slot < 0 || slot >= kSlotCount) {
        gamediag::assertion("BtlDirectionMgr", __LINE__, "BtlDirectionMgr::getSkillMemory");
        return -1;
    }
    return skillMemory_[slot];
}

void BtlDirectionMgr::setSkillMemory(std::int32_t slot, std::int32_t skill) {
    if (slot < 0 || slot >= kSlotCount) {
        gamediag::assertion("BtlDirectionMgr", __LINE__, "BtlDirectionMgr::setSkillMemory");
        return;
    }
    skillMemory_[slot] = skill;
}

void BtlDirectionMgr::clearSkillMemory() {
    for (std::int32_t& s : skillMemory_) s = -1;
}
