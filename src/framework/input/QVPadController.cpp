#include "framework/input/QVPadController.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace brisal {

namespace {

// Flags every controller starts with: active, both wraps on a fresh press
// only, and all menu sounds.
constexpr int kDefaultFlags[] = {0, 18, 19, 20, 21, 32, 33, 34, 35};
constexpr int kFlagVertical = 10;
constexpr int kFlagHorizontal = 11;
constexpr int kFlagSnapPage = 30;

uint32_t g_defaultSeHashes[QVPadController::kSeKindCount] = {};
bool g_padMouseWaitMove = false;

}  // namespace

int32_t QVPadController::s_wheelUpKeyAssignTag = 17;    // "KEY_ASSIGN_BASIC_LIST_SCROLL_UP"
int32_t QVPadController::s_wheelDownKeyAssignTag = 18;  // "KEY_ASSIGN_BASIC_LIST_SCROLL_DOWN"

void QVPadController::setMouseWaitMove(bool on) { g_padMouseWaitMove = on; }

bool QVPadController::isMouseWaitMove() { return g_padMouseWaitMove; }

QVPadController::QVPadController() { reset(); }

QVPadController::QVPadController(int32_t columns, int32_t rows, const char* label) : QVPadController() {
    setup(columns, rows, label, false);
}

QVPadController::QVPadController(int32_t rows, const char* label) : QVPadController(1, rows, label) {}

QVPadController::~QVPadController() = default;

uint32_t QVPadController::getSeHash(int kind) const {
    if (kind < 0 || kind >= kSeKindCount) return 0;
    return seHashes_[kind] ? seHashes_[kind] : g_defaultSeHashes[kind];
}

void QVPadController::reset() {
    flags_.reset();
    for (int f : kDefaultFlags) flags_.set(size_t(f));
    visibleRows_ = 1;
    pageWidth_ = 1;
    scrollTop_ = 0;
    scrollMinimum_ = 0;
    rowWeight_ = 1;
    repeatTimer_ = 0;
    firstRepeatDelay_ = 0.5f;
    repeatInterval_ = 0.12f;
    initialRepeatInterval_ = 0.12f;
    minimumRepeatInterval_ = 0.12f;
    intervalDecrement_ = 0;
    leftStick_ = 1;
    for (int i = 0; i < kLabelSlotCount; ++i) {
        labels_[i].clear();
        noLabel_[i] = 1;
    }
    rtKeyAssignTag_ = -1;
    ltKeyAssignTag_ = -1;
}

void QVPadController::setup(int32_t columns, int32_t rows, const char* label, bool keepLabels) {
    columns_ = std::max(columns, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(size_t(columns_) * size_t(rows_), kCellEnabled | kCellSelectable);
    if (rows_ > 1)
        setFlag(kFlagVertical, true, label, keepLabels);
    else
        flags_.reset(kFlagVertical);
    if (columns_ > 1)
        setFlag(kFlagHorizontal, true, label, keepLabels);
    else
        flags_.reset(kFlagHorizontal);
    clampScroll();
}

void QVPadController::reinitialize() {
    setup(columns_, rows_, "", true);
    clampScroll();
    flags_.set(0);
}

int QVPadController::getLabelSlot(int flag) {
    switch (flag) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 10:
            return 2;
        case 11:
        case 12:
        case 14:
            return 3;
        case 17:
            return 4;
        case 15:
        case 16:
            return 5;
        case 31:
            return 6;
        default:
            return -1;
    }
}

bool QVPadController::flagInRange(int flag) const {
    if (flag >= 0 && flag < kFlagCount) return true;
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::setFlag",
                               "flag %d out of range\n", flag);
    return false;
}

void QVPadController::setFlag(int flag, bool on, const char* label, bool keepLabel) {
    if (!flagInRange(flag)) return;
    if (on && flag != 0) {
        const int slot = getLabelSlot(flag);
        if (slot >= 0) {
            // The label may be this controller's own text: copy before storing.
            if (!keepLabel) labels_[slot] = std::string(label ? label : "");
            noLabel_[slot] = 0;
        }
    }
    flags_.set(size_t(flag), on);
}

bool QVPadController::isFlag(int flag) const {
    return flag >= 0 && flag < kFlagCount && flags_.test(size_t(flag));
}

void QVPadController::setFlagLabel(int flag, const char* label, bool keepLabel) {
    const int slot = getLabelSlot(flag);
    if (slot < 0 || keepLabel) return;
    labels_[slot] = std::string(label ? label : "");
    noLabel_[slot] = 0;
}

const char* QVPadController::getFlagLabel(int flag) const {
    const int slot = getLabelSlot(flag);
    return slot >= 0 ? labels_[slot].c_str() : "";
}

bool QVPadController::isNoLabel(int slot) const {
    return slot < 0 || slot >= kLabelSlotCount || noLabel_[slot];
}

int32_t QVPadController::getMapIdx(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::getMapIdx", "maperr\n");
        return -1;
    }
    return y * columns_ + x;
}

bool QVPadController::cellBits(int32_t x, int32_t y, uint32_t bits) const {
    if (cells_.empty()) return false;
    const int32_t idx = getMapIdx(x, y);
    return idx >= 0 && (cells_[size_t(idx)] & bits) == bits;
}

bool QVPadController::isSelectable(int32_t x, int32_t y) const { return cellBits(x, y, kCellSelectable); }

bool QVPadController::isEnabled(int32_t x, int32_t y) const { return cellBits(x, y, kCellEnabled); }

void QVPadController::setSelectable(int32_t x, int32_t y, bool on) {
    const int32_t idx = getMapIdx(x, y);
    if (idx < 0) return;
    if (on)
        cells_[size_t(idx)] |= kCellSelectable;
    else
        cells_[size_t(idx)] &= ~kCellSelectable;
}

void QVPadController::enableCell(int32_t x, int32_t y) {
    const int32_t idx = getMapIdx(x, y);
    if (idx >= 0) cells_[size_t(idx)] |= kCellEnabled | kCellSelectable;
}

void QVPadController::disableCell(int32_t x, int32_t y) {
    const int32_t idx = getMapIdx(x, y);
    if (idx < 0) return;
    cells_[size_t(idx)] &= ~(kCellEnabled | kCellSelectable);
    if (x != cursorX_ || y != cursorY_) return;
    // The cursor leaves the cell for the next enabled one in reading order.
    const int32_t count = columns_ * rows_;
    int32_t at = idx;
    for (int32_t step = 0; step < count; ++step) {
        at = (at + 1) % count;
        if (cells_[size_t(at)] & kCellEnabled) {
            cursorX_ = at % columns_;
            cursorY_ = at / columns_;
            break;
        }
    }
    clampScroll();
}

bool QVPadController::hasEnabledCell() const {
    return std::any_of(cells_.begin(), cells_.end(), [](uint32_t c) { return (c & kCellEnabled) != 0; });
}

void QVPadController::clampScroll() {
    cursorX_ = std::clamp(cursorX_, 0, std::max(columns_ - 1, 0));
    cursorY_ = std::clamp(cursorY_, 0, std::max(rows_ - 1, 0));
    if (flags_.test(kFlagSnapPage)) {
        scrollTop_ = (cursorY_ == 0 || visibleRows_ <= 0) ? 0 : (cursorY_ / visibleRows_) * visibleRows_;
        return;
    }
    auto limit = [this] {
        scrollTop_ = std::min(scrollTop_, rows_ - visibleRows_);
        scrollTop_ = std::max(scrollTop_, scrollMinimum_);
    };
    limit();
    if (cursorY_ < scrollTop_) scrollTop_ = cursorY_;
    if (cursorY_ >= scrollTop_ + visibleRows_) scrollTop_ = cursorY_ - visibleRows_ + 1;
    limit();
}

void QVPadController::setSeHashTable(int kind, uint32_t hash) {
    if (kind < 0 || kind >= kSeKindCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::setSeHashTable",
                                   "ex_se_tag_err\n");
        return;
    }
    seHashes_[kind] = hash;
}

uint32_t QVPadController::getSeHashTable(int kind) const {
    if (kind < 0 || kind >= kSeKindCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::getSeHashTable",
                                   "ex_se_tag_err\n");
        return 0;
    }
    return seHashes_[kind];
}

void QVPadController::setDefaultSeHashTable(int kind, uint32_t hash) {
    if (kind < 0 || kind >= kSeKindCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::setDefaultSeHashTable",
                                   "ex_se_tag_err\n");
        return;
    }
    g_defaultSeHashes[kind] = hash;
}

uint32_t QVPadController::getDefaultSeHashTable(int kind) {
    if (kind < 0 || kind >= kSeKindCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::QVPadController::getDefaultSeHashTable",
                                   "ex_se_tag_err\n");
        return 0;
    }
    return g_defaultSeHashes[kind];
}

}  // namespace brisal
