#include "game/event/EventNameLabel.h"

#include <string>

#include "engine/core/TextConversion.h"
#include "game/event/EventNames.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

EventNameLabel::EventNameLabel() : layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(true);
    if (UINode* root = layout_->getRoot()) text_ = UI_createText(root, kTextNode, true);
    if (text_) {
        text_->setPosition(UIVec4{800.0f, 100.0f, 0.0f, 0.0f});
        static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
        text_->setColor(kWhite);
        text_->setFontSize(kFontSize);
        text_->setVisible(true);
        text_->setText(kNoData);
    }
    showEvent(0);
}

EventNameLabel::~EventNameLabel() = default;

void EventNameLabel::showEvent(std::int32_t eventNo) {
    if (!text_) return;
    text_->setVisible(true);
    text_->setFontSize(kFontSize);
    // The event table holds the numbers 0..2078 in order; a number in it
    // has a title (an untagged event an empty one).
    if (eventNo < 0 || eventNo >= EventNames::kEventCount) {
        text_->setText(kNoData);
        return;
    }
    const char* title = EventNames::getTitle(eventNo);
    text_->setText(sjisToUtf8(title ? title : "").c_str());
}

void EventNameLabel::update(float dt) { layout_->animate(dt); }

void EventNameLabel::render() { layout_->render(false, false); }
