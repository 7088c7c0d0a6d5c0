#include "framework/input/QVPadControllerNo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Assert.h"

namespace brisal {

namespace {

constexpr int kFlagWrapV = 18;

int32_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// A zero step (reported where it is set) collapses every value to step 0, so
// the range is empty and nothing divides by it.
int32_t roundedSteps(float v, float step) {
    return step == 0 ? 0 : saturate(std::floor(double(v) / double(step) + 0.5));
}
int32_t truncatedSteps(float v, float step) {
    return step == 0 ? 0 : saturate(std::trunc(double(v) / double(step)));
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

QVPadControllerNo::QVPadControllerNo() { resetNo(); }

QVPadControllerNo::QVPadControllerNo(float value, float minimum, float maximum, float step, const char* label,
                                     bool keepLabel)
    : QVPadControllerNo() {
    setNoMinMax(value, minimum, maximum, step, label, keepLabel);
}

QVPadControllerNo::~QVPadControllerNo() = default;

void QVPadControllerNo::resetNo() {
    fastRepeat_ = 1;
    minValue_ = 0;
    maxValue_ = 1.0f;
    value_ = 0;
    step_ = 1.0f;
    fastThreshold_ = 10;
    repeatCount_ = 0;
    flags_.reset(kFlagWrapV);
}

void QVPadControllerNo::setNoMinMax(float value, float minimum, float maximum, float step, const char* label,
                                    bool keepLabel) {
    if (step == 0)
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadControllerNo::setNoMinMax",
                                   "step is 0\n");
    step_ = step;
    const float v = std::max(minimum, std::min(maximum, value));
    index_ = roundedSteps(v, step);
    minIndex_ = roundedSteps(minimum, step);
    maxIndex_ = roundedSteps(maximum, step);
    minValue_ = float(minIndex_) * step;
    maxValue_ = float(maxIndex_) * step;
    clampNo();
    setFlag(11, true, label, keepLabel);
    setFlag(10, false, label, keepLabel);
}

void QVPadControllerNo::setNoValue(float value) {
    index_ = truncatedSteps(value, step_);
    value_ = float(index_) * step_;
    clampNo();
}

void QVPadControllerNo::setNoMin(float minimum) {
    minIndex_ = truncatedSteps(minimum, step_);
    minValue_ = float(minIndex_) * step_;
    clampNo();
}

void QVPadControllerNo::setNoMax(float maximum) {
    maxIndex_ = truncatedSteps(maximum, step_);
    maxValue_ = float(maxIndex_) * step_;
    clampNo();
}

void QVPadControllerNo::clampNo() {
    index_ = std::min(index_, maxIndex_);
    index_ = std::max(index_, minIndex_);
    value_ = float(index_) * step_;
}

bool QVPadControllerNo::changeNo(int32_t delta, bool wrap) {
    if (minIndex_ == maxIndex_ || delta == 0) return false;
    int64_t d = delta;
    if (fastRepeat_ && repeatCount_ >= fastThreshold_) d *= fastThreshold_;
    int64_t index = index_;
    // Large steps land on their multiples: 23 + 10 gives 30, 23 - 10 gives 20.
    if (d >= 10) index = floorDiv(index, d) * d;
    if (d <= -10) index = -floorDiv(-index, -d) * -d;
    index += d;
    const int64_t lo = minIndex_, hi = maxIndex_;
    if (wrap && lo < hi) {
        const int64_t span = hi - lo + 1;
        if (index > hi) index -= ((index - hi - 1) / span + 1) * span;
        if (index < lo) index += ((lo - index - 1) / span + 1) * span;
    }
    index = std::min(index, hi);
    index = std::max(index, lo);
    const int32_t before = index_;
    index_ = int32_t(index);
    value_ = float(index_) * step_;
    return index_ != before;
}

}  // namespace brisal

namespace brisal {

bool QVPadControllerNo::repeatNo(float dt, bool fresh) {
    if (fresh) {
        repeatCount_ = 0;
        repeatTimer_ = firstRepeatDelay_;
        repeatInterval_ = initialRepeatInterval_;
        return true;
    }
    repeatTimer_ -= dt;
    if (repeatTimer_ > 0.0f) return false;
    repeatTimer_ = repeatInterval_;
    ++repeatCount_;
    repeatInterval_ = std::max(minimumRepeatInterval_, repeatInterval_ - intervalDecrement_);
    return true;
}

int QVPadControllerNo::animate(float dt) {
    enum : int { kUp = 0, kDown, kRight, kLeft, kDecide, kCancel, kLB, kRB, kX = 10 };
    if (!isFlag(0)) return -1;
    if (isFlag(1) && isInput(kDecide, 1)) {
        playSe(0);
        return 0;
    }
    if (isFlag(2) && isInput(kCancel, 1)) {
        playSe(1);
        return 1;
    }
    if (isFlag(10)) {
        const bool up = isInput(kUp, 0);
        const bool down = isInput(kDown, 0);
        if (up || down) {
            int32_t delta = down ? 1 : -1;
            const bool fresh = isInput(kUp, 1) || isInput(kDown, 1);
            const bool wrap = isFlag(18) && (fresh || !isFlag(20));
            if (!repeatNo(dt, fresh)) delta = 0;
            if (isFlag(15) && isInput(kX, 0)) delta *= 10;
            if (isFlag(8)) delta = -delta;
            if (changeNo(delta, wrap)) {
                playSe(2);
                return 2;
            }
        }
    }
    if (!isFlag(11)) return -1;
    int first = -1, second = -1;
    if (isFlag(12) || isFlag(13)) first = kLB, second = kRB;
    if (!isFlag(12)) {
        const bool routed = isFlag(5) || isFlag(6) || isFlag(17);
        if (!routed)
            first = kLeft, second = kRight;
        else if (isFlag(4))
            first = kUp, second = kDown;
    }
    if (first < 0) return -1;
    const bool a = isInput(first, 0);
    const bool b = isInput(second, 0);
    if (!a && !b) return -1;
    int32_t delta = b ? 1 : -1;
    const bool fresh = isInput(first, 1) || isInput(second, 1);
    const bool wrap = isFlag(19) && (fresh || !isFlag(21));
    if (!repeatNo(dt, fresh)) delta = 0;
    if (isFlag(16) && isInput(kX, 0)) delta *= 10;
    if (changeNo(delta, wrap)) {
        playSe(2);
        return 2;
    }
    return -1;
}

}  // namespace brisal
