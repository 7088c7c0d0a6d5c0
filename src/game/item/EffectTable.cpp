#include "game/item/EffectTable.h"

#include <initializer_list>

#include "engine/core/Random.h"
#include "game/data/battle/SkillXml.h"

namespace {

struct EffectTableRows {
    EffectRecord rows[kEffectRecordCount];

    EffectTableRows() {
        for (EffectRecord& r : rows) r = EffectRecord{{}, 9999};
        auto limit = [this](std::uint32_t value, std::initializer_list<std::uint32_t> numbers) {
            for (std::uint32_t n : numbers)
                if (n < kEffectRecordCount) rows[n].limit = value;
        };
        auto flag = [this](std::int32_t f, std::initializer_list<std::uint32_t> numbers) {
            for (std::uint32_t n : numbers)
                if (n < kEffectRecordCount && f >= 0 && f < 16) rows[n].flags[f] = 1;
        };
#define EFFECT_LIMIT(value, ...) limit(value, {__VA_ARGS__});
#define EFFECT_FLAG(f, ...) flag(f, {__VA_ARGS__});
#include "game/item/EffectAttrRows.inc"
#undef EFFECT_LIMIT
#undef EFFECT_FLAG
    }
};

const EffectTableRows& effectTableRows() {
    static const EffectTableRows t;
    return t;
}

}  // namespace

bool IsEffectNumber(std::uint32_t n) { return n < kEffectRecordCount; }

const EffectRecord* GetEffectRecord(std::uint32_t n) {
    return n < kEffectRecordCount ? &effectTableRows().rows[n] : nullptr;
}

std::uint32_t GetEffectLimit(std::uint32_t n) {
    const EffectRecord* r = GetEffectRecord(n);
    return r ? r->limit : 9999u;
}

bool GetEffectFlag(std::uint32_t n, std::int32_t flag) {
    const EffectRecord* r = GetEffectRecord(n);
    return r && flag >= 0 && flag < 16 && r->flags[flag] != 0;
}

void InitEffectValuePair(EffectValuePair& record) {
    record.value = 0;
    record.state = 2;
}

std::int32_t EffectValueRange::getRandomValue(std::int32_t range) const {
    if (static_cast<std::uint32_t>(act) == 0xFFFFFFFFu) return 0;
    if (range == 0) return randRange(min0, max0);
    if (range == 1) return randRange(min1, max1);
    return 0;
}
