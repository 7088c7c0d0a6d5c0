#include "game/battle/BtlCharaEffect.h"

#include <algorithm>

#include "game/app/mode/GameModeBattle.h"
#include "game/save/UserDataEvent.h"
#include "game/store/Trophy.h"

BtlCharaEffect::BtlCharaEffect(GameModeBattle* battle, std::int32_t effectId)
    : BtlChara(battle), effectId_(effectId) {
    setCharaIndex(effectId);
    // The effect shows through a game character of its own (effect nodes,
    // children and motions hang on it like on any other actor). It is made
    // at once: effect actors come and go during performances, when nobody
    // polls for models any more.
    createChara(effectId, -1, false);
    std::fill(param, param + btl::kParamCount, 0);
    std::fill(baseParam, baseParam + btl::kParamCount, 0);
}

namespace BtlFlags {

namespace {
constexpr std::int32_t kDefeatTrophy43[] = {8,  9,  10, 19, 20, 21, 30, 31, 32, 43,
                                            44, 45, 52, 62, 63, 64, 86, 87, 88, 95};
constexpr std::int32_t kDefeatTrophy44[] = {33, 34, 46, 47, 53, 54, 65, 66, 89, 90, 96, 97, 104};
constexpr std::int32_t kSkillFlags11[] = {17, 40, 63, 86, 109, 132, 155};

bool allSet(std::int32_t first, std::int32_t last) {
    for (std::int32_t f = first; f <= last; ++f)
        if (!UserDataEvent::getExecFlag(f)) return false;
    return true;
}
}  // namespace

bool isNormalEnemyKey(const GameModeBattle& battle) {
    const std::int32_t key = battle.getGlobal().enemyKey;
    return key != 346 && key != 347 && key != 370;
}

bool isSpecialBattle(const GameModeBattle& battle) {
    const std::int32_t kind = battle.getGlobal().specialKind;
    return kind >= 1 && kind <= 9;
}

bool hasBattleEventValue(const GameModeBattle& battle) { return battle.getGlobal().eventValue != -1; }

bool isExecFlagSet(std::int32_t flag) { return UserDataEvent::getExecFlag(flag) != 0; }

void unlockDefeatTrophy(std::int32_t monsterIndex) {
    auto in = [&](const auto& list) {
        return std::find(std::begin(list), std::end(list), monsterIndex) != std::end(list);
    };
    if (in(kDefeatTrophy43))
        Trophy::unlock(43);
    else if (in(kDefeatTrophy44))
        Trophy::unlock(44);
    else if (monsterIndex == 117)
        Trophy::unlock(48);
}

void recordSkillTrophy(std::int32_t skillIndex) {
    const auto* it = std::find(std::begin(kSkillFlags11), std::end(kSkillFlags11), skillIndex);
    if (it != std::end(kSkillFlags11)) {
        UserDataEvent::setExecFlag(11 + std::int32_t(it - std::begin(kSkillFlags11)), 1);
        if (allSet(11, 17)) Trophy::unlock(45);
        return;
    }
    std::int32_t k = -1;
    if (skillIndex >= 346 && skillIndex <= 355) k = skillIndex - 346;
    if (skillIndex >= 356 && skillIndex <= 365) k = skillIndex - 356;
    if (k < 0) return;
    UserDataEvent::setExecFlag(19 + k, 1);
    if (allSet(19, 28)) Trophy::unlock(46);
}

}  // namespace BtlFlags
