#include "game/battle/AttDataManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Random.h"
#include "game/data/GameDiag.h"

namespace {

constexpr std::uint32_t kFirstId = 8;
constexpr std::uint32_t kIdCount = 24;  // ids 8..31

struct Resistance {
    std::int32_t targets[4];  // empty places -1
    float rate;
    std::int32_t spare;
};

constexpr float kRates[3] = {0.0f, 0.5f, 2.0f};

constexpr Resistance resistance(std::uint32_t id) {
    const std::uint32_t k = id - kFirstId;
    if (k < 3) return Resistance{{2, 3, 4, 5}, kRates[k], 0};
    const std::int32_t a = std::int32_t(id - 11) / 3;
    return Resistance{{a, -1, -1, -1}, kRates[(id - 11) % 3], 0};
}

bool validId(std::uint32_t id) { return id >= kFirstId && id - kFirstId < kIdCount; }

std::int32_t rankOfRate(float rate) {
    if (AttDataManager::isEqual(rate, 0.0f)) return 2;
    if (AttDataManager::isEqual(rate, 0.5f)) return 1;
    if (AttDataManager::isEqual(rate, 2.0f)) return -1;
    return 0;
}

// The resistance id of attribute a at rank 2, 1 or -1.
std::uint32_t idFor(std::int32_t a, std::int32_t rank) {
    const std::uint32_t base = std::uint32_t(3 * a + 11);
    return rank == 2 ? base : (rank == 1 ? base + 1 : base + 2);
}

}  // namespace

bool AttDataManager::isEqual(float a, float b) { return std::fabs(a - b) <= 1.1920929e-5f; }

float AttDataManager::getRate(std::int32_t attribute, std::uint32_t id) {
    if (!validId(id)) return 1.0f;
    const Resistance r = resistance(id);
    const bool covers = std::find(std::begin(r.targets), std::end(r.targets), attribute) != std::end(r.targets);
    return covers && attribute >= 0 ? r.rate : 1.0f;
}

std::int32_t AttDataManager::getElement(std::uint32_t id) {
    if (!validId(id)) return -1;
    for (std::int32_t a = 0; a <= 7; ++a)
        if (!isEqual(getRate(a, id), 1.0f)) return a;
    return -1;
}

std::int32_t AttDataManager::getRank(std::uint32_t id) {
    const std::int32_t a = getElement(id);
    return a < 0 ? 0 : rankOfRate(getRate(a, id));
}

void AttDataManager::changeResistRank(ResistList& list, std::int32_t attribute, std::int32_t steps, bool upward) {
    // Attribute 7 has no resistance ids; a rank for it has nowhere to go.
    if (attribute < 0 || attribute > 6 || steps < 1) return;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](std::uint32_t id) { return getElement(id) == attribute; });
    if (it != list.end()) {
        // Wide arithmetic: steps may be as large as the data says.
        const std::int64_t moved = std::int64_t(getRank(*it)) + (upward ? steps : -std::int64_t(steps));
        const std::int32_t r = std::int32_t(std::clamp<std::int64_t>(moved, -1, 2));
        if (moved == 0) {
            list.erase(it);
            return;
        }
        *it = idFor(attribute, r);
        return;
    }
    const std::int32_t r = upward ? std::min(steps, 2) : -1;
    list.push_back(idFor(attribute, r));
}

void AttDataManager::addAttD(std::uint32_t id, ResistList& list) {
    if (id < kFirstId) return;
    const std::int32_t a = getElement(id);
    const std::int32_t r = getRank(id);
    if (r >= 1)
        changeResistRank(list, a, r, true);
    else
        changeResistRank(list, a, -r, false);
}

bool AttDataManager::isResistSubAtt(std::int32_t id) {
    if (id < 0 || !validId(std::uint32_t(id))) return false;
    return resistance(std::uint32_t(id)).rate < 1.0f;
}

std::int32_t AttDataManager::convertAttOrder(std::int32_t i) {
    static constexpr std::int32_t kOrder[6] = {4, 5, 0, 1, 2, 3};
    return i >= 0 && i < 6 ? kOrder[i] : -1;
}

std::int32_t AttDataManager::getRandomSubAttA() {
    static constexpr std::int32_t kElements[4] = {2, 3, 4, 5};
    std::int32_t at = randMod(4);
    if (at < 0 || at >= 4) {
        gamediag::assertion("AttDataManager", __LINE__, "AttDataManager::getRandomSubAttA");
        at = 0;
    }
    return kElements[at];
}

std::int32_t AttDataManager::countResistedAtts(const std::vector<std::int32_t>& ids) {
    std::int32_t resisted = 0;
    for (std::int32_t a = 0; a <= 7; ++a) {
        std::int32_t score = 0;
        for (std::int32_t id : ids) {
            const float weight = id >= 0 ? getRate(a, std::uint32_t(id)) : 1.0f;
            if (isEqual(weight, 1.0f)) continue;
            if (isEqual(weight, 0.0f)) score += 2;
            else if (isEqual(weight, 0.5f)) score += 1;
            else if (isEqual(weight, 2.0f)) score -= 1;
        }
        score = std::min(score, 2);
        if (score == 1 || score == 2) ++resisted;
    }
    return resisted;
}

float AttDataManager::getListRate(std::int32_t attribute, const ResistList& list) {
    float rate = 1.0f;
    for (std::uint32_t id : list) rate *= getRate(attribute, id);
    return rate;
}
