// The direction the player gives the party characters not under control
// (0 attack, 1 act on their own) and the skill each battle slot used last,
// which their own choices avoid repeating.
#pragma once

#include <cstdint>

class BtlDirectionMgr {
public:
    static constexpr std::int32_t kSlotCount = 4;

    virtual ~BtlDirectionMgr() = default;

    void setDirection(std::uint32_t direction);
    std::uint32_t getDirection() const { return direction_; }
    std::int32_t getSkillMemory(std::int32_t slot) const;
    void setSkillMemory(std::int32_t slot, std::int32_t skill);
    void clearSkillMemory();

protected:
    // The HUD's direction part, the screen effect (3 for direction 1, 2
    // otherwise) and the sound of a change.
    virtual void onDirectionChanged(std::uint32_t direction, std::int32_t effect) {
        (void)direction;
        (void)effect;
    }

private:
    std::uint32_t direction_ = 0;
    std::int32_t skillMemory_[kSlotCount] = {-1, -1, -1, -1};
};
