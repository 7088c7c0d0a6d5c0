// The character-tag variables of a running event, and the rewrite of the
// character tags inside event commands when an event is loaded: development
// tags move up into the game's range, variable tags take the characters the
// event stored in them, and the special tags their set values.
#pragma once

#include <cstdint>

#include "game/event/EventMacro.h"

class B3VariableIndex {
public:
    static constexpr std::int32_t kSlotCount = 73;
    static constexpr std::uint32_t kFirstVariable = 10026;
    static constexpr std::uint32_t kLastVariable = kFirstVariable + kSlotCount - 1;
    static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
    static constexpr std::uint32_t kSpecialTags[5] = {10000, 10001, 10002, 10003, 10099};

    B3VariableIndex();

    // Rewrites the command's character-tag operands in place; true when the
    // command word is one that carries converted operands. The variable
    // commands are carried out here and report false.
    bool convertCharaTag(EventCommand& command);
    // Every variable unset with a zero payload; the special values stay.
    void reset();

    const std::uint32_t* getPayload(std::uint32_t tag) const;
    // The value of a set variable or special tag, else the tag itself.
    std::uint32_t resolve(std::uint32_t tag) const;
    // The variable tag of the first slot holding the value; -1 when none.
    std::int32_t findVariable(std::uint32_t value) const;
    static bool isVariableTag(std::uint32_t tag) { return tag >= kFirstVariable && tag <= kLastVariable; }
    void setValue(std::uint32_t tag, std::uint32_t value);
    // The special values of the tags 10000 .. 10003 and 10099; others ignored.
    void setSpecialValue(std::uint32_t tag, std::uint32_t value);
    // Stores the value in the first unset variable; false when all are set.
    bool allocate(std::uint32_t value);
    // One tag through the three conversion steps.
    std::uint32_t convertTag(std::uint32_t tag) const;

    // The character table's pairing of an equipped item with a character:
    // the third word of the first entry for (item, character tag), -1 when
    // there is none. The character tables install it; without them every
    // lookup answers -1.
    static constexpr std::int32_t kNoItemIndex = 917;
    using CharaTableLookup = std::int32_t (*)(std::int32_t item, std::int32_t charaTag);
    static void setCharaTableLookup(CharaTableLookup lookup);

private:
    struct Slot {
        std::uint32_t value;
        std::uint32_t payload[4];
    };
    void setFromEquipment(const EventCommand& command);

    Slot slots_[kSlotCount];
    std::uint32_t special_[5];
};
