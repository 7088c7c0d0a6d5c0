// The battle-area display of the command input: four lines along the sector
// borders of the battle areas and two flat rings at the inner and middle
// ring distances, drawn each frame while its show flag is set (a debugging
// aid; the flag starts cleared).
#pragma once

#include <cstdint>
#include <memory>

namespace brisal {
class QVFigureLine;
class QVFigureCylinder;
}  // namespace brisal

class BtlAreaFigure {
public:
    static constexpr std::uint32_t kLineColor = 0xff2020ffu;
    static constexpr std::uint32_t kRingColor = 0xffe1ffe1u;
    static constexpr float kLineLength = 1000.0f;
    static constexpr float kRingHeight = 10.0f;
    static constexpr std::uint32_t kRingSegments = 32;

    BtlAreaFigure();
    ~BtlAreaFigure();
    BtlAreaFigure(const BtlAreaFigure&) = delete;
    BtlAreaFigure& operator=(const BtlAreaFigure&) = delete;

    void setShow(bool show) { show_ = show; }
    bool isShow() const { return show_; }
    // Rebuilds what changed; draws the figures while shown (true then).
    bool update();
    std::uint32_t getDrawCount() const { return drawCount_; }

    const brisal::QVFigureLine& getLine(std::int32_t i) const { return *lines_[i]; }
    const brisal::QVFigureCylinder& getRing(std::int32_t i) const { return *rings_[i]; }
    // The far end of border line i (0..3) on the ground.
    void getLineEnd(std::int32_t i, float out[3]) const;

private:
    std::unique_ptr<brisal::QVFigureLine> lines_[4];
    std::unique_ptr<brisal::QVFigureCylinder> rings_[2];
    bool show_ = false;
    std::uint32_t drawCount_ = 0;
};
