#include "game/battle/BtlBoss.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlField.h"
#include "game/data/battle/MonsterDataManager.h"

using btlshared::services;

namespace {

struct BossMonster {
    std::int32_t bossType;
    std::uint8_t finalBoss;
};

// Monsters 110..123 make the boss kinds; no monster makes kinds 0 and 4.
constexpr std::int32_t kFirstBossMonster = 110;
constexpr BossMonster kBossMonsters[] = {
    {1, 0}, {1, 0}, {1, 0},          // 110..112
    {2, 0}, {2, 0},                  // 113, 114
    {3, 0}, {3, 0}, {3, 0},          // 115..117
    {5, 1}, {6, 1},                  // 118, 119: the final boss
    {5, 0}, {6, 0}, {5, 0}, {6, 0},  // 120..123
};
constexpr std::int32_t kBossMonsterCount = std::int32_t(sizeof kBossMonsters / sizeof kBossMonsters[0]);

void copyVec(const BtlVec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

BtlBoss::BtlBoss(GameModeBattle* battle) : battle_(battle) {}

BtlBoss::~BtlBoss() = default;

void BtlBoss::setup(std::int32_t monsterIndex) {
    finalBoss_ = 0;
    const std::int32_t at = monsterIndex - kFirstBossMonster;
    if (at < 0 || at >= kBossMonsterCount) return;
    bossType_ = kBossMonsters[at].bossType;
    finalBoss_ = kBossMonsters[at].finalBoss;
    bossCharaIndex_ = std::uint32_t(MonsterDataManager::getCharaIndex(std::uint32_t(monsterIndex)));
}

const BtlBossData* BtlBoss::getRow() const {
    if (bossType_ == -1) return nullptr;
    const BtlXml* xml = BtlXml::peekInstance();
    return xml ? xml->getBtlBossData(bossType_) : nullptr;
}

std::int32_t BtlBoss::getBtlField() const {
    const BtlBossData* row = getRow();
    return row ? row->field : -1;
}

bool BtlBoss::createBtlField(BtlField** out, brisal::QVSceneManager* scene, std::int32_t skyIndex,
                             std::int32_t flag, bool deferred) const {
    const std::int32_t fieldIndex = getBtlField();
    if (fieldIndex == -1) return false;
    BtlField* field = BtlFieldCreator::createBtlField(battle_, scene, fieldIndex, skyIndex, flag, deferred);
    if (!field) return false;
    if (out) *out = field;
    else delete field;
    return true;
}

std::int32_t BtlBoss::getBgm() const {
    const BtlBossData* row = getRow();
    return row ? row->bgm : -1;
}

std::int32_t BtlBoss::getDeadMacro() const {
    const BtlBossData* row = getRow();
    return row ? row->deadMacro : -1;
}

std::int32_t BtlBoss::getInitPoint() const {
    const BtlBossData* row = getRow();
    return row ? row->initPoint : -1;
}

bool BtlBoss::getTargetFix(float eye[3], float target[3]) const {
    const BtlBossData* row = getRow();
    if (!row || !row->targetFix) return false;
    copyVec(row->targetEye, eye);
    copyVec(row->targetAt, target);
    return true;
}

BtlChara* BtlBoss::getBossChara() const {
    if (bossType_ == -1 || !battle_ || !battle_->getCharaMgr()) return nullptr;
    return battle_->getCharaMgr()->findByCharaIndex(std::int32_t(bossCharaIndex_));
}

bool BtlBoss::startEnterMacro(BtlChara* slot0, BtlChara* slot1, BtlChara* slot2) {
    if (bossType_ == -1) return false;
    for (BtlChara* member : {slot1, slot2})
        if (member) member->placeOnStand();
    BtlChara* boss = getBossChara();
    if (boss) boss->setFlag(btl::STATE_6, true);
    const BtlBossData* row = getRow();
    if (!row) return false;
    bossPos_ = row->bossPos;
    if (boss) {
        float p[3];
        copyVec(bossPos_, p);
        boss->setPos(0, p, true);
        boss->setHomePos(p);
    }
    if (row->enterMacro == -1) return false;
    if (BtlCharaMgr* mgr = battle_ ? battle_->getCharaMgr() : nullptr) {
        mgr->setPerformActor(boss);
        if (slot0) mgr->setPerformPartner(slot0);
    }
    services().startBattleMacro(boss, row->enterMacro, true, true);
    return true;
}

bool BtlBoss::startDeadMacro() {
    if (bossType_ == -1) return false;
    const BtlBossData* row = getRow();
    if (!row || row->deadMacro == -1) return false;
    BtlCharaMgr* mgr = battle_ ? battle_->getCharaMgr() : nullptr;
    if (mgr && mgr->getPerformActor()) mgr->getPerformActor()->stopEventCommands();
    BtlChara* boss = getBossChara();
    if (mgr) mgr->setPerformActor(boss);
    if (boss) boss->setDisp(true);
    if (BtlChara* next = mgr ? mgr->findReserveChara() : nullptr) {
        mgr->setNextFormChara(next);
        next->setFlag(btl::STATE_HELD_BACK, false);
    }
    services().startBattleMacro(boss, row->deadMacro, true, false);
    return true;
}
