#include "game/battle/BtlAreaFigure.h"

#include "engine/math/MathUtil.h"
#include "framework/prim/QVFigure.h"
#include "game/battle/BtlAreaMgr.h"

BtlAreaFigure::BtlAreaFigure() {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    for (std::int32_t i = 0; i < 4; ++i) {
        float end[3];
        getLineEnd(i, end);
        lines_[i] = std::make_unique<brisal::QVFigureLine>(kLineColor, origin, end);
    }
    const float radii[2] = {BtlAreaMgr::kInner, BtlAreaMgr::kMiddle};
    for (std::int32_t i = 0; i < 2; ++i)
        rings_[i] = std::make_unique<brisal::QVFigureCylinder>(kRingColor, radii[i], kRingHeight, kRingSegments, 1);
}

BtlAreaFigure::~BtlAreaFigure() = default;

void BtlAreaFigure::getLineEnd(std::int32_t i, float out[3]) const {
    const float angle = (i >= 0 && i < 4) ? BtlAreaMgr::kBorders[i] : 0.0f;
    out[0] = MathUtil::fastSin(angle) * kLineLength;
    out[1] = 0.0f;
    out[2] = MathUtil::fastCos(angle) * kLineLength;
}

bool BtlAreaFigure::update() {
    for (auto& line : lines_) line->update();
    for (auto& ring : rings_) ring->update();
    if (!show_) return false;
    ++drawCount_;
    return true;
}
