#include "game/battle/BtlHelpMgr.h"

#include "game/battle/BtlChara.h"

BtlHelpMgr::~BtlHelpMgr() = default;

void BtlHelpMgr::addHelpRequest(BtlChara* chara, std::uint32_t helpKind, std::uint32_t reactKind,
                                std::uint32_t reactId, std::uint32_t actionArg, std::uint32_t targetIndex,
                                BtlChara* found) {
    (void)battle_;
    const std::int32_t slot = chara ? chara->getPartySlot() : -1;
    if (slot < 0 || slot >= kSlotCount) return;
    auto request = std::make_unique<Request>();
    request->chara = chara;
    request->helpKind = helpKind;
    request->reactKind = reactKind;
    request->reactId = reactId;
    request->actionArg = actionArg;
    request->targetIndex = targetIndex;
    request->found = found;
    requests_[slot] = std::move(request);
}

const BtlHelpMgr::Request* BtlHelpMgr::getRequest(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? requests_[slot].get() : nullptr;
}
