// The queued command of a battle character: what the command manager or the
// character's own thinking chose, handed to the character's action manager.
#pragma once

#include <cstdint>

class BtlChara;

namespace btl {

// Command kinds shared by the command manager, the action manager and the
// actions.
enum CommandKind : std::uint32_t {
    CMD_ITEM = 1,
    CMD_SKILL = 2,
    CMD_FATAL_DRIVE = 3,
    CMD_CORE_DRIVE = 4,
    CMD_GUARD = 5,
    CMD_CHANGE = 6,
    CMD_MOVE = 7,
    CMD_ESCAPE = 8,
    CMD_WAIT = 9,
};

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

}  // namespace btl

struct BtlCommandData {
    BtlChara* target = nullptr;
    std::uint32_t area = btl::kNone;
    std::uint32_t kind = btl::kNone;
    std::uint32_t id = btl::kNone;
    std::uint32_t tacticsLv = btl::kNone;
    std::int32_t turnSerial = -1;
    BtlChara* partner = nullptr;
    std::uint32_t itemSlot = btl::kNone;
    std::uint8_t isRush = 0;
    std::uint8_t isRushFirst = 0;

    // The reset record: every id none, no pointers, both flags clear.
    void reset() { *this = BtlCommandData{}; }
    void set(BtlChara* target_, std::uint32_t area_, std::uint32_t kind_, std::uint32_t id_, std::uint32_t tacticsLv_,
             std::int32_t turnSerial_, BtlChara* partner_, std::uint32_t itemSlot_, bool isRush_, bool isRushFirst_) {
        target = target_;
        area = area_;
        kind = kind_;
        id = id_;
        tacticsLv = tacticsLv_;
        turnSerial = turnSerial_;
        partner = partner_;
        itemSlot = itemSlot_;
        isRush = isRush_ ? 1 : 0;
        isRushFirst = isRushFirst_ ? 1 : 0;
    }
    bool empty() const { return kind == btl::kNone; }
};
