#include "game/battle/BtlActAttr.h"

#include <cstring>
#include <initializer_list>

#include "game/data/tags/TagList.h"
#include "game/data/tags/TagLists.h"

namespace {

struct ActAttrRow {
    std::uint8_t flags[BtlActAttr::kFlagCount] = {};
    std::uint32_t cap = BtlActAttr::kDefaultPowerCap;
};

struct GivenRow {
    const char* kind;
    std::initializer_list<int> flags;
    std::uint32_t cap;
};

#define FLAGS(...) {__VA_ARGS__}
#define ACT_ATTR_ROW(kind, flags, cap) {#kind, flags, cap},
const GivenRow kGivenRows[] = {
#include "game/battle/BtlActAttrRows.inc"
};
#undef ACT_ATTR_ROW
#undef FLAGS

ActAttrRow makeRow(const GivenRow& given) {
    ActAttrRow row;
    for (int f : given.flags)
        if (f >= 0 && f < BtlActAttr::kFlagCount) row.flags[f] = 1;
    row.cap = given.cap;
    return row;
}

const GivenRow* findGiven(const char* kind) {
    for (const GivenRow& r : kGivenRows)
        if (std::strcmp(r.kind, kind) == 0) return &r;
    return nullptr;
}

bool startsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

struct AttrTable {
    ActAttrRow rows[BtlActAttr::kKindCount];
    AttrTable() {
        // Families follow their telling row: ailments, raises and falls.
        const ActAttrRow ailment = makeRow(*findGiven("ACT_BAD_SLEEP"));
        const ActAttrRow raise = makeRow(*findGiven("ACT_PLUS_ATK"));
        const ActAttrRow fall = makeRow(*findGiven("ACT_MINUS_ATK"));
        const convertTagName::TagList& names = convertTagName::lists::Act;
        for (std::int32_t k = 0; k < BtlActAttr::kKindCount && k < names.count; ++k) {
            const char* name = names.names[k];
            if (!name) continue;
            if (const GivenRow* given = findGiven(name))
                rows[k] = makeRow(*given);
            else if (startsWith(name, "ACT_BAD_"))
                rows[k] = ailment;
            else if (startsWith(name, "ACT_PLUS_"))
                rows[k] = raise;
            else if (startsWith(name, "ACT_MINUS_"))
                rows[k] = fall;
        }
    }
};

const AttrTable& actAttrTable() {
    static const AttrTable t;
    return t;
}

}  // namespace

namespace BtlActAttr {

bool getFlag(std::int32_t kind, std::int32_t flag) {
    if (kind < 0 || kind >= kKindCount || flag < 0 || flag >= kFlagCount) return false;
    return actAttrTable().rows[kind].flags[flag] != 0;
}

std::uint32_t getPowerCap(std::int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return kDefaultPowerCap;
    return actAttrTable().rows[kind].cap;
}

}  // namespace BtlActAttr
