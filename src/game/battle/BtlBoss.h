// Whether a battle is a boss battle and which boss kind: the encounter's
// monsters give the kind, and the kind's row of the boss table supplies the
// battle's field, music, start formation, fixed camera and the entry and
// defeat performances.
#pragma once

#include <cstdint>

#include "game/battle/BtlXml.h"

class BtlChara;
class BtlField;
class GameModeBattle;
namespace brisal {
class QVSceneManager;
}
struct BtlBossData;

class BtlBoss {
public:
    explicit BtlBoss(GameModeBattle* battle);
    virtual ~BtlBoss();
    BtlBoss(const BtlBoss&) = delete;
    BtlBoss& operator=(const BtlBoss&) = delete;

    // For every monster of the encounter (and a monster's new form): the
    // boss monsters set the kind; the final-boss mark follows the last call.
    void setup(std::int32_t monsterIndex);

    // The boss kind's field, made with the battle's creation arguments and
    // stored through `out`. False without a boss, a row or a valid field,
    // and nothing is created.
    bool createBtlField(BtlField** out, brisal::QVSceneManager* scene = nullptr, std::int32_t skyIndex = -1,
                        std::int32_t flag = 0, bool deferred = false) const;
    std::int32_t getBtlField() const;
    std::int32_t getBgm() const;
    std::int32_t getDeadMacro() const;
    std::int32_t getInitPoint() const;
    // The fixed eye and target of the follow camera; the outputs are left
    // alone when the row does not fix them.
    bool getTargetFix(float eye[3], float target[3]) const;

    // The boss's entry: the other party members back on their stands, the
    // boss placed at the row's position; true when the entry performance
    // started (false: the normal entries play).
    bool startEnterMacro(BtlChara* slot0, BtlChara* slot1, BtlChara* slot2);
    // The boss's defeat performance; false without one.
    bool startDeadMacro();

    // The boss's battle character; null without a boss.
    BtlChara* getBossChara() const;

    bool isBoss() const { return bossType_ != -1; }
    std::int32_t getBossType() const { return bossType_; }
    std::uint32_t getBossCharaIndex() const { return bossCharaIndex_; }
    bool isFinalBoss() const { return finalBoss_ != 0; }
    const BtlVec3& getBossPos() const { return bossPos_; }

private:
    const BtlBossData* getRow() const;

    GameModeBattle* battle_;
    std::int32_t bossType_ = -1;
    std::uint32_t bossCharaIndex_ = 0;
    std::uint8_t finalBoss_ = 0;
    BtlVec3 bossPos_;
};
