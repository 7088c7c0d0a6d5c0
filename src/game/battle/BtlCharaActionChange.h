// The action of a change command: a party character on the front line
// trades places with another party member. Sub-kind 0 swaps with the
// member the command targets (the fourth slot sent in when the front line
// is down); sub-kind 1 is the change called from the command menu, where
// the command's partner enters and plays its entry performance.
#pragma once

#include <cstdint>

#include "game/battle/BtlCharaAction.h"

class BtlCharaActionChange : public BtlCharaAction {
public:
    static constexpr float kChangeWait = 300.0f;
    // Performance tag of the swap of sub-kind 0.
    static constexpr std::int32_t kChangeAllTag = 196;
    static constexpr std::int32_t kChangeSe = 996;

    BtlCharaActionChange(BtlChara* chara, std::uint32_t subKind, void* command, std::uint32_t actionId);

    void exec() override;
    // The wait after the change: none for a character that is not alive.
    float getWait() const override;
    std::int32_t getActionType() const override { return 6; }
    void getTargetType(std::int32_t* targetClass, std::int32_t* range) const override {
        if (targetClass) *targetClass = 6;
        if (range) *range = 0;
    }

    std::uint32_t changeId;
    float changeWait = kChangeWait;
    BtlChara* partner = nullptr;
};
