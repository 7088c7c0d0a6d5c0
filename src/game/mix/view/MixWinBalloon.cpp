#include "game/mix/view/MixWinBalloon.h"

#include "game/data/InputStrID.h"

namespace Mix {

void WinBalloon::showMessage(std::uint32_t textId) {
    showPages({textId}, kKindMessage);
    arrow_ = true;
}

void WinBalloon::showPages(const std::vector<std::uint32_t>& textIds, std::int32_t kind) {
    kind_ = kind;
    pages_ = textIds;
    page_ = 0;
    textId_ = pages_.empty() ? 0 : pages_[0];
    open_ = true;
    visible_ = true;
    ++shows_;
}

void WinBalloon::handleInputs(float) {}

void WinBalloon::update(float) {
    if (!open_ || !InputStrID::isButton(17, 1, 0, 1)) return;
    if (page_ + 1 < pages_.size())
        textId_ = pages_[++page_];
    else
        close();
}

void WinBalloon::close() {
    open_ = false;
    visible_ = false;
}

}  // namespace Mix
