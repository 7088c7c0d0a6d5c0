#include "game/battle/BtlFieldPointMgr.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Random.h"
#include "engine/math/MathUtil.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlXml.h"
#include "game/data/GameDiag.h"

namespace {

constexpr const char* kPointSource = "Src\\BtlFieldPointMgr";
constexpr float kStep = 500.0f;
constexpr float kDeg = 0.017453292f;

constexpr std::int32_t kRows[BtlFieldPointMgr::kPointCount] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                               2, 2, 3, 3, 3, 3, 4, 4, 4};
constexpr float kColumns[BtlFieldPointMgr::kPointCount] = {1, 2, 3,    0.5f, 1.5f, 2.5f, 3.5f, 0, 1, 2,
                                                           3, 4, 0.5f, 1.5f, 2.5f, 3.5f, 1,    2, 3};

bool validPoint(std::int32_t p) { return p >= 0 && p < BtlFieldPointMgr::kPointCount; }

// Angles here run from +x towards +z.
Vector4 polar(const Vector4& from, float degrees, float r) {
    const float a = degrees * kDeg;
    return Vector4{from.x + MathUtil::fastCos(a) * r, 0.0f, from.z + MathUtil::fastSin(a) * r, 0.0f};
}

std::int32_t roundHalf(float x) { return std::int32_t(x + 0.5f); }

}  // namespace

BtlFieldPointMgr::BtlFieldPointMgr(GameModeBattle* battle) : battle(battle) { calcFieldPointPos(); }

void BtlFieldPointMgr::calcFieldPointPos() {
    const Vector4 o{0, 0, 0, 0};
    Vector4* p = points;
    p[0] = polar(o, 120, 2 * kStep);
    p[1] = polar(p[0], 0, kStep);
    p[2] = polar(o, 60, 2 * kStep);
    p[3] = polar(p[0], 240, kStep);
    p[4] = polar(o, 120, kStep);
    p[5] = polar(o, 60, kStep);
    p[6] = polar(p[2], 300, kStep);
    p[7] = polar(o, 180, 2 * kStep);
    p[8] = polar(o, 180, kStep);
    p[9] = o;
    p[10] = polar(o, 0, kStep);
    p[11] = polar(o, 0, 2 * kStep);
    p[12] = polar(p[8], 240, kStep);
    p[13] = polar(o, 240, kStep);
    p[14] = polar(o, 300, kStep);
    p[15] = polar(p[10], 300, kStep);
    p[16] = polar(o, 240, 2 * kStep);
    p[17] = polar(p[16], 0, kStep);
    p[18] = polar(o, 300, 2 * kStep);
}

void BtlFieldPointMgr::clearPoints() { std::fill(points, points + kPointCount, Vector4{0, 0, 0, 0}); }

Vector4 BtlFieldPointMgr::getFieldPointPos(std::int32_t point) const {
    if (!validPoint(point)) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getFieldPointPos");
        return Vector4{0, 0, 0, 0};
    }
    return points[point];
}

std::int32_t BtlFieldPointMgr::getPointRow(std::int32_t point) {
    return validPoint(point) ? kRows[point] : -1;
}
float BtlFieldPointMgr::getPointColumn(std::int32_t point) {
    return validPoint(point) ? kColumns[point] : -1.0f;
}

std::uint32_t BtlFieldPointMgr::getPointDistance(std::int32_t a, std::int32_t b) {
    if (!validPoint(a) || !validPoint(b)) return 0;
    std::int32_t row = kRows[a];
    float column = kColumns[a];
    const std::int32_t rowB = kRows[b];
    const float columnB = kColumns[b];
    std::uint32_t count = 0;
    while (row != rowB) {
        row += row < rowB ? 1 : -1;
        if (column != columnB) column += column < columnB ? 0.5f : -0.5f;
        ++count;
    }
    return count + std::uint32_t(roundHalf(std::fabs(column - columnB)));
}

void BtlFieldPointMgr::getPointsAtDistance(std::int32_t point, std::uint32_t distance,
                                           std::vector<std::int32_t>& out) {
    if (point < 0 || point > 18 || distance > 4) return;
    for (std::int32_t n = 0; n < kPointCount; ++n)
        if (n != point && getPointDistance(point, n) == distance) out.push_back(n);
}

void BtlFieldPointMgr::getFreePointsAtDistance(std::int32_t point, std::uint32_t distance,
                                               std::vector<std::int32_t>& out) const {
    std::vector<std::int32_t> all;
    getPointsAtDistance(point, distance, all);
    for (std::int32_t n : all)
        if (!occupants[n]) out.push_back(n);
}

void BtlFieldPointMgr::setSquad(std::int32_t point, BtlChara* chara) {
    if (!validPoint(point)) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::setSquad");
        return;
    }
    occupants[point] = chara;
    // Parameters depend on the neighbours (formation effects).
    BtlCharaServices::get().calcParamAll(-1);
}

BtlChara* BtlFieldPointMgr::getSquad(std::int32_t point) const {
    if (!validPoint(point)) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getSquad");
        return nullptr;
    }
    return occupants[point];
}

bool BtlFieldPointMgr::hasSquad(std::int32_t point) const { return validPoint(point) && occupants[point]; }

std::int32_t BtlFieldPointMgr::findSquadPoint(const BtlChara* chara) const {
    if (!chara) return -1;
    for (std::int32_t n = 0; n < kPointCount; ++n)
        if (occupants[n] == chara) return n;
    return -1;
}

void BtlFieldPointMgr::getNeighbourSquadsOfType(std::int32_t point, std::int32_t type,
                                                std::vector<BtlChara*>& out) const {
    if (!validPoint(point)) return;
    for (std::int32_t n = 0; n < kPointCount; ++n) {
        BtlChara* c = occupants[n];
        if (!c || getPointDistance(point, n) != 1) continue;
        if (type >= 0 && c->getBtlCharaType() != type) continue;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
}

void BtlFieldPointMgr::getNeighbourSquads(std::int32_t point, std::vector<BtlChara*>& out) const {
    getNeighbourSquadsOfType(point, -1, out);
}
void BtlFieldPointMgr::getNeighbourSquads(const BtlChara* chara, std::vector<BtlChara*>& out) const {
    getNeighbourSquadsOfType(findSquadPoint(chara), -1, out);
}
void BtlFieldPointMgr::getNeighbourSquadsOfType(const BtlChara* chara, std::int32_t type,
                                                std::vector<BtlChara*>& out) const {
    getNeighbourSquadsOfType(findSquadPoint(chara), type, out);
}

void BtlFieldPointMgr::getAreaSquad(BtlChara* chara, std::vector<BtlChara*>& out) const {
    if (!chara) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getAreaSquad");
        return;
    }
    std::deque<BtlChara*> queue;
    out.push_back(chara);
    queue.push_back(chara);
    while (!queue.empty()) {
        BtlChara* q = queue.front();
        queue.pop_front();
        const std::int32_t p = findSquadPoint(q);
        const std::int32_t kind = q->getBtlCharaType();
        for (std::int32_t n = 0; n < kPointCount; ++n) {
            BtlChara* c = occupants[n];
            if (!c) continue;
            if (kind != 1 && c->getBtlCharaType() != 1) continue;
            if (!c->getFlag(btl::STATE_ALIVE) || getPointDistance(p, n) != 1) continue;
            if (std::find(out.begin(), out.end(), c) != out.end()) continue;
            out.push_back(c);
            if (c->getBtlCharaType() == 1) queue.push_back(c);
        }
    }
}

BtlChara* BtlFieldPointMgr::getNearestSquad(const BtlChara* chara, std::int32_t type, bool aliveOnly) const {
    const std::int32_t own = findSquadPoint(chara);
    std::vector<BtlChara*> candidates;
    std::uint32_t best = 0;
    for (std::int32_t n = 0; n < kPointCount; ++n) {
        BtlChara* c = occupants[n];
        if (!c || c->getBtlCharaType() != type) continue;
        if (aliveOnly && !c->getFlag(btl::STATE_ALIVE)) continue;
        const std::uint32_t d = getPointDistance(own, n);
        if (d == 0) continue;
        if (candidates.empty() || d < best) {
            best = d;
            candidates.assign(1, c);
        } else if (d == best) {
            candidates.push_back(c);
        }
    }
    if (candidates.empty()) return nullptr;
    // Before command input starts, a tutorial battle fixes the first target.
    const BtlCommandMgr* commands = battle ? battle->getCommandMgr() : nullptr;
    if (!commands || !commands->isInitialized())
        if (BtlChara* fixed = BtlTutorialMgr::getTutorialFixStartTgtBC(type, candidates)) return fixed;
    return candidates[std::size_t(randMod(std::int32_t(candidates.size())))];
}

std::int32_t BtlFieldPointMgr::getRandomFreePoint() const {
    std::vector<std::int32_t> free;
    for (std::int32_t n = 0; n < kPointCount; ++n)
        if (!occupants[n]) free.push_back(n);
    if (free.empty()) return -1;
    return free[std::size_t(randMod(std::int32_t(free.size())))];
}

void BtlFieldPointMgr::setInitPoint(const BtlInitPointData* row) {
    if (!row) gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::initSettingPoint");
    initPoint = row;
}

void BtlFieldPointMgr::initSettingPoint(const BtlXml& xml, std::int32_t index) {
    if (index < 0 || index >= 8) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::initSettingPoint");
        index = 7;
    }
    setInitPoint(xml.getInitPointData(index));
}

std::int32_t BtlFieldPointMgr::getInitSettingPoint(std::int32_t slot, bool monsterSide) const {
    if (slot < 0 || slot > 2 || !initPoint) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getInitSettingPoint");
        return -1;
    }
    return monsterSide ? initPoint->enemy[slot] : initPoint->party[slot];
}

Vector4 BtlFieldPointMgr::getTimeStopActionPos(std::int32_t slot, std::int32_t kind, const Vector4& base,
                                               std::int32_t count) {
    if (slot < 0 || slot > 3 || count < 1 || count > 4) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getTimeStopActionPos");
        return Vector4{0, 0, 0, 0};
    }
    static const float kOffsets[4][4][2] = {
        {{0, 0}},
        {{200, 0}, {-200, 0}},
        {{0, 100}, {200, -100}, {-200, -100}},
        {{0, 100}, {200, -100}, {-200, -100}, {0, -300}},
    };
    float dx = 0, dz = 0;
    if (slot < count) {
        dx = kOffsets[count - 1][slot][0];
        dz = kOffsets[count - 1][slot][1];
    } else {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getTimeStopActionPos");
    }
    if (kind == 1) {
        dx = -dx;
        dz = -dz;
    }
    return Vector4{base.x + dx, 0.0f, base.z + dz, 0.0f};
}

Vector4 BtlFieldPointMgr::getTimeStopActionPos(std::int32_t slot, const BtlChara* chara,
                                               std::int32_t count) const {
    if (!chara) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getTimeStopActionPos");
        return Vector4{0, 0, 0, 0};
    }
    const float* home = chara->getHomePos();
    return getTimeStopActionPos(slot, chara->getBtlCharaType(), Vector4{home[0], home[1], home[2], 0.0f},
                                count);
}

Vector4 BtlFieldPointMgr::getTimeStopActionRot(const BtlChara* chara) const {
    if (!chara) {
        gamediag::assertion(kPointSource, 0, "BtlFieldPointMgr::getTimeStopActionRot");
        return Vector4{0, 0, 0, 0};
    }
    return chara->getBtlCharaType() == 0 ? Vector4{0, 3.14159265f, 0, 0} : Vector4{0, 0, 0, 0};
}
