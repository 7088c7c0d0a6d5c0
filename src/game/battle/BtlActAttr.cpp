#include "game/battle/BtlActAttr.h"

#include <initializer_list>

#include "game/battle/BtlStatusEffect.h"

namespace btl {
namespace {

struct Table {
    ActAttr rows[kActKindCount];

    Table() {
        auto row = [this](const char* name, std::uint32_t cap, std::initializer_list<int> flags) {
            const std::int32_t k = actKind(name);
            if (k < 0 || k >= kActKindCount) return;
            ActAttr a;
            a.powerCap = cap;
            for (int f : flags) a.flags[f] = 1;
            rows[k] = a;
        };
        auto like = [this](const char* name, const char* model) {
            const std::int32_t k = actKind(name);
            const std::int32_t m = actKind(model);
            if (k < 0 || k >= kActKindCount || m < 0 || m >= kActKindCount) return;
            rows[k] = rows[m];
        };
#define ACT_ROW(name, cap, ...) row(#name, cap, {__VA_ARGS__});
#define ACT_LIKE(name, model) like(#name, #model);
#include "game/battle/BtlActAttrRows.inc"
#undef ACT_ROW
#undef ACT_LIKE
    }
};

const Table& actAttrTable() {
    static const Table t;
    return t;
}

}  // namespace

const ActAttr& getActAttr(std::int32_t kind) {
    static const ActAttr none;
    if (kind < 0 || kind >= kActKindCount) return none;
    return actAttrTable().rows[kind];
}

bool hasActAttrFlag(std::int32_t kind, std::int32_t flag) {
    return flag >= 0 && flag < 16 && getActAttr(kind).flags[flag] != 0;
}

std::uint32_t getActPowerCap(std::int32_t kind) { return getActAttr(kind).powerCap; }

}  // namespace btl
