// The pad controller's per-frame work: inputs, key repeat, cursor moves
// over the grid, and the menu sounds.
#include <algorithm>
#include <cstdlib>

#include "engine/core/Assert.h"
#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVPadController.h"
#include "framework/sound/QVSound.h"
#include "framework/sound/QVSoundEffect.h"

namespace brisal {

namespace {

enum : int {
    kActive = 0,
    kDecide = 1,
    kCancel = 2,
    kNoUpDown = 4,
    kLeftRightVertical = 5,
    kLeftRightVerticalReversed = 6,
    kReverseRouted = 7,
    kReverseVertical = 8,
    kRightStick = 9,
    kVertical = 10,
    kHorizontal = 11,
    kShoulderOnly = 12,
    kShoulderToo = 13,
    kTriggerOnly = 14,
    kPageVertical = 15,
    kPageHorizontal = 16,
    kLeftRightPage = 17,
    kWrapVertical = 18,
    kWrapHorizontal = 19,
    kWrapVerticalFreshOnly = 20,
    kWrapHorizontalFreshOnly = 21,
    kWrappedVertical = 22,
    kWrappedHorizontal = 23,
    kNearestInRow = 24,
    kNearestInColumn = 25,
    kRowScanLeft = 26,
    kRowMajorWalk = 27,
    kColumnMajorWalk = 28,
    kNearestCell = 29,
    kHoldOff = 31,
    kSound = 32,
    kBuzzer = 36,
    kNoWheel1 = 37,
    kNoWheel2 = 38,
    kWheelRouted = 39,
};

enum : int { kInUp = 0, kInDown, kInRight, kInLeft, kInDecide, kInCancel, kInLB, kInRB, kInLT, kInRT, kInX };

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

bool QVPadController::isInput(int input, int kind) {
    if (input < 0 || input > kInX) {
        vexa::ReportAssertion("QVPadController", __LINE__, "brisal::QVPadController::isInput");
        return false;
    }
    uint32_t flags = flags_.test(kRightStick) ? QVInputManager::kFlagRightStick
                     : leftStick_             ? QVInputManager::kFlagButton | QVInputManager::kFlagLeftStick
                                              : QVInputManager::kFlagButton;
    auto query = [&](int slot) {
        if (noLabel_[slot]) flags |= QVInputManager::kFlagNoLabel;
        return labels_[slot].c_str();
    };
    const bool pageKeys = flags_.test(kLeftRightPage);
    switch (input) {
        case kInUp:
        case kInDown:
            return QVInputManager::checkMenuButton(input, kind, query(2), flags, -1);
        case kInRight:
        case kInLeft:
            return QVInputManager::checkMenuButton(input, kind, query(pageKeys ? 4 : 3), flags, -1);
        case kInDecide:
            return QVInputManager::checkMenuButton(input, kind, query(0), flags, -1);
        case kInCancel:
            return QVInputManager::checkMenuButton(input, kind, query(1), flags, cancelWithEscape_ ? -1 : 1);
        case kInLB:
            return QVInputManager::checkButton(4, kind, query(pageKeys ? 4 : 3), flags, -1);
        case kInRB:
            return QVInputManager::checkButton(7, kind, query(pageKeys ? 4 : 3), flags, -1);
        case kInLT:
            return QVInputManager::checkButton(5, kind, query(pageKeys ? 4 : 3), flags, ltKeyAssignTag_);
        case kInRT:
            return QVInputManager::checkButton(8, kind, query(pageKeys ? 4 : 3), flags, rtKeyAssignTag_);
        default:
            return QVInputManager::checkButton(0, kind, query(5), flags, -1);
    }
}

void QVPadController::playSe(int kind) {
    if (kind < 0 || kind >= kSeKindCount || !flags_.test(kSound) || !flags_.test(size_t(33 + kind))) return;
    if (QVSoundEffect* player = QVSound::soundEffect()) player->play(player->makeRequest(getSeHash(kind)));
}

bool QVPadController::isUpdatedThisFrame() const {
    const QVFramework* fw = QVFramework::instance();
    return fw != nullptr && lastUpdateFrame_ == fw->updateCount;
}

int QVPadController::wheelSteps(bool* stepped) {
    int d = 0;
    if (QVInputManager::isKeyAssignDownKeyboardMouse(s_wheelUpKeyAssignTag, 1, "")) {
        d -= 1;
        *stepped = true;
    }
    if (QVInputManager::isKeyAssignDownKeyboardMouse(s_wheelDownKeyAssignTag, 1, "")) {
        d += 1;
        *stepped = true;
    }
    if (*stepped) {
        wheelMoved_ = 1;
        repeatTimer_ = 0;
        QVInputManager::setWheelUsed(true);
    }
    return d;
}

bool QVPadController::repeatStep(float dt, bool fresh, bool wheel) {
    if (fresh || wheel) {
        repeatTimer_ = wheel ? 0.0f : firstRepeatDelay_;
        repeatInterval_ = initialRepeatInterval_;
        return true;
    }
    repeatTimer_ -= dt;
    if (repeatTimer_ > 0.0f) return false;
    repeatTimer_ = repeatInterval_;
    repeatInterval_ = std::max(minimumRepeatInterval_, repeatInterval_ - intervalDecrement_);
    return true;
}

int QVPadController::animate(float dt) {
    flags_.reset(kWrappedVertical);
    flags_.reset(kWrappedHorizontal);
    if (!flags_.test(kActive)) return -1;
    if (const QVFramework* fw = QVFramework::instance()) lastUpdateFrame_ = fw->updateCount;
    wheelMoved_ = 0;

    if (!flags_.test(kHoldOff)) {
        if (pendingX_ == cursorX_) pendingX_ = -1;
        if (pendingY_ == cursorY_) pendingY_ = -1;
    }
    if (pendingX_ != -1 || pendingY_ != -1) {
        if (pendingX_ != -1) cursorX_ = pendingX_;
        if (pendingY_ != -1) cursorY_ = pendingY_;
        clampScroll();
        playSe(2);
        flags_.reset(kHoldOff);
        pendingX_ = pendingY_ = -1;
        return 2;
    }
    if (flags_.test(kHoldOff)) {
        const char* label = labels_[6].c_str();
        const uint32_t flags =
            QVInputManager::kFlagButton | (noLabel_[6] ? QVInputManager::kFlagNoLabel : 0u);
        if (QVInputManager::checkMenuButton(kInUp, 1, label, flags, -1) ||
            QVInputManager::checkMenuButton(kInDown, 1, label, flags, -1)) {
            flags_.reset(kHoldOff);
            repeatTimer_ = firstRepeatDelay_;
            repeatInterval_ = initialRepeatInterval_;
        }
        return -1;
    }
    if (flags_.test(kDecide) && (decideSeen_ || isInput(kInDecide, 1))) {
        decideSeen_ = 0;
        if (isSelectable(cursorX_, cursorY_)) {
            playSe(0);
            return 0;
        }
        const bool inside = cursorX_ >= 0 && cursorY_ >= 0 && cursorX_ < columns_ && cursorY_ < rows_;
        if (inside && flags_.test(kSound) && flags_.test(kBuzzer)) playSe(3);
        return -1;
    }
    if (flags_.test(kCancel) && isInput(kInCancel, 1)) {
        playSe(1);
        return 1;
    }

    const bool wheelAllowed = !flags_.test(kNoWheel1) && !flags_.test(kNoWheel2);
    if (flags_.test(kVertical)) {
        int32_t step = flags_.test(kPageVertical) && isInput(kInX, 0) ? visibleRows_ : 1;
        int dir = 0;
        bool wheel = false;
        int tested[2] = {-1, -1};
        if (!flags_.test(kNoUpDown)) {
            if (wheelAllowed && !flags_.test(kWheelRouted)) dir += wheelSteps(&wheel);
            if (isInput(kInUp, 0)) dir -= 1;
            if (isInput(kInDown, 0)) dir += 1;
            tested[0] = kInUp;
            tested[1] = kInDown;
        }
        int routed[2] = {-1, -1};
        if (flags_.test(kLeftRightVertical) || flags_.test(kLeftRightVerticalReversed)) {
            const bool reversed = !flags_.test(kLeftRightVertical);
            routed[0] = reversed ? kInRight : kInLeft;
            routed[1] = reversed ? kInLeft : kInRight;
            labels_[3] = labels_[2];
            noLabel_[3] = noLabel_[2];
        } else if (flags_.test(kLeftRightPage)) {
            routed[0] = kInLeft;
            routed[1] = kInRight;
            if (dir == 0) step = visibleRows_;
        }
        int h = 0;
        if (routed[0] >= 0) {
            if (isInput(routed[0], 0)) h -= 1;
            if (isInput(routed[1], 0)) h += 1;
        }
        if (flags_.test(kWheelRouted) && wheelAllowed) h += wheelSteps(&wheel);
        if (dir == 0) {
            dir = flags_.test(kReverseRouted) ? -h : h;
            tested[0] = routed[0];
            tested[1] = routed[1];
        }
        if (dir != 0) {
            const bool fresh =
                (tested[0] >= 0 && isInput(tested[0], 1)) || (tested[1] >= 0 && isInput(tested[1], 1));
            if (!repeatStep(dt, fresh, wheel)) return -1;
            const bool wrap = fresh && !wheel && flags_.test(kWrapVertical);
            if (flags_.test(kReverseVertical)) dir = -dir;
            if (moveSelect(0, sign(dir), wrap, step)) {
                if (wheel) setMouseWaitMove(true);
                playSe(2);
                return 2;
            }
            return -1;
        }
    }

    if (!flags_.test(kHorizontal)) return -1;
    const int32_t step = flags_.test(kPageHorizontal) && isInput(kInX, 0) ? visibleRows_ : 1;
    if (flags_.test(kShoulderOnly) && flags_.test(kTriggerOnly))
        vexa::ReportAssertion("QVPadController", __LINE__, "brisal::QVPadController::animate");
    int h = 0;
    int tested[2] = {-1, -1};
    if (flags_.test(kShoulderOnly) || flags_.test(kShoulderToo) || flags_.test(kTriggerOnly)) {
        const bool triggers =
            flags_.test(kTriggerOnly) && !flags_.test(kShoulderOnly) && !flags_.test(kShoulderToo);
        const int a = triggers ? kInLT : kInLB;
        const int b = triggers ? kInRT : kInRB;
        if (isInput(a, 0)) h -= 1;
        if (isInput(b, 0)) h += 1;
        if (h != 0) tested[0] = a, tested[1] = b;
    }
    if (!flags_.test(kShoulderOnly) && !flags_.test(kTriggerOnly)) {
        int a = kInLeft, b = kInRight;
        if (flags_.test(kLeftRightVertical) || flags_.test(kLeftRightVerticalReversed) ||
            flags_.test(kLeftRightPage)) {
            a = flags_.test(kNoUpDown) ? kInUp : -1;
            b = flags_.test(kNoUpDown) ? kInDown : -1;
        }
        if (h == 0 && a >= 0) {
            if (isInput(a, 0)) h -= 1;
            if (isInput(b, 0)) h += 1;
            tested[0] = a, tested[1] = b;
        }
    }
    if (h == 0) return -1;
    const bool fresh = (tested[0] >= 0 && isInput(tested[0], 1)) || (tested[1] >= 0 && isInput(tested[1], 1));
    if (!repeatStep(dt, fresh, false)) return -1;
    if (moveSelect(sign(h), 0, fresh && flags_.test(kWrapHorizontal), step)) {
        playSe(2);
        return 2;
    }
    return -1;
}

bool QVPadController::moveSelect(int32_t dx, int32_t dy, bool wrap, int32_t steps) {
    const int32_t startX = cursorX_, startY = cursorY_;
    for (int32_t i = 0; i < steps; ++i) {
        nextSelect(dx, dy, i == 0 ? wrap : false);
        if (flags_.test(kWrappedVertical)) break;
    }
    const bool moved = cursorX_ != startX || cursorY_ != startY;
    if (moved && flags_.test(kPageVertical) &&
        QVInputManager::checkButton(
            0, 0, "page",
            QVInputManager::kFlagButton | QVInputManager::kFlagLeftStick | QVInputManager::kFlagNoLabel, -1))
        scrollTop_ += dy * steps;
    clampScroll();
    return moved;
}

bool QVPadController::nextSelect(int32_t dx, int32_t dy, bool wrap) {
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1) {
        vexa::ReportAssertion("input\\QVPadControllerNextSelect", __LINE__,
                              "brisal::QVPadController::nextSelect");
        return false;
    }
    if (cells_.empty() || columns_ <= 0 || rows_ <= 0) return false;
    const int32_t cx = cursorX_, cy = cursorY_;
    bool vwrap = wrap, hwrap = wrap, clamp = wrap;
    if (!flags_.test(kWrapVerticalFreshOnly) && dy != 0 && flags_.test(kWrapVertical)) clamp = vwrap = true;
    if (!flags_.test(kWrapHorizontalFreshOnly) && dx != 0 && flags_.test(kWrapHorizontal))
        clamp = hwrap = true;
    auto enabled = [this](int32_t x, int32_t y) {
        return (cells_[size_t(y * columns_ + x)] & kCellEnabled) != 0;
    };
    int32_t sx = cx, sy = cy;

    if (flags_.test(kNearestCell) && (dx != 0 || dy != 0)) {
        int64_t best = -1;
        int32_t bx = -1, by = -1;
        const int dirSign = dx != 0 ? dx : dy;
        for (int32_t x = 0; x < columns_; ++x) {
            for (int32_t y = 0; y < rows_; ++y) {
                if (!enabled(x, y) || (x == cx && y == cy)) continue;
                if ((dx != 0 && x == cx) || (dy != 0 && y == cy)) continue;
                int64_t score;
                if (dx != 0) {
                    int64_t t = int64_t(x - cx - dx) * dx;
                    if (t < 0) {
                        if (!hwrap) continue;
                        t += columns_;
                    }
                    score = std::abs(y - cy) + int64_t(visibleRows_) * t;
                } else {
                    int64_t t = int64_t(y - cy - dy) * dy;
                    if (t < 0) {
                        if (!vwrap) continue;
                        t += rows_;
                    }
                    score = std::abs(x - cx) + int64_t(rowWeight_) * t;
                }
                if (best < 0 || score < best || (score == best && dirSign > 0)) {
                    best = score;
                    bx = x;
                    by = y;
                }
            }
        }
        if (best >= 0) {
            sx = bx;
            sy = by;
            dx = dy = 0;
        }
    }

    if (flags_.test(kRowMajorWalk) && dx != 0) {
        int32_t x = cx, y = cy;
        for (int32_t n = 0; n < columns_ * rows_; ++n) {
            x += dx;
            if (x < 0) x = columns_ - 1, y -= 1;
            if (x >= columns_) x = 0, y += 1;
            if (y < 0 || y >= rows_) {
                if (!vwrap) return false;
                y = y < 0 ? rows_ - 1 : 0;
            }
            if (enabled(x, y)) {
                cursorX_ = x, cursorY_ = y;
                return cursorX_ != cx || cursorY_ != cy;
            }
        }
        return false;
    }
    if (flags_.test(kColumnMajorWalk) && dy != 0) {
        int32_t x = cx, y = cy;
        for (int32_t n = 0; n < columns_ * rows_; ++n) {
            y += dy;
            if (y < 0) y = rows_ - 1, x -= 1;
            if (y >= rows_) y = 0, x += 1;
            if (x < 0 || x >= columns_) {
                if (!hwrap) return false;
                x = x < 0 ? columns_ - 1 : 0;
            }
            if (enabled(x, y)) {
                cursorX_ = x, cursorY_ = y;
                return cursorX_ != cx || cursorY_ != cy;
            }
        }
        return false;
    }

    if (!hasEnabledCell()) return false;
    const int32_t iterations = (dx != 0 ? columns_ : 1) * (dy != 0 ? rows_ : 1);
    int32_t x = sx, y = sy;
    for (int32_t i = 0; i < iterations; ++i) {
        x += dx;
        y += dy;
        if (clamp) {
            if (x < 0 || x >= columns_) {
                x = hwrap ? (x < 0 ? columns_ - 1 : 0) : (x < 0 ? 0 : columns_ - 1);
                flags_.set(kWrappedHorizontal);
            }
            if (y < 0 || y >= rows_) {
                y = vwrap ? (y < 0 ? rows_ - 1 : 0) : (y < 0 ? 0 : rows_ - 1);
                flags_.set(kWrappedVertical);
            }
        } else if (x < 0 || x >= columns_ || y < 0 || y >= rows_) {
            return false;
        }
        if (enabled(x, y)) break;
        // Scans the row (or column) reached for the enabled cell nearest
        // to the cursor's column (row).
        if ((dy != 0 && flags_.test(kNearestInRow)) || (dx != 0 && flags_.test(kNearestInColumn))) {
            const bool row = dy != 0 && flags_.test(kNearestInRow);
            const int32_t count = row ? columns_ : rows_;
            const int32_t step = row && flags_.test(kRowScanLeft) ? -1 : 1;
            int64_t best = -1;
            int32_t found = -1;
            int32_t at = row ? x : y;
            for (int32_t n = 0; n < count; ++n, at = (at + step + count) % count) {
                if (!(row ? enabled(at, y) : enabled(x, at))) continue;
                const int64_t d = int64_t(at - (row ? cx : cy)) * (at - (row ? cx : cy));
                if (best < 0 || d < best) best = d, found = at;
            }
            if (found >= 0) {
                (row ? x : y) = found;
                break;
            }
        }
    }
    cursorX_ = x;
    cursorY_ = y;
    return cursorX_ != cx || cursorY_ != cy;
}

void QVPadController::validateCursor() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) cursorX_ = cursorY_ = 0;
        clampScroll();
        if (!cells_.empty() && isEnabled(cursorX_, cursorY_)) return;
        nextSelect(0, 1, false);
        nextSelect(1, 0, false);
        clampScroll();
        if (!cells_.empty() && isEnabled(cursorX_, cursorY_)) return;
    }
}

}  // namespace brisal
