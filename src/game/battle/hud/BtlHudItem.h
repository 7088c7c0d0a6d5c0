// The battle HUD's item menu part as the command manager sees it: the core
// item list of the controlled character (one item or an item rush), the
// order numbers on the item icons, the execute entry, the core drive entry
// with its mark and its chosen display, the slots greyed out by cost and the
// charge display. Each frame the part answers 0 (decided), 1 (cancelled),
// 2 (cursor moved) or -1 (nothing). The battle HUD derives its drawn part
// from this and reads the pad there; the neutral base keeps the state and
// answers what it was told through decide, decideExecute, cancel and
// moveCursor (tests use these).
#pragma once

#include <cstdint>

class BtlChara;

class BtlHudItem {
public:
    static constexpr std::int32_t kIconCount = 6;
    static constexpr std::int32_t kSlotCount = 4;

    virtual ~BtlHudItem() = default;

    // The list of a character: a single item (rush false) or an item rush.
    virtual void setup(BtlChara* chara, bool rush) {
        chara_ = chara;
        rush_ = rush;
        cursorOnDecision_ = false;
        pending_ = -1;
    }
    virtual void setTarget(BtlChara* target) { target_ = target; }
    virtual void open() { visible_ = true; }
    virtual void close() { visible_ = false; }
    // One frame of the part.
    virtual std::int32_t update() {
        const std::int32_t answer = pending_;
        pending_ = -1;
        return answer;
    }

    std::int32_t getSelectSlot() const { return cursorSlot_; }
    bool isSelectCoreItem() const { return !cursorOnDecision_; }
    bool isSelectDecision() const { return cursorOnDecision_; }

    // ---- the order numbers of the chosen core items
    virtual void clearCoreItemOrder() {
        for (std::int32_t& n : order_) n = 0;
    }
    // Shows (or hides) a number on the icon of a core item slot; slots above
    // 3 are ignored.
    virtual void setCoreItemOrder(bool show, std::int32_t slot, std::int32_t number) {
        if (slot < 0 || slot >= kSlotCount) return;
        order_[slot] = show ? number : 0;
    }
    // 0 when the icon shows no number.
    std::int32_t getCoreItemOrder(std::int32_t icon) const {
        return icon >= 0 && icon < kIconCount ? order_[icon] : 0;
    }

    // ---- the execute entry
    // Disabling it while the cursor is on it puts the cursor back on the list.
    virtual void setEnableDecision(bool enable) {
        decisionEnabled_ = enable;
        if (!enable) cursorOnDecision_ = false;
    }
    bool isEnableDecision() const { return decisionEnabled_; }
    virtual void moveCursorDecision() {
        cursorOnDecision_ = true;
        ++decisionMoves_;
    }
    std::int32_t getDecisionMoves() const { return decisionMoves_; }

    // ---- the core drive entry
    bool isEnableCoreDrive() const { return coreDriveEnabled_; }
    virtual void setEnableCoreDrive(bool enable) { coreDriveEnabled_ = enable; }
    virtual void setCoreDriveMark(bool on) { coreDriveMark_ = on; }
    virtual void setCoreDriveChosen(bool on) { coreDriveChosen_ = on; }
    // The displays that follow whether the core drive is available.
    virtual void setCoreDriveDisp(bool available) { coreDriveDisp_ = available; }
    bool isCoreDriveMark() const { return coreDriveMark_; }
    bool isCoreDriveChosen() const { return coreDriveChosen_; }
    bool isCoreDriveDisp() const { return coreDriveDisp_; }

    // ---- costs: slots whose item costs more than the points are greyed out
    virtual void updateSlotEnable(std::int32_t points);
    bool isSlotEnabled(std::int32_t slot) const {
        return slot >= 0 && slot < kSlotCount && slotEnabled_[slot];
    }
    virtual void setChargeDisp(bool on, std::int32_t points) {
        chargeShown_ = on;
        chargePoints_ = points;
    }
    std::int32_t getChargePoints() const { return chargeShown_ ? chargePoints_ : -1; }

    bool isVisible() const { return visible_; }
    bool isRush() const { return rush_; }
    BtlChara* getChara() const { return chara_; }
    BtlChara* getTarget() const { return target_; }

    // ---- what the player did this frame (the drawn part reads the pad)
    void decide(std::int32_t slot) {
        cursorSlot_ = slot;
        cursorOnDecision_ = false;
        pending_ = 0;
    }
    void decideExecute() {
        cursorOnDecision_ = true;
        pending_ = 0;
    }
    void cancel() { pending_ = 1; }
    void moveCursor(std::int32_t slot) {
        cursorSlot_ = slot;
        cursorOnDecision_ = false;
        pending_ = 2;
    }

private:
    BtlChara* chara_ = nullptr;
    BtlChara* target_ = nullptr;
    bool rush_ = false;
    bool visible_ = false;
    std::int32_t pending_ = -1;
    std::int32_t cursorSlot_ = 0;
    bool cursorOnDecision_ = false;
    std::int32_t decisionMoves_ = 0;
    std::int32_t order_[kIconCount] = {};
    bool decisionEnabled_ = false;
    bool coreDriveEnabled_ = false;
    bool coreDriveMark_ = false;
    bool coreDriveChosen_ = false;
    bool coreDriveDisp_ = false;
    bool slotEnabled_[kSlotCount] = {};
    bool chargeShown_ = false;
    std::int32_t chargePoints_ = 0;
};
