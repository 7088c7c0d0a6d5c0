#include "game/app/mode/GameModeBattle.h"

#include <cmath>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlXml.h"

namespace {

// Row and column of each field point on the hexagonal lattice.
constexpr float kPointRow[GameModeBattle::kFieldPointCount] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                               2, 2, 3, 3, 3, 3, 4, 4, 4};
constexpr float kPointColumn[GameModeBattle::kFieldPointCount] = {1, 2, 3,   0.5, 1.5, 2.5, 3.5, 0, 1, 2,
                                                                  3, 4, 0.5, 1.5, 2.5, 3.5, 1,   2, 3};
constexpr std::int32_t kFallbackInitPoint = 7;

// Field points 500 apart on the lattice, centred on the origin (x, z).
constexpr float kPointPos[GameModeBattle::kFieldPointCount][2] = {
    {-500.0f, 866.03f}, {0.0f, 866.03f},     {500.0f, 866.03f},   {-750.0f, 433.01f},  {-250.0f, 433.01f},
    {250.0f, 433.01f},  {750.0f, 433.01f},   {-1000.0f, 0.0f},    {-500.0f, 0.0f},     {0.0f, 0.0f},
    {500.0f, 0.0f},     {1000.0f, 0.0f},     {-750.0f, -433.01f}, {-250.0f, -433.01f}, {250.0f, -433.01f},
    {750.0f, -433.01f}, {-500.0f, -866.03f}, {0.0f, -866.03f},    {500.0f, -866.03f},
};
// Area centres: the inner ring at 600, the outer at 850, sectors at -25,
// 0 and 25 degrees (x, z).
constexpr float kAreaPos[GameModeBattle::kAreaCount][2] = {
    {-253.57f, 543.78f}, {0.0f, 600.0f}, {253.57f, 543.78f},
    {-359.23f, 770.36f}, {0.0f, 850.0f}, {359.23f, 770.36f},
};

std::int32_t halfUp(float x) { return std::int32_t(x + 0.5f); }

// What the characters ask of their battle, answered by this mode's manager.
class BattleServices final : public BtlCharaServices {
public:
    explicit BattleServices(BtlCharaMgr& mgr) : mgr_(mgr) {}
    void collectCharaList(std::int32_t kind, std::uint32_t mask, std::vector<BtlChara*>& out) override {
        mgr_.collectCharaList(out, kind, mask);
    }
    void calcParamAll(std::int32_t side) override { mgr_.calcParamAll(side); }
    BtlChara* getBC(std::int32_t id) override { return mgr_.getBC(id); }
    BtlChara* getBCByRefId(std::int32_t ref) override { return mgr_.getBCByRefId(std::uint32_t(ref)); }
    void setRefChara(std::int32_t ref, BtlChara* chara) override {
        mgr_.setRefChara(std::uint32_t(ref), chara);
    }
    std::int32_t addEffectChara(std::int32_t effect) override { return mgr_.addEffect(effect); }
    std::int32_t addDummyChara() override { return mgr_.addDummy(); }
    void removeChara(BtlChara* chara) override {
        if (mgr_.isRegistered(chara)) mgr_.removeChara(chara);
    }
    void requestRemove(BtlChara* chara) override { mgr_.requestRemove(chara); }

private:
    BtlCharaMgr& mgr_;
};

}  // namespace

GameModeBattle::GameModeBattle() {
    charaMgr_ = std::make_unique<BtlCharaMgr>(this);
    services_ = std::make_unique<BattleServices>(*charaMgr_);
    previousServices_ = BtlCharaServices::install(services_.get());
    targetMgr_ = std::make_unique<BtlTargetMgr>(this);
}

GameModeBattle::~GameModeBattle() {
    charaMgr_->deleteAllChara();
    charaMgr_.reset();
    BtlCharaServices::install(previousServices_);
    if (btlInit_) {
        btlInit_->release();
        delete btlInit_;
    }
}

void GameModeBattle::setBtlInit(BtlInit* init) {
    if (btlInit_ && btlInit_ != init) {
        btlInit_->release();
        delete btlInit_;
    }
    btlInit_ = init;
}

bool GameModeBattle::initData0() {
    if (!btlInit_) return false;
    monsterLevelBonus_ = btlInit_->levelBonus;
    initPointIndex_ = btlInit_->initPointIndex;
    btlInit_->createBtlChara(*charaMgr_);
    return true;
}

void GameModeBattle::startBattle() {
    global_ = Global{};
    if (!btlInit_) return;
    global_.enemyKey = btlInit_->enemyKey;
    global_.resultValue = btlInit_->resultValue;
    global_.encountKind = btlInit_->encountKind;
    global_.specialKind = btlInit_->specialKind;
    global_.fixPartyIndex = btlInit_->fixPartyIndex;
    global_.playerFlag = btlInit_->playerFlag != 0;
    fieldValue_ = btlInit_->fieldValue;
}

bool GameModeBattle::initData1() {
    if (!btlInit_) return false;
    leaderIndex_ = btlInit_->leaderIndex;
    treasureIndex_ = btlInit_->treasureIndex;
    treasureRate_ = btlInit_->treasureRate;
    btlInit_->release();
    delete btlInit_;
    btlInit_ = nullptr;
    return true;
}

bool GameModeBattle::animate(float dt) { return charaMgr_->animate(dt); }

std::int32_t GameModeBattle::getInitSettingPoint(std::int32_t slot, std::int32_t column) const {
    if (slot < 0 || slot >= 3) return -1;
    const BtlXml* xml = BtlXml::peekInstance();
    if (!xml) return -1;
    const BtlInitPointData* row = xml->getInitPointData(initPointIndex_);
    if (!row) row = xml->getInitPointData(kFallbackInitPoint);
    if (!row) return -1;
    const std::int32_t point = column == 0 ? row->party[slot] : row->enemy[slot];
    return point >= 0 && point < kFieldPointCount ? point : -1;
}

void GameModeBattle::setSquad(std::int32_t point, BtlChara* chara) {
    if (point < 0 || point >= kFieldPointCount) return;
    // A character stands on one point at a time.
    if (chara)
        for (BtlChara*& s : squads_)
            if (s == chara) s = nullptr;
    squads_[point] = chara;
}

BtlChara* GameModeBattle::getSquad(std::int32_t point) const {
    return point >= 0 && point < kFieldPointCount ? squads_[point] : nullptr;
}

std::int32_t GameModeBattle::findSquadPoint(const BtlChara* chara) const {
    if (!chara) return -1;
    for (std::int32_t p = 0; p < kFieldPointCount; ++p)
        if (squads_[p] == chara) return p;
    return -1;
}

BtlChara* GameModeBattle::findNearestSquad(const BtlChara* from, std::int32_t charaType) const {
    const std::int32_t start = findSquadPoint(from);
    BtlChara* best = nullptr;
    std::int32_t bestDistance = 0;
    for (std::int32_t p = 0; p < kFieldPointCount; ++p) {
        BtlChara* c = squads_[p];
        if (!c || c->getBtlCharaType() != charaType || !c->isAlive()) continue;
        const std::int32_t d = getFieldPointDistance(start, p);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool GameModeBattle::getFieldPointPos(std::int32_t point, float out[3]) {
    const bool valid = point >= 0 && point < kFieldPointCount;
    out[0] = valid ? kPointPos[point][0] : 0.0f;
    out[1] = 0.0f;
    out[2] = valid ? kPointPos[point][1] : 0.0f;
    return valid;
}

bool GameModeBattle::getAreaPos(std::int32_t area, float out[3]) {
    const bool valid = area >= 0 && area < kAreaCount;
    out[0] = valid ? kAreaPos[area][0] : 0.0f;
    out[1] = 0.0f;
    out[2] = valid ? kAreaPos[area][1] : 0.0f;
    return valid;
}

std::int32_t GameModeBattle::getFieldPointDistance(std::int32_t a, std::int32_t b) const {
    if (a < 0 || a >= kFieldPointCount || b < 0 || b >= kFieldPointCount) return 0;
    float row = kPointRow[a];
    float column = kPointColumn[a];
    const float targetRow = kPointRow[b];
    const float targetColumn = kPointColumn[b];
    std::int32_t moves = 0;
    while (row != targetRow) {
        row += row < targetRow ? 1.0f : -1.0f;
        if (column != targetColumn) column += column < targetColumn ? 0.5f : -0.5f;
        ++moves;
    }
    return moves + halfUp(std::fabs(column - targetColumn));
}

void GameModeBattle::onCharaRemoved(const BtlChara* chara) {
    for (BtlChara*& s : squads_)
        if (s == chara) s = nullptr;
}
