#include "game/battle/BtlStatusEffect.h"

#include "engine/core/Random.h"
#include "game/data/ConvertTagName.h"

namespace btl {

std::int32_t actKind(const char* name) { return convertTagName::convertAct(name); }

namespace {

// An effect kind equals a named act only when the name is listed.
bool is(std::int32_t kind, const char* name) {
    const std::int32_t k = actKind(name);
    return k >= 0 && k == kind;
}

struct Ailment {
    const char* act;
    std::uint32_t bit;
    const char* reduce;
};

const Ailment kAilments[kAilmentCount] = {
    {"ACT_BAD_SLEEP", 1, "ACT_PASSIVE_REDUCE_SLEEP_RATE"},
    {"ACT_BAD_POISON", 2, "ACT_PASSIVE_REDUCE_POISON_RATE"},
    {"ACT_BAD_CURSE", 4, "ACT_PASSIVE_REDUCE_CURSE_RATE"},
    {"ACT_BAD_BURN", 8, "ACT_PASSIVE_REDUCE_BURN_RATE"},
    {"ACT_BAD_FROSTBITE", 16, "ACT_PASSIVE_REDUCE_FROSTBITE_RATE"},
    {"ACT_BAD_PARALYSIS", 32, "ACT_PASSIVE_REDUCE_PARALYSIS_RATE"},
    {"ACT_BAD_SNARE", 64, "ACT_PASSIVE_REDUCE_SNARE_RATE"},
    {"ACT_BAD_PHYSICS_SEAL", 128, nullptr},
    {"ACT_BAD_MAGIC_SEAL", 256, nullptr},
};

}  // namespace

std::uint32_t getStatusKindOfAct(std::int32_t kind, std::int32_t v) {
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    if (kind < 0) return kNone;
    struct Fixed {
        const char* name;
        std::uint32_t status;
    };
    static const Fixed kFixed[] = {
        {"ACT_MINUS_ATK", 9},
        {"ACT_MINUS_DEF", 10},
        {"ACT_MINUS_SPD", 11},
        {"ACT_MINUS_ALL", 12},
        {"ACT_MINUS_BAD_STATUS_RESIST", 13},
        {"ACT_DOWN_MAXHP", 14},
        {"ACT_ADD_GOOD_TURN_HP_HEAL", 22},
        {"ACT_ADD_ACCELERATION", 23},
        {"ACT_ADD_GOOD_REDUCE_DAMAGE", 24},
        {"ACT_ADD_GOOD_PLUS_AP", 25},
        {"ACT_ADD_GOOD_PLUS_CC", 26},
        {"ACT_ADD_GOOD_GUTS", 27},
        {"ACT_ADD_PROTECT_BAD_STATUS_NUM", 28},
        {"ACT_MITIGATE_BADSTATUS", 29},
        {"ACT_ADD_GOOD_PLUS_ITEM_DAMAGE", 30},
        {"ACT_ADD_GOOD_PLUS_SKILL_DAMAGE", 31},
        {"ACT_ADD_GOOD_REDUCE_BREAK", 32},
        {"ACT_ADD_GOOD_SUB_ATTA_UP", 33},
        {"ACT_PLUS_ATK", 34},
        {"ACT_PLUS_DEF", 35},
        {"ACT_PLUS_SPD", 36},
        {"ACT_PLUS_ALL", 37},
        {"ACT_ADD_MAXHP", 38},
        {"ACT_ADD_HITRATE", 40},
        {"ACT_ADD_EVADE", 41},
        {"ACT_ADD_BREAK_PARAM_UP", 48},
        {"ACT_ADD_MODE_OVER_HEAT", 49},
        {"ACT_ADD_MODE_DOMINATION_ELEMENT", 50},
        {"ACT_ADD_MODE_ATTRACT", 51},
        {"ACT_FIELD_RACE_STRENGTH", 64},
    };
    for (const Fixed& f : kFixed)
        if (is(kind, f.name)) return f.status;
    if (is(kind, "ACT_CHANGE_CRITICAL")) return v < 1 ? 15u : 39u;
    if (is(kind, "ACT_DOWN_RESIST_RANK")) return v >= 0 && v <= 5 ? std::uint32_t(16 + v) : kNone;
    if (is(kind, "ACT_UP_RESIST_RANK")) return v >= 0 && v <= 5 ? std::uint32_t(42 + v) : kNone;
    if (is(kind, "ACT_ADD_STATUS_SPIRIT")) return v >= 1 && v <= 5 ? std::uint32_t(52 + (v - 1)) : kNone;
    return kNone;
}

std::int32_t getAilmentOfAct(std::int32_t kind) {
    for (std::int32_t i = 0; i < kAilmentCount; ++i)
        if (is(kind, kAilments[i].act)) return i;
    return -1;
}

std::int32_t getAilmentAct(std::int32_t ailment) {
    return ailment >= 0 && ailment < kAilmentCount ? actKind(kAilments[ailment].act) : -1;
}

std::uint32_t getAilmentBit(std::int32_t ailment) {
    return ailment >= 0 && ailment < kAilmentCount ? kAilments[ailment].bit : 0;
}

std::int32_t getAilmentReducePassive(std::int32_t ailment) {
    if (ailment < 0 || ailment >= kAilmentCount || !kAilments[ailment].reduce) return -1;
    return actKind(kAilments[ailment].reduce);
}

std::vector<std::int32_t> drawRandomAilments(std::int32_t count) {
    static const char* const kPool[] = {
        "ACT_BAD_POISON", "ACT_BAD_BURN", "ACT_BAD_SLEEP",     "ACT_BAD_CURSE",     "ACT_BAD_BLIND",
        "ACT_BAD_SLOW",   "ACT_BAD_SEAL", "ACT_BAD_FROSTBITE", "ACT_BAD_PARALYSIS", "ACT_BAD_SNARE"};
    std::vector<std::int32_t> pool;
    for (const char* name : kPool) pool.push_back(actKind(name));
    std::vector<std::int32_t> out;
    for (std::int32_t n = 0; n < count && !pool.empty(); ++n) {
        const std::int32_t at = randMod(static_cast<std::int32_t>(pool.size()));
        out.push_back(pool[at]);
        pool.erase(pool.begin() + at);
    }
    return out;
}

std::int32_t drawRandomParamDown() {
    static const char* const kKinds[] = {"ACT_MINUS_ATK", "ACT_MINUS_DEF", "ACT_MINUS_SPD"};
    return actKind(kKinds[randMod(3)]);
}

std::int32_t getBuffNotice(std::uint32_t s) {
    switch (s) {
        case 9:
            return 14;
        case 10:
            return 16;
        case 11:
            return 18;
        case 12:
            return 20;
        case 13:
            return 62;
        case 14:
            return 34;
        case 15:
            return 57;
        case 22:
            return 21;
        case 23:
            return 74;
        case 24:
            return 88;
        case 25:
            return 75;
        case 26:
            return 76;
        case 27:
            return 83;
        case 28:
            return 45;
        case 29:
            return 36;
        case 30:
            return 72;
        case 31:
            return 71;
        case 32:
            return 77;
        case 33:
            return 78;
        case 34:
            return 13;
        case 35:
            return 15;
        case 36:
            return 17;
        case 37:
            return 19;
        case 38:
            return 33;
        case 39:
            return 22;
        case 40:
            return 26;
        case 41:
            return 28;
        case 48:
            return 85;
        case 51:
            return 65;
        case 52:
            return 66;
        case 53:
            return 67;
        case 54:
            return 68;
        case 55:
            return 69;
        case 56:
            return 70;
        default:
            break;
    }
    if (s >= 16 && s <= 21) return 79;
    if (s >= 42 && s <= 47) return 51;
    return -1;
}

}  // namespace btl
