#include "game/battle/hud/BtlHudItem.h"

#include "game/battle/BtlChara.h"

void BtlHudItem::updateSlotEnable(std::int32_t points) {
    for (std::int32_t s = 0; s < kSlotCount; ++s)
        slotEnabled_[s] = chara_ && chara_->isSetCoreItem(s) && chara_->getCoreItemCost(s) <= points;
}
