#include "game/event/B3VariableIndex.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataParty.h"

namespace {

// Operand positions converted per command word.
struct B3VariableIndexRule {
    std::uint32_t word;
    std::uint8_t first;
    std::uint8_t second;  // 0: none
};

constexpr B3VariableIndexRule kB3VariableIndexRules[] = {
    {0x73000002, 1, 3}, {0x73000003, 1, 3}, {0x73000004, 1, 3}, {0x73000005, 1, 3}, {0x73000007, 1, 3},
    {0x73000009, 1, 3}, {0x7300000A, 1, 3}, {0x7300000E, 1, 3}, {0x7300000F, 1, 3}, {0x73000011, 1, 3},
    {0x73000012, 1, 3}, {0x73000016, 1, 3}, {0x7300001A, 1, 3}, {0x7300001B, 1, 3}, {0x7300001C, 1, 3},
    {0x7300001D, 1, 3}, {0x7300001F, 1, 3}, {0x73000059, 1, 3}, {0x7300005B, 1, 3}, {0x7300005D, 1, 3},
    {0x73000063, 1, 3}, {0x730000EC, 1, 3}, {0x71000005, 1, 3}, {0x71000006, 1, 3}, {0x73000045, 1, 6},
    {0x73000047, 1, 6}, {0x73000048, 1, 4}, {0x730000B4, 1, 4}, {0x73000064, 1, 2}, {0x730000B7, 1, 2},
    {0x730000DD, 1, 2}, {0x7400000C, 2, 8}, {0x74000003, 2, 0}, {0x74000004, 2, 0}, {0x74000007, 2, 0},
    {0x74000008, 2, 0}, {0x7400000E, 2, 0}, {0x74000010, 2, 0}, {0x74000016, 2, 0}, {0x7400003A, 2, 0},
    {0x74100009, 2, 0}, {0x7500002F, 2, 0}, {0x7400002C, 3, 0}, {0x70000003, 1, 0}, {0x71000004, 1, 0},
    {0x71000007, 1, 0}, {0x71000009, 1, 0}, {0x7100000A, 1, 0}, {0x7100000E, 1, 0}, {0x71000021, 1, 0},
    {0x71000022, 1, 0}, {0x71000040, 1, 0}, {0x74100016, 1, 0}, {0x74100017, 1, 0}, {0x75000023, 1, 0},
    {0x7500008A, 1, 0}, {0x7500008B, 1, 0}, {0x7500008C, 1, 0}, {0x75000099, 1, 0}, {0x7800000A, 1, 0},
};

constexpr std::uint32_t kB3ResetVariables = 0x74300001u;
constexpr std::uint32_t kB3SetVariable = 0x74300002u;
constexpr std::uint32_t kB3VariableFromEquipment = 0x7100000Bu;
constexpr std::uint32_t kB3CameraWord = 0x74000001u;
constexpr std::uint32_t kB3LastCharaTag = 1599;

B3VariableIndex::CharaTableLookup g_b3CharaTableLookup = nullptr;

// The slot a variable operand names: below the first variable tag it counts
// from it.
std::uint32_t b3VariableSlotTag(std::uint32_t v) {
    return v < B3VariableIndex::kFirstVariable ? v + B3VariableIndex::kFirstVariable : v;
}

}  // namespace

B3VariableIndex::B3VariableIndex() {
    reset();
    std::fill(std::begin(special_), std::end(special_), kUnset);
}

void B3VariableIndex::reset() {
    for (Slot& s : slots_) {
        s.value = kUnset;
        std::fill(std::begin(s.payload), std::end(s.payload), 0u);
    }
}

const std::uint32_t* B3VariableIndex::getPayload(std::uint32_t tag) const {
    static const std::uint32_t kNone[4] = {0, 0, 0, 0};
    return isVariableTag(tag) ? slots_[tag - kFirstVariable].payload : kNone;
}

std::uint32_t B3VariableIndex::resolve(std::uint32_t tag) const {
    if (isVariableTag(tag)) {
        const std::uint32_t v = slots_[tag - kFirstVariable].value;
        return v == kUnset ? tag : v;
    }
    for (int i = 0; i < 5; ++i)
        if (kSpecialTags[i] == tag) return special_[i] == kUnset ? tag : special_[i];
    return tag;
}

std::int32_t B3VariableIndex::findVariable(std::uint32_t value) const {
    for (std::int32_t i = 0; i < kSlotCount; ++i)
        if (slots_[i].value == value) return std::int32_t(kFirstVariable) + i;
    return -1;
}

void B3VariableIndex::setValue(std::uint32_t tag, std::uint32_t value) {
    if (isVariableTag(tag)) slots_[tag - kFirstVariable].value = value;
}

void B3VariableIndex::setSpecialValue(std::uint32_t tag, std::uint32_t value) {
    for (int i = 0; i < 5; ++i)
        if (kSpecialTags[i] == tag) special_[i] = value;
}

bool B3VariableIndex::allocate(std::uint32_t value) {
    for (Slot& s : slots_) {
        if (s.value != kUnset) continue;
        s.value = value;
        return true;
    }
    return false;
}

std::uint32_t B3VariableIndex::convertTag(std::uint32_t t) const {
    if (t >= 1600 && t <= 9999) t += 8400;
    if (isVariableTag(t) && slots_[t - kFirstVariable].value != kUnset) t = slots_[t - kFirstVariable].value;
    for (int i = 0; i < 5; ++i)
        if (kSpecialTags[i] == t && special_[i] != kUnset) return special_[i];
    if (t == 513) t = 0;
    return t;
}

void B3VariableIndex::setCharaTableLookup(CharaTableLookup lookup) { g_b3CharaTableLookup = lookup; }

void B3VariableIndex::setFromEquipment(const EventCommand& c) {
    if (c.size() < 3) return;
    const std::int32_t chara = std::int32_t(c[1]);
    Party* party = UserDataParty::getPartyByCharaTag(chara);
    if (!party) return;
    std::int32_t item = party->equip[0].getItemTag();
    if (item < 0) return;
    if (item == kNoItemIndex) item = 0;
    const std::uint32_t value = g_b3CharaTableLookup ? std::uint32_t(g_b3CharaTableLookup(item, chara)) : kUnset;
    if (value != kUnset && value > kB3LastCharaTag)
        vexa::ReportAssertion(__FILE__, __LINE__, "B3VariableIndex::convertCharaTag");
    setValue(b3VariableSlotTag(c[2]), value);
    if (chara == 3 && c.size() > 3) {
        if (value != kUnset && value + 1 > kB3LastCharaTag)
            vexa::ReportAssertion(__FILE__, __LINE__, "B3VariableIndex::convertCharaTag");
        setValue(b3VariableSlotTag(c[3]), value == kUnset ? kUnset : value + 1);
    }
}

bool B3VariableIndex::convertCharaTag(EventCommand& c) {
    if (c.empty()) return false;
    const std::uint32_t word = c[0];
    if (word == kB3ResetVariables) {
        reset();
        return false;
    }
    if (word == kB3SetVariable) {
        if (c.size() > 2) {
            const std::uint32_t tag = b3VariableSlotTag(c[1]);
            if (isVariableTag(tag)) slots_[tag - kFirstVariable].value = c[2];
        }
        return false;
    }
    if (word == kB3VariableFromEquipment) {
        setFromEquipment(c);
        return false;
    }
    auto convertAt = [&](std::size_t n) {
        if (n > 0 && n < c.size()) c[n] = convertTag(c[n]);
    };
    if (word == kB3CameraWord) {
        if (c.size() > 1 && (c[1] == 2 || c[1] == 3)) convertAt(3);
        return true;
    }
    for (const B3VariableIndexRule& r : kB3VariableIndexRules) {
        if (r.word != word) continue;
        convertAt(r.first);
        convertAt(r.second);
        return true;
    }
    if (word >= 0x73000000u && word <= 0x73000103u) {
        convertAt(1);
        return true;
    }
    return false;
}
