#include <algorithm>
#include <cstdlib>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlPlace.h"
#include "game/data/battle/MonsterDataManager.h"

namespace {

constexpr std::int32_t kPlaceColumns = 9;
constexpr std::int32_t kCentre = 4;
constexpr std::int32_t kBlocked = 10000;

// Half width of the cell shape of a size class.
std::int32_t halfWidth(std::int32_t sizeClass) {
    switch (sizeClass) {
        case 1:
            return 1;
        case 2:
            return 3;
        default:
            return 0;
    }
}

struct Grid {
    bool taken[kPlaceColumns] = {};
    bool isTaken(std::int32_t c) const { return c >= 0 && c < kPlaceColumns && taken[c]; }
    void mark(std::int32_t col, std::int32_t row, std::int32_t sizeClass) {
        if (row != 0) return;
        const std::int32_t h = halfWidth(sizeClass);
        for (std::int32_t c = col - h; c <= col + h; ++c)
            if (c >= 0 && c < kPlaceColumns) taken[c] = true;
    }
};

std::int32_t costAt(const Grid& grid, std::int32_t col, std::int32_t sizeClass) {
    const std::int32_t h = halfWidth(sizeClass);
    if (col - h < 0 || col + h >= kPlaceColumns) return kBlocked;
    for (std::int32_t c = col - h; c <= col + h; ++c)
        if (grid.taken[c]) return kBlocked;
    const float n = float(2 * h + 1);
    float sum = 0.0f;
    for (std::int32_t c = col - h; c <= col + h; ++c) {
        if (c == 0 || c == kPlaceColumns - 1) sum += 1.0f / n;
        if (c == kCentre) sum += 3.0f / n;
        if (c >= 1 && grid.isTaken(c - 1)) sum += 5.0f / n;
        if (c < kPlaceColumns - 1 && grid.isTaken(c + 1)) sum += 5.0f / n;
    }
    return std::abs(kCentre - col) / 3 + std::int32_t(sum + 0.99f);
}

}  // namespace

bool BtlPlace::placeOnGrid(std::int32_t sizeClass, float depth, const std::vector<BtlPlaceStand>& standing,
                           float out[4]) {
    Grid grid;
    for (const BtlPlaceStand& s : standing)
        grid.mark(kCentre + std::int32_t(s.x / 100.0f), std::int32_t((s.z - 150.0f + s.depth) / 150.0f),
                  s.sizeClass);

    struct Candidate {
        std::int32_t cost = kBlocked;
        std::int32_t col = -1;
    };
    std::vector<Candidate> sorted;
    for (std::int32_t c = 0; c < kPlaceColumns; ++c) {
        const Candidate cand{costAt(grid, c, sizeClass), c};
        // Stable: an equal cost goes behind the earlier ones.
        const auto at =
            std::upper_bound(sorted.begin(), sorted.end(), cand,
                             [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        sorted.insert(at, cand);
    }
    std::int32_t k = 0;
    while (k < kPlaceColumns && sorted[std::size_t(k)].cost == sorted.front().cost) ++k;
    const Candidate& pick = sorted[std::size_t(randRange(0, k - 1))];
    if (pick.cost >= kBlocked) return false;
    grid.mark(pick.col, 0, sizeClass);
    out[0] = float(pick.col - kCentre) * 100.0f;
    out[1] = 0.0f;
    out[2] = 150.0f - depth;
    out[3] = 0.0f;
    return true;
}

bool BtlPlace::placeMonster(std::uint32_t monster, const std::vector<BtlChara*>& charas, float out[4],
                            float (*depthOf)(std::uint32_t)) {
    const auto depthOfMonster = [depthOf](std::uint32_t m) {
        if (!depthOf || MonsterDataManager::getDivision(m) == 1) return 0.0f;
        return depthOf(m);
    };
    std::vector<BtlPlaceStand> standing;
    for (const BtlChara* c : charas) {
        if (!c || !c->isMonster() || !c->getFlag(btl::STATE_ALIVE) || c->getFlag(2)) continue;
        const std::uint32_t m = std::uint32_t(c->getMonsterIndex());
        const float* pos = c->getHomePos();
        standing.push_back({pos[0], pos[2], depthOfMonster(m), MonsterDataManager::getSize(m)});
    }
    return placeOnGrid(MonsterDataManager::getSize(monster), depthOfMonster(monster), standing, out);
}
