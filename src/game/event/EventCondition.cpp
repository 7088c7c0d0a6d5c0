#include "game/event/EventCondition.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/DebugPrint.h"
#include "game/app/DataDate.h"
#include "game/app/ObjectRegistry.h"
#include "game/chara/Party.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataFMap.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataShop.h"

namespace {

constexpr uint32_t kKindCount = kEventConditionLast - kEventConditionFirst + 1;
// The registry list a running synthesis registers its result in.
constexpr size_t kMixResultList = 1;

#define K(len, group, name) \
    { len, group, #name }
// Indexed by kind word minus 0x70000000; kinds no data uses are one word
// long and never hold.
const EventConditionInfo kKinds[kKindCount] = {K(2, -1, EVENT_CONDITION_MAP_FIELDMAP_BE),
                                               K(8, -1, EVENT_CONDITION_MAP_FIELDMAP_RECT),
                                               K(6, -1, EVENT_CONDITION_MAP_FIELDMAP_CIRCLE),
                                               K(6, -1, EVENT_CONDITION_MAP_FIELDMAP_SPHERE),
                                               K(2, -1, EVENT_CONDITION_MAP_FIELDAREA_BE),
                                               K(2, -1, EVENT_CONDITION_MAP_COLLECL_NUM),
                                               K(5, -1, EVENT_CONDITION_ITEM_QUALITY_HAVE_MT),
                                               K(5, -1, EVENT_CONDITION_ITEM_QUALITY_HAVE_LT),
                                               K(5, -1, EVENT_CONDITION_ITEM_QUALITY_HAVE_EQ),
                                               K(2, -1, EVENT_CONDITION_INVENTORY_MT),
                                               K(2, -1, EVENT_CONDITION_INVENTORY_LT),
                                               K(2, -1, EVENT_CONDITION_INVENTORY_EQ),
                                               K(2, -1, EVENT_CONDITION_CHARA_PARTY_IN),
                                               K(2, -1, EVENT_CONDITION_CHARA_PARTY_NOT_IN),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_MT),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_LT),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_EQ),
                                               K(2, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_TOP_IS),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_COUNT_MT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_COUNT_LT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_COUNT_EQ),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_MT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_LT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_EQ),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_DIFF_MT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_DIFF_LT),
                                               K(3, -1, EVENT_CONDITION_CHARA_ADVENTURE_LV_DIFF_EQ),
                                               K(2, -1, EVENT_CONDITION_CHARA_AB_LV_DIFF_MT),
                                               K(2, -1, EVENT_CONDITION_CHARA_AB_LV_DIFF_LT),
                                               K(2, -1, EVENT_CONDITION_CHARA_AB_LV_DIFF_EQ),
                                               K(2, -1, EVENT_CONDITION_EVENT_OCCURRENCE),
                                               K(2, -1, EVENT_CONDITION_EVENT_NOT_OCCURRENCE),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_BATTLE_MT),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_BATTLE_LT),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_BATTLE_EQ),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_MIX_MT),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_MIX_LT),
                                               K(3, -1, EVENT_CONDITION_EVENT_END_AND_MIX_EQ),
                                               K(3, -1, EVENT_CONDITION_EVENT_PASSAGE_MT),
                                               K(3, -1, EVENT_CONDITION_EVENT_PASSAGE_LT),
                                               K(3, -1, EVENT_CONDITION_EVENT_PASSAGE_EQ),
                                               K(3, -1, EVENT_CONDITION_EVENTFLAG_MT),
                                               K(3, -1, EVENT_CONDITION_EVENTFLAG_LT),
                                               K(3, -1, EVENT_CONDITION_EVENTFLAG_EQ),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_MT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_LT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_EQ),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_MIX_MT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_MIX_LT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ITEM_MIX_EQ),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_MAP_MT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_MAP_LT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_MAP_EQ),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_AREA_MT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_AREA_LT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_AREA_EQ),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ENEMY_MT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ENEMY_LT),
                                               K(3, -1, EVENT_CONDITION_KNOWLEDGE_ENEMY_EQ),
                                               K(3, -1, EVENT_CONDITION_PLAYER_PARAM_MT),
                                               K(3, -1, EVENT_CONDITION_PLAYER_PARAM_LT),
                                               K(3, -1, EVENT_CONDITION_PLAYER_PARAM_EQ),
                                               K(4, -1, EVENT_CONDITION_DATE_IS),
                                               K(7, -1, EVENT_CONDITION_DATE_BETWEEN),
                                               K(4, -1, EVENT_CONDITION_DATE_BEFORE),
                                               K(4, -1, EVENT_CONDITION_DATE_AFTER),
                                               K(1, -1, EVENT_CONDITION_SPECIAL_ENDING),
                                               K(2, -1, EVENT_CONDITION_MIX_QUALITY_MT),
                                               K(2, -1, EVENT_CONDITION_MONEY_MT),
                                               K(2, -1, EVENT_CONDITION_MONEY_LT),
                                               K(3, -1, EVENT_CONDITION_EQUIPMENT_CHECK),
                                               K(3, -1, EVENT_CONDITION_TOTAL_BUY),
                                               K(2, -1, EVENT_CONDITION_PATCH),
                                               K(1, -1, EVENT_CONDITION_UNUSED_49),
                                               K(1, -1, EVENT_CONDITION_UNUSED_4A),
                                               K(2, -1, EVENT_CONDITION_WEATHER),
                                               K(2, -1, EVENT_CONDITION_NON_WEATHER),
                                               K(3, -1, EVENT_CONDITION_TIMEZONE),
                                               K(2, -1, EVENT_CONDITION_MIX_ITEM_NUM_MT),
                                               K(1, -1, EVENT_CONDITION_PLATFORM_PS4),
                                               K(1, -1, EVENT_CONDITION_PLATFORM_WIN),
                                               K(1, -1, EVENT_CONDITION_PLATFORM_SWITCH),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_OTHER_CHARA_MT),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_OTHER_CHARA_LT),
                                               K(3, -1, EVENT_CONDITION_CHARA_FRIEND_POINT_OTHER_CHARA_EQ),
                                               K(2, -1, EVENT_CONDITION_CLEARED_QUEST_NUM),
                                               K(2, -1, EVENT_CONDITION_CLEARED_QUEST_NUM_LT),
                                               K(3, -1, EVENT_CONDITION_REPUTATION_LEVEL_MT),
                                               K(3, -1, EVENT_CONDITION_REPUTATION_LEVEL_LT),
                                               K(2, -1, EVENT_CONDITION_SHOP_DELVELOPMENT_ANY),
                                               K(2, -1, EVENT_CONDITION_QUESTRECIEVED),
                                               K(5, 0, EVENT_TRIGGER_MAP_FROM_TO_BEFORE),
                                               K(3, 0, EVENT_TRIGGER_MAP_CHANGE_AREA_TO_FIELD_BEFORE),
                                               K(3, 0, EVENT_TRIGGER_MAP_CHANGE_FIELD_TO_AREA_BEFORE),
                                               K(5, 1, EVENT_TRIGGER_MAP_FROM_TO_AFTER),
                                               K(3, 1, EVENT_TRIGGER_MAP_CHANGE_AREA_TO_FIELD_AFTER),
                                               K(3, 1, EVENT_TRIGGER_MAP_CHANGE_FIELD_TO_AREA_AFTER),
                                               K(2, 2, EVENT_TRIGGER_MAP_FIELDMAP_BE),
                                               K(8, 2, EVENT_TRIGGER_MAP_FIELDMAP_RECT),
                                               K(6, 2, EVENT_TRIGGER_MAP_FIELDMAP_CIRCLE),
                                               K(6, 2, EVENT_TRIGGER_MAP_FIELDMAP_SPHERE),
                                               K(2, 2, EVENT_TRIGGER_MAP_FIELDAREA_BE),
                                               K(2, 3, EVENT_TRIGGER_MAP_COLLECT),
                                               K(1, 4, EVENT_TRIGGER_MAP_FIELD_ENEMY_KILL),
                                               K(2, 5, EVENT_TRIGGER_ITEM_GET),
                                               K(2, 6, EVENT_TRIGGER_MIX_SUCCESS),
                                               K(2, 7, EVENT_TRIGGER_MIX_FAILED),
                                               K(1, 8, EVENT_TRIGGER_MIX_ACCESS),
                                               K(2, 9, EVENT_TRIGGER_EVENT_END),
                                               K(2, 10, EVENT_TRIGGER_OTHER_TALK_BEFORE_IS),
                                               K(2, 11, EVENT_TRIGGER_OTHER_TALK_AFTER_IS),
                                               K(2, 12, EVENT_TRIGGER_OTHER_PLAYER_PUSH_BUTTON),
                                               K(2, 13, EVENT_TRIGGER_GIMMICK_ACCESS_BEFORE),
                                               K(2, 14, EVENT_TRIGGER_GIMMICK_ACCESS_AFTER),
                                               K(3, 15, EVENT_TRIGGER_DATE_EVENT_SLEEP_IS_OVER),
                                               K(3, 16, EVENT_TRIGGER_DATE_EVENT_MIX_IS_OVER),
                                               K(3, 17, EVENT_TRIGGER_DATE_EVENT_WORLD_IS_OVER),
                                               K(1, 18, EVENT_TRIGGER_BATTLE_ANNIHILATION),
                                               K(1, 19, EVENT_TRIGGER_BATTLE_ANNIHILATION_VANTREL),
                                               K(2, 20, EVENT_TRIGGER_ENEMY_KILL_IS),
                                               K(1, 21, EVENT_TRIGGER_VANTREL_RETURN),
                                               K(1, 22, EVENT_TRIGGER_VANTREL_ITEM_RETURN),
                                               K(1, 23, EVENT_TRIGGER_VANTREL_SLEEP_MIX),
                                               K(1, 24, EVENT_TRIGGER_PROGRAM_EXEC),
                                               K(2, 25, EVENT_TRIGGER_BATTLE_LOSE),
                                               K(2, 26, EVENT_TRIGGER_BATTLE_DRAW),
                                               K(1, 27, EVENT_TRIGGER_AFTER_RECIPE_IDEA_RESULT),
                                               K(2, 28, EVENT_TRIGGER_MIX_REBUILD_SUCCESS),
                                               K(2, 29, EVENT_TRIGGER_QUEST_CLEARED_NUM)};
#undef K

const char* const kGroupNames[kEventTriggerGroupCount] = {
    "EVENT_CHECK_TRIGGER_GROUP_MAP_CHANGE_BEFORE",
    "EVENT_CHECK_TRIGGER_GROUP_MAP_CHANGE_AFTER",
    "EVENT_CHECK_TRIGGER_GROUP_FIELD",
    "EVENT_CHECK_TRIGGER_GROUP_COLLECT",
    "EVENT_CHECK_TRIGGER_GROUP_FIELD_ENEMY",
    "EVENT_CHECK_TRIGGER_GROUP_ITEM_GET",
    "EVENT_CHECK_TRIGGER_GROUP_MIX_SUCCESS",
    "EVENT_CHECK_TRIGGER_GROUP_MIX_FAILED",
    "EVENT_CHECK_TRIGGER_GROUP_MIX_ACCESS",
    "EVENT_CHECK_TRIGGER_GROUP_EVENT_END",
    "EVENT_CHECK_TRIGGER_GROUP_CHARA_TALK_BEFORE",
    "EVENT_CHECK_TRIGGER_GROUP_CHARA_TALK_AFTER",
    "EVENT_CHECK_TRIGGER_GROUP_CHARA_ACTION",
    "EVENT_CHECK_TRIGGER_GROUP_GIMMICK_ACCESS_BEFORE",
    "EVENT_CHECK_TRIGGER_GROUP_GIMMICK_ACCESS_AFTER",
    "EVENT_CHECK_TRIGGER_GROUP_SLEEP_DATE_OVER",
    "EVENT_CHECK_TRIGGER_GROUP_MIX_DATE_OVER",
    "EVENT_CHECK_TRIGGER_GROUP_WORLD_DATE_OVER",
    "EVENT_CHECK_TRIGGER_GROUP_ANNIHILATION",
    "EVENT_CHECK_TRIGGER_GROUP_ANNIHILATION_RETURN",
    "EVENT_CHECK_TRIGGER_GROUP_ENEMY_KILL",
    "EVENT_CHECK_TRIGGER_GROUP_VANTREL_RETURN",
    "EVENT_CHECK_TRIGGER_GROUP_VANTREL_ITEM_RETURN",
    "EVENT_CHECK_TRIGGER_GROUP_VANTREL_SLEEP_MIX",
    "EVENT_CHECK_TRIGGER_GROUP_PROGRAM",
    "EVENT_CHECK_TRIGGER_GROUP_BATTLE_LOSE",
    "EVENT_CHECK_TRIGGER_GROUP_BATTLE_DRAW",
    "EVENT_CHECK_TRIGGER_GROUP_AFTER_RECIPE_IDEA_RESULT",
    "EVENT_CHECK_TRIGGER_GROUP_MIX_REBUILD_SUCCESS",
    "EVENT_CHECK_TRIGGER_GROUP_CLEAR_QUEST"};

EventConditionWorld gWorld;
Vector4 gLastHitArea{0, 0, 0, 0};

// The three comparison forms of a kind family: at least, at most, equal.
bool compare(int form, int64_t value, int64_t operand) {
    return form == 0 ? value >= operand : form == 1 ? value <= operand : value == operand;
}
bool compareF(int form, float value, float operand) {
    return form == 0 ? value >= operand : form == 1 ? value <= operand : value == operand;
}

bool ran(int32_t event) { return UserDataEvent::getExecFlag(event) != 0; }

int32_t today() { return UserDataDate::getDay(); }

int32_t areaOf(int32_t map) { return gWorld.fieldMapArea ? gWorld.fieldMapArea(map) : -1; }

bool isAreaZeroMap(int32_t map) { return areaOf(map) == 0; }

bool fieldMapMatch(uint32_t operand, uint32_t map) {
    if (operand == kEventArgSpecial) return !isAreaZeroMap(int32_t(map));
    return operand == kEventArgAny || operand == map;
}

bool wordMatch(uint32_t operand, uint32_t word) {
    if (operand == kEventArgAny) return true;
    if (operand == kEventArgSpecial) return word == kEventArgSpecial;
    return operand == word;
}

float scaledOperand(uint32_t w) { return float(int32_t(w)) / 100.0f; }

bool inCircle(const Vector4& p, const uint32_t* c, bool sphere) {
    const float dx = p.x * 0.01f - scaledOperand(c[2]);
    const float dy = sphere ? p.y * 0.01f - scaledOperand(c[3]) : 0.0f;
    const float dz = p.z * 0.01f - scaledOperand(c[4]);
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > float(int32_t(c[5]))) return false;
    gLastHitArea = Vector4{float(int32_t(c[2])), float(int32_t(c[3])), float(int32_t(c[4])), 0.0f};
    return true;
}

Party* record(uint32_t tag) { return UserDataParty::getPartyByCharaTag(int32_t(tag)); }

int32_t level(const Party* p) { return p->level; }

bool mapPairMatch(const EventCheckParameter& param, const uint32_t* c, int32_t length) {
    if (length < 5 || param.params.size() < 4) return false;
    for (int k = 0; k < 4; ++k) {
        const uint32_t operand = c[1 + k];
        if (operand == kEventArgAny) continue;
        if (operand == kEventArgSpecial) {
            if ((k == 1 || k == 3) && c[k] == 0 && !isAreaZeroMap(int32_t(param.params[size_t(k)]))) continue;
            return false;
        }
        if (operand != param.params[size_t(k)]) return false;
    }
    return true;
}

bool triggerOne(const EventCheckParameter& param, const uint32_t* c, int32_t length, int32_t eventNo) {
    const uint32_t kind = c[0];
    const bool hasParam = !param.params.empty();
    const uint32_t p0 = hasParam ? param.params[0] : 0;
    const bool hasPos = !param.positions.empty();
    switch (kind) {
        case 0x7000005Bu:
        case 0x7000005Eu:
            return mapPairMatch(param, c, length);
        case 0x7000005Cu:
        case 0x7000005Fu:
        case 0x7000005Du:
        case 0x70000060u: {
            if (param.params.size() < 4) return false;
            const bool areaFirst = kind == 0x7000005Cu || kind == 0x7000005Fu;
            const uint32_t area = areaFirst ? c[1] : c[2];
            const uint32_t map = areaFirst ? c[2] : c[1];
            return areaOf(int32_t(param.params[1])) == int32_t(area) &&
                   (map == kEventArgAny || map == param.params[3]);
        }
        case 0x70000061u:
            return hasParam && fieldMapMatch(c[1], p0);
        case 0x70000062u: {
            if (!hasParam || !hasPos || !fieldMapMatch(c[1], p0)) return false;
            const float p[3] = {param.positions[0].x * 0.01f, param.positions[0].y * 0.01f,
                                param.positions[0].z * 0.01f};
            for (int a = 0; a < 3; ++a) {
                const float lo = std::fmin(scaledOperand(c[2 + a]), scaledOperand(c[5 + a]));
                const float hi = std::fmax(scaledOperand(c[2 + a]), scaledOperand(c[5 + a]));
                if (p[a] < lo || p[a] > hi) return false;
            }
            return true;
        }
        case 0x70000063u:
        case 0x70000064u:
            return hasParam && hasPos && fieldMapMatch(c[1], p0) &&
                   inCircle(param.positions[0], c, kind == 0x70000064u);
        case 0x70000065u:
            return c[1] == kEventArgAny || (hasParam && areaOf(int32_t(p0)) == int32_t(c[1]));
        case 0x70000067u:
            return false;
        case 0x7000006Bu:
        case 0x70000075u:
        case 0x70000076u:
        case 0x70000078u:
        case 0x7000007Au:
        case 0x7000007Eu:
            return true;
        case 0x70000072u:
        case 0x70000073u:
        case 0x70000074u:
            return ran(int32_t(c[1])) &&
                   int64_t(UserDataEvent::getRaiseDate(int32_t(c[1]))) + int32_t(c[2]) <= param.day;
        case 0x70000079u:
            vexa::DebugPrint("checkEventConditionDataOne Error %d\n", int32_t(kind));
            return false;
        case 0x7000007Bu:
            return hasParam && int32_t(p0) == eventNo;
        case 0x70000080u:
            return hasParam && int32_t(p0) >= int32_t(c[1]);
        default:
            // Every other trigger matches one occasion word.
            if (length < 2) return false;
            return hasParam && wordMatch(c[1], p0);
    }
}

bool plainOne(const uint32_t* c, int32_t length, int32_t eventNo, const EventCheckParameter& param) {
    const uint32_t kind = c[0];
    const uint32_t off = kind - kEventConditionFirst;
    const int32_t a = length > 1 ? int32_t(c[1]) : 0;
    const int32_t b = length > 2 ? int32_t(c[2]) : 0;
    int32_t map = -1;
    Vector4 player{0, 0, 0, 0};
    const auto field = [&]() { return gWorld.fieldState && gWorld.fieldState(&map, &player); };
    switch (kind) {
        case 0x70000000u:
            return field() && fieldMapMatch(c[1], uint32_t(map));
        case 0x70000001u: {
            if (!field()) return false;
            const float p[3] = {player.x * 0.01f, player.y * 0.01f, player.z * 0.01f};
            for (int i = 0; i < 3; ++i)
                if (!(scaledOperand(c[2 + i]) <= p[i] && p[i] <= scaledOperand(c[5 + i]))) return false;
            return true;
        }
        case 0x70000002u:
        case 0x70000003u:
            return field() && inCircle(player, c, kind == 0x70000003u);
        case 0x70000004u:
            return field() && areaOf(map) == a;
        case 0x70000005u:
            return int64_t(UserDataFMap::getCollectNum()) >= a;
        case 0x70000006u:
        case 0x70000007u:
        case 0x70000008u: {
            if (param.itemFlag || !gWorld.countItems) return false;
            const int32_t item = c[1] == kEventArgAny ? -1 : a;
            return compare(int(kind - 0x70000006u), gWorld.countItems(item, b, int32_t(c[3])), int32_t(c[4]));
        }
        case 0x70000009u:
        case 0x7000000Au:
        case 0x7000000Bu:
            return gWorld.basketFreeSpace && compare(int(kind - 0x70000009u), gWorld.basketFreeSpace(), a);
        case 0x7000000Cu:
            return gWorld.isPartyIn && gWorld.isPartyIn(a);
        case 0x7000000Du:
            return gWorld.isPartyIn && !gWorld.isPartyIn(a);
        case 0x7000000Eu:
        case 0x7000000Fu:
        case 0x70000010u: {
            const int32_t i = gWorld.friendIndex ? gWorld.friendIndex(a) : -1;
            return i != -1 && gWorld.friendPoints &&
                   compareF(int(kind - 0x7000000Eu), gWorld.friendPoints(i), float(b));
        }
        case 0x70000011u:
            return gWorld.friendIndex && gWorld.friendIndex(a) == -1;
        case 0x70000012u:
        case 0x70000013u:
        case 0x70000014u: {
            const Party* p = record(c[1]);
            return p && compare(int(kind - 0x70000012u), p->getCounter(), b);
        }
        case 0x70000015u:
        case 0x70000016u:
        case 0x70000017u: {
            const Party* p = record(c[1]);
            return p && compare(int(kind - 0x70000015u), level(p), b);
        }
        case 0x70000018u:
        case 0x70000019u:
        case 0x7000001Au: {
            const Party* pa = record(c[1]);
            const Party* pb = record(c[2]);
            if (!pa || !pb) return false;
            const int32_t la = level(pa), lb = level(pb);
            return kind == 0x70000018u ? la > lb : kind == 0x70000019u ? la < lb : la == lb;
        }
        case 0x7000001Bu:
        case 0x7000001Cu:
        case 0x7000001Du: {
            const Party* p = record(c[1]);
            return p && compare(int(kind - 0x7000001Bu), level(p), int32_t(UserDataMixLv::getMixLv(0)));
        }
        case 0x7000001Eu:
            return ran(a);
        case 0x7000001Fu:
            return !ran(a);
        case 0x70000020u:
        case 0x70000021u:
        case 0x70000022u:
            return ran(a) &&
                   compare(int(kind - 0x70000020u),
                           std::llabs(int64_t(UserDataGlobal::getTallyA()) - UserDataEvent::getCounterA(a)),
                           b);
        case 0x70000023u:
        case 0x70000024u:
        case 0x70000025u:
            return ran(a) &&
                   compare(int(kind - 0x70000023u),
                           std::llabs(int64_t(UserDataGlobal::getTallyC()) - UserDataEvent::getCounterC(a)),
                           b);
        case 0x70000026u:
        case 0x70000027u:
        case 0x70000028u:
            return ran(a) &&
                   compare(int(kind - 0x70000026u), int64_t(today()) - UserDataEvent::getRaiseDate(a), b);
        case 0x70000029u:
        case 0x7000002Au:
        case 0x7000002Bu:
            return compare(int(kind - 0x70000029u), UserDataEvent::getEventFlag(a), b);
        case 0x7000002Cu:
        case 0x7000002Du:
        case 0x7000002Eu: {
            const int32_t k = a >= 0 && a <= 907 ? UserDataKnowledge::itemLevel(a) : -1;
            if (kind == 0x7000002Eu) return k == b || (b == 3 && k == 5);
            return compare(int(kind - 0x7000002Cu), k, b);
        }
        case 0x7000002Fu:
        case 0x70000030u:
        case 0x70000031u: {
            const int32_t m = UserDataKnowledge::getItemMixKnowledge(a);
            if (kind == 0x70000030u) {
                const int32_t k = a >= 0 && a <= 907 ? UserDataKnowledge::itemLevel(a) : -1;
                return m <= b || (b == 3 && k <= 5);
            }
            return compare(int(kind - 0x7000002Fu), m, b);
        }
        case 0x70000032u:
        case 0x70000033u:
        case 0x70000034u:
            return compare(int(kind - 0x70000032u),
                           a >= 0 && a <= 352 ? UserDataKnowledge::fieldMapLevel(a) : -1, b);
        case 0x70000035u:
        case 0x70000036u:
        case 0x70000037u:
            return compare(int(kind - 0x70000035u), UserDataKnowledge::getFieldAreaKnowledge(a), b);
        case 0x70000038u:
        case 0x70000039u:
        case 0x7000003Au:
            return compare(int(kind - 0x70000038u),
                           a >= 0 && a <= 139 ? UserDataKnowledge::monsterLevel(a) : -1, b);
        case 0x70000046u: {
            const Party* p = record(c[1]);
            if (!p) return false;
            for (const ItemUnit& unit : p->equip)
                if (unit.getItemTag() == b) return true;
            return false;
        }
        case 0x7000004Eu: {
            int32_t mastered = 0;
            for (int32_t r = 0; r < NewRecipeNotice::kRecipeCount; ++r)
                mastered += UserDataKnowledge::recipeLevel(r) >= 10;
            return mastered >= a;
        }
        case 0x70000059u:
            // A category's development level is the count of milestones it
            // has reached (1 after a reset, at most 20), the number the shop
            // screens show; the 16-bit field beside it holds the capped
            // points that the milestone thresholds are compared with.
            for (int32_t cat = 0; cat < UserDataShop::kCategoryCount; ++cat)
                if (const UserDataShop::DevelopCategoryData* d = UserDataShop::getDevelopCategoryData(cat))
                    if (int32_t(d->nextMilestone) >= a) return true;
            return false;
        case 0x70000047u:
            return int64_t(UserDataShop::sumShopTallyByGroup(a)) >= b;
        case 0x70000043u: {
            // Only whether a synthesis result is registered counts; its
            // quality is not read.
            const ObjectRegistry* registry = ObjectRegistry::getInstance();
            return registry && registry->last(kMixResultList) && float(a) <= 0.0f;
        }
        case 0x70000048u:
            return gWorld.isPatchApplied && a >= 0 && a <= 22 && gWorld.isPatchApplied(uint32_t(a));
        case 0x7000003Bu:
        case 0x7000003Cu:
        case 0x7000003Du: {
            const int64_t v = a == 0   ? UserDataMoney::getMoney()
                              : a == 1 ? int64_t(UserDataMixLv::getMixLv(0))
                                       : INT32_MIN;
            return compare(int(kind - 0x7000003Bu), v, b);
        }
        case 0x7000003Eu:
            return today() == eventDayCount(a, b, int32_t(c[3]));
        case 0x7000003Fu: {
            const DataDate now(today());
            const int32_t year = now.getYear();
            const int32_t from = eventDayCount(a == -1 ? year : a, b, int32_t(c[3]));
            const int32_t y2 = int32_t(c[4]);
            const int32_t to = eventDayCount(y2 == -1 ? year : y2, int32_t(c[5]), int32_t(c[6]));
            return from <= today() && today() <= to;
        }
        case 0x70000040u:
            return today() <= eventDayCount(a, b, int32_t(c[3]));
        case 0x70000041u:
            return eventDayCount(a, b, int32_t(c[3])) <= today();
        case 0x70000042u:
            return eventNo == -1;
        case 0x70000044u:
            return UserDataMoney::getMoney() >= a;
        case 0x70000045u:
            return UserDataMoney::getMoney() <= a;
        case 0x7000004Bu:
        case 0x7000004Cu:
            return gWorld.weather && ((gWorld.weather() == a) == (kind == 0x7000004Bu));
        case 0x7000004Du: {
            const int32_t zone = UserDataDate::getTimeZone();
            if (a <= b) return a <= zone && zone <= b;
            return a <= zone + 5 && zone + 5 <= b + 5;
        }
        case 0x7000004Fu:
        case 0x70000051u:
            return false;
        case 0x70000050u:
            return true;
        case 0x70000052u:
        case 0x70000053u:
        case 0x70000054u: {
            if (!gWorld.friendIndex || !gWorld.friendPoints) return false;
            const int32_t ia = gWorld.friendIndex(a), ib = gWorld.friendIndex(b);
            return ia != -1 && ib != -1 &&
                   compareF(int(kind - 0x70000052u), gWorld.friendPoints(ia), gWorld.friendPoints(ib));
        }
        case 0x70000055u:
            return gWorld.clearedQuests && gWorld.clearedQuests() >= a;
        case 0x70000056u:
            return gWorld.clearedQuests && gWorld.clearedQuests() <= a;
        case 0x70000057u:
        case 0x70000058u:
            if (a < 0 || a >= 8 || !gWorld.reputationLevel) return false;
            return kind == 0x70000057u ? gWorld.reputationLevel(a) >= b : gWorld.reputationLevel(a) <= b;
        case 0x7000005Au: {
            const int32_t received = int32_t(UserDataEvent::getQuestReceivedDate());
            return received != eventDayCount(1, 1, 1) && today() - received >= a;
        }
        default:
            (void)off;
            // Kinds whose facts this program does not hold yet, and kinds no
            // data uses, do not hold.
            return false;
    }
}

}  // namespace

const EventConditionInfo* getEventConditionInfo(uint32_t kind) {
    if (kind < kEventConditionFirst || kind > kEventConditionLast) return nullptr;
    return &kKinds[kind - kEventConditionFirst];
}

const char* getEventTriggerGroupName(int32_t group) {
    return group >= 0 && group < kEventTriggerGroupCount ? kGroupNames[group] : "";
}

void setEventConditionWorld(const EventConditionWorld& world) { gWorld = world; }

int32_t eventDayCount(int32_t year, int32_t month, int32_t day) {
    if (month < 4 || (month == 4 && day < 1)) ++year;
    return (month + 12 * year) * 30 + day - 391;
}

Vector4 getEventLastHitArea() { return gLastHitArea; }
void setEventLastHitArea(const Vector4& area) { gLastHitArea = area; }

bool checkEventConditionDataOne(const EventCheckParameter& param, const uint32_t* c, int32_t length,
                                int32_t eventNo, bool relaxed) {
    const EventConditionInfo* info = getEventConditionInfo(c[0]);
    if (!info || length < int32_t(info->length)) {
        if (!relaxed) vexa::DebugPrint("checkEventConditionDataOne Error %d\n", int32_t(c[0]));
        return false;
    }
    const uint32_t kind = c[0];
    if (relaxed) {
        if (kind <= 0x70000004u) return true;
        if (kind >= kEventTriggerFirst && !(kind >= 0x70000072u && kind <= 0x70000074u)) {
            int32_t map = -1;
            Vector4 player{0, 0, 0, 0};
            const bool field = gWorld.fieldState && gWorld.fieldState(&map, &player);
            switch (kind) {
                case 0x7000005Cu:
                case 0x7000005Fu:
                    return field && areaOf(map) == int32_t(c[1]);
                case 0x7000005Du:
                case 0x70000060u:
                    return field && map == int32_t(c[1]);
                case 0x7000006Cu:
                case 0x70000079u:
                    return false;
                case 0x70000080u:
                    return gWorld.clearedQuests && gWorld.clearedQuests() >= int32_t(c[1]);
                default:
                    return true;
            }
        }
    }
    if (kind >= kEventTriggerFirst) return triggerOne(param, c, length, eventNo);
    return plainOne(c, length, eventNo, param);
}

bool checkEventCondition(const EventCheckParameter& param, const uint32_t* c, int32_t length, int32_t eventNo,
                         bool relaxed) {
    const EventConditionInfo* info = getEventConditionInfo(c[0]);
    if (info && info->group >= 0 && info->group != param.group) return false;
    const bool result = checkEventConditionDataOne(param, c, length, eventNo, relaxed);
    // The story window closes most side events.
    if (ran(151) && !ran(152) && eventNo != 529 && eventNo != 692 &&
        ((eventNo >= 417 && eventNo <= 727) || (eventNo >= 1899 && eventNo <= 2063)))
        return false;
    return result;
}

bool checkEventConditionList(const EventCheckParameter& param, const std::vector<uint32_t>& list,
                             int32_t eventNo, bool relaxed) {
    bool result = true;
    size_t i = 0;
    while (i < list.size()) {
        const EventConditionInfo* info = getEventConditionInfo(list[i]);
        if (!info) {
            if (!relaxed) vexa::DebugPrint("checkEventConditionDataOne Error %d\n", int32_t(list[i]));
            return false;
        }
        const size_t next = i + info->length;
        if (next > list.size()) return false;
        // The precheck asks whether an event could start on any occasion: no
        // group filter and no story window there.
        result = relaxed ? checkEventConditionDataOne(param, &list[i], int32_t(info->length), eventNo, true)
                         : checkEventCondition(param, &list[i], int32_t(info->length), eventNo, false);
        if (!result) return false;
        i = next;
    }
    return result;
}
