#include "game/save/SaveLoadSelect.h"

#include "game/data/PadConStrID.h"

// ---- SaveLoadSelectList

SaveLoadSelectList::SaveLoadSelectList() = default;
SaveLoadSelectList::~SaveLoadSelectList() = default;

void SaveLoadSelectList::initialize() {
    using L = SaveLoadSelectList;
    modes_ = std::make_unique<UtilMode<L>>(this);
    modes_->addMode(&L::enterShow, &L::updateStep, nullptr);  // 0 open
    modes_->addMode(nullptr, &L::updateStep, nullptr);        // 1
    modes_->addMode(nullptr, &L::updateWait, nullptr);        // 2 waiting for the decision
    modes_->addMode(&L::enterHide, &L::updateStep, nullptr);  // 3 close without decision
    modes_->addMode(nullptr, &L::updateFinish, nullptr);      // 4
    modes_->addMode(&L::enterHide, &L::updateStep, nullptr);  // 5 close after the decision
    modes_->addMode(nullptr, &L::updateFinish, nullptr);      // 6
    modes_->changeMode(0);
    decided_ = false;
    pad_ = std::make_unique<PadConStrID>();
    items_.clear();
    setupPad();
}

void SaveLoadSelectList::setupPad() {
    if (!pad_) return;
    pad_->setEnableStrID(2, 1, 0x400040);
    if (items_.empty()) return;
    pad_->setButtonPairSecondStrID(std::int32_t(items_.size()), 0x40003e);
    pad_->setCursor(0, std::int32_t(cursor_));
    pad_->setVisibleRows(5);
    pad_->setEnableStrID(18, 1, PadConStrID::kNoStrID);
    pad_->setEnableStrID(1, 1, 0x40003f);
}

void SaveLoadSelectList::update(float dt) {
    if (shown_ && !shownOnce_) shownOnce_ = true;
    if (modes_) modes_->update(dt);
}

std::int32_t SaveLoadSelectList::decide(float dt) {
    if (decided_) return 0;
    if (!pad_) return -1;
    result_ = pad_->animate(dt);
    if (pad_->getCursorY() >= 0) cursor_ = std::uint32_t(pad_->getCursorY());
    if (result_ == 1) {
        decided_ = true;
        modes_->changeMode(5);
    }
    return result_;
}

std::uint32_t SaveLoadSelectList::selected() const {
    if (items_.empty()) return kNone;
    return cursor_ < items_.size() ? items_[cursor_] : kNone;
}

void SaveLoadSelectList::setItems(const std::vector<std::uint32_t>& items) {
    items_ = items;
    setupPad();
}

void SaveLoadSelectList::enterShow() { shown_ = true; }
void SaveLoadSelectList::enterHide() { shown_ = false; }

std::int32_t SaveLoadSelectList::updateStep(float) {
    modes_->changeMode(std::uint32_t(modes_->getCurrentMode() + 1));
    return 0;
}

std::int32_t SaveLoadSelectList::updateWait(float) { return 0; }

std::int32_t SaveLoadSelectList::updateFinish(float) {
    finished_ = true;
    return 0;
}

// ---- SaveLoadSelectWin

SaveLoadSelectWin::SaveLoadSelectWin() = default;
SaveLoadSelectWin::~SaveLoadSelectWin() = default;

void SaveLoadSelectWin::initialize() {
    using W = SaveLoadSelectWin;
    modes_ = std::make_unique<UtilMode<W>>(this);
    modes_->addMode(&W::enterOpen, &W::updateStep, nullptr);   // 0 opening
    modes_->addMode(nullptr, &W::updateStep, nullptr);         // 1
    modes_->addMode(nullptr, &W::updateWait, nullptr);         // 2 open
    modes_->addMode(&W::enterClose, &W::updateStep, nullptr);  // 3 closing
    modes_->addMode(nullptr, &W::updateFinish, nullptr);       // 4
    modes_->changeMode(0);
}

void SaveLoadSelectWin::open() {
    if (open_) return;
    open_ = true;
    if (modes_ && modes_->getCurrentMode() != 0) modes_->changeMode(0);
}

void SaveLoadSelectWin::close() {
    if (modes_) modes_->changeMode(3);
}

void SaveLoadSelectWin::update(float dt) {
    if (modes_) modes_->update(dt);
}

void SaveLoadSelectWin::enterOpen() {
    open_ = true;
    if (modes_->getCurrentMode() != 0) modes_->changeMode(0);
}

std::int32_t SaveLoadSelectWin::updateStep(float) {
    modes_->changeMode(std::uint32_t(modes_->getCurrentMode() + 1));
    return 0;
}

std::int32_t SaveLoadSelectWin::updateWait(float) { return 0; }

void SaveLoadSelectWin::enterClose() { open_ = false; }

std::int32_t SaveLoadSelectWin::updateFinish(float) {
    finished_ = true;
    return 0;
}
