// The battle character of a party member (side 0), joined to the member's
// saved party record: level, pools and parameters come from it.
#pragma once

#include <cstdint>

#include "game/battle/BtlChara.h"

class Party;

class BtlCharaParty : public BtlChara {
public:
    // Member parameter of the break gauges and the first of the totals that
    // battle parameters 5..35 take.
    static constexpr std::int32_t kMemberBreakParam = 71;
    static constexpr std::int32_t kMemberTotalOffset = 59;

    BtlCharaParty(GameModeBattle* battle, std::int32_t partyIndex);

    std::int32_t getBtlCharaType() const override { return 0; }
    std::int32_t initParam() override;
    // From the party table's record of the party index; false and -1 above 9.
    bool isAlchemist() const override;
    std::int32_t getPartyRangeTag() const override;
    bool isActiveMember() const override { return isFrontLine(); }
    bool isFrontLine() const override { return partySlot < 3; }
    void selectDefaultTarget() override;
    void setActionTgtDeadBcTiming(BtlChara* dead) override;
    void setActionTgtDirect(BtlChara* target, bool moveCursor) override;
    bool isFatalDriveUsed() const override { return fatalDriveUsed_ != 0; }
    void setFatalDriveUsed() override { fatalDriveUsed_ = 1; }
    bool isCoreDriveUsed() const override { return coreDriveUsed_ != 0; }
    void setCoreDriveUsed() override { coreDriveUsed_ = 1; }
    void setUseItemSlot(std::int32_t slot) override { useItemSlot_ = slot; }
    std::int32_t getUseItemSlot() const override { return useItemSlot_; }

    std::int32_t getPartyIndex() const { return partyIndex_; }
    Party* getMember() const { return member_; }

private:
    std::int32_t partyIndex_;
    Party* member_ = nullptr;
    std::int32_t useItemSlot_ = -1;
    std::uint8_t fatalDriveUsed_ = 0;
    std::uint8_t coreDriveUsed_ = 0;
};
