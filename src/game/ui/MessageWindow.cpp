#include "game/ui/MessageWindow.h"

#include "engine/core/Assert.h"
#include "game/event/BalloonFrame.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

MessageWindow::MessageWindow() : frame_(std::make_unique<BalloonFrame>()) { Initialize(); }

MessageWindow::~MessageWindow() = default;

void MessageWindow::Initialize() {
    BalloonFrameParam param;
    param.kind = kFrameKind;
    param.direction = -1;
    param.placement = 3;
    param.spare0 = 0xFFFFFFFFu;
    param.nameId = -1;
    param.spare1 = 0xFFFFFFFFu;
    frame_->setParam(param);
    UINode* root = frame_->getRoot();
    if (root) root->setVisible(false);
    alignArea_ = root ? UI_findImage(root, "align_range") : nullptr;
    if (!alignArea_) vexa::ReportAssertion("Src\\MessageWindow", 52, "MessageWindow::Initialize");
    align_ = 0;
    open_ = 0;
    realign_ = 0;
    if (UIText* text = frame_->getMsgText()) text->clearText();
}

void MessageWindow::setText(std::uint32_t stringId) {
    if (UIText* text = frame_->getMsgText()) text->setStringId(stringId);
    realign_ = 1;
}

void MessageWindow::setAlign(std::uint32_t flags) {
    if (flags == align_) return;
    align_ = flags;
    realign_ = 1;
}

void MessageWindow::open() {
    if (open_) return;
    open_ = 1;
    realign_ = 1;
    if (UINode* root = frame_->getRoot()) root->setVisible(true);
    frame_->playEnter(1.0f);
}

void MessageWindow::close() {
    if (!open_) return;
    open_ = 0;
    frame_->playLeave();
}

bool MessageWindow::isPlaying() { return frame_->isAnimating(); }

// Without the area there is nothing to align against: the text stays where
// the layout put it.
void MessageWindow::alignText() {
    if (!realign_) return;
    realign_ = 0;
    UIText* text = frame_->getMsgText();
    if (!alignArea_ || !text || !text->getJText()) return;
    JText* laid = text->getJText();
    const float W = alignArea_->getProperty().width;
    const float H = alignArea_->getProperty().height;
    const float w = laid->getWidth();
    const float h = laid->getHeight();
    const float x = (align_ & kAlignCenterH) ? (W - w) / 2.0f : ((align_ & kAlignRight) ? W - w : 0.0f);
    const float y = (align_ & kAlignCenterV) ? (H - h) / 2.0f : ((align_ & kAlignBottom) ? H - h : 0.0f);
    UIVec4 p = text->getPosition();
    p.x = x;
    p.y = y;
    text->setPosition(p);
}

void MessageWindow::update(float dt) {
    if (!open_ && !isPlaying()) return;
    alignText();
    frame_->animate(dt);
}

void MessageWindow::render() { frame_->render(false, false); }
