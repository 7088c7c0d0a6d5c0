#include "game/battle/BtlTacticsMgr.h"

#include <algorithm>

#include "game/data/GameDiag.h"

namespace {
constexpr std::int32_t kThreshold[4] = {10, 25, 40, 60};
}

std::int32_t BtlTacticsMgr::threshold(std::int32_t level) {
    return level >= 1 && level <= 4 ? kThreshold[level - 1] : 0;
}

BtlHudTactics& BtlTacticsMgr::hud() const {
    static BtlHudTactics neutral;
    return hud_ ? *hud_ : neutral;
}

void BtlTacticsMgr::init(BtlHudTactics* h) {
    hud_ = h;
    if (!hud_) {
        gamediag::assertion("Src\\BtlTacticsMgr", __LINE__, "BtlTacticsMgr::init");
        return;
    }
    hud_->initHud();
}

void BtlTacticsMgr::addTacticsPoint(std::int32_t n) {
    if (level_ >= kMaxLevel) {
        points_ = 0;
    } else {
        points_ = std::clamp(points_ + n, 0, threshold(level_));
        if (points_ == threshold(level_)) {
            addTacticsLevel(1, true);
            points_ = 0;
        }
    }
    hud().updateGauge(getExpRate());
}

void BtlTacticsMgr::addTacticsLevel(std::int32_t delta, bool withEffect) {
    const std::int32_t old = level_;
    level_ = std::clamp(old + delta, 1, kMaxLevel);
    if (level_ > old && withEffect) hud().playSE(kLevelUpSe);
    if (level_ < old) points_ = std::clamp(threshold(level_) / 2, 0, threshold(level_));
    hud().setLevel(level_, withEffect);
    hud().updateGauge(getExpRate());
    hud().onLevelChanged(level_);
    highest_ = std::max(highest_, level_);
}

std::int32_t BtlTacticsMgr::getTacticsPoint() const { return level_ >= kMaxLevel ? 1 : points_; }

std::int32_t BtlTacticsMgr::getNextTacticsPoint() const { return level_ >= kMaxLevel ? 1 : threshold(level_); }

float BtlTacticsMgr::getExpRate() const {
    if (level_ >= kMaxLevel) return 1.0f;
    const std::int32_t t = threshold(level_);
    if (t < 1) gamediag::assertion("Src\\BtlTacticsMgr", __LINE__, "BtlTacticsMgr::getExpRate");
    return std::min(1.0f, static_cast<float>(points_) / static_cast<float>(t));
}
