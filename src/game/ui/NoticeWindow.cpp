#include "game/ui/NoticeWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "framework/input/QVInputManager.h"
#include "game/data/TextData.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

bool noticeWindowReadPad(float* x, float* y, const char* label, float deadZone) {
    return brisal::QVInputManager::getRightStick(x, y, label, deadZone, false);
}

NoticeWindow::StickReader g_noticeWindowStick = noticeWindowReadPad;

}  // namespace

void NoticeWindow::setStickReader(StickReader reader) {
    g_noticeWindowStick = reader ? reader : noticeWindowReadPad;
}

NoticeWindow::NoticeWindow() : layout_(std::make_unique<UIDataBase>()) {}

NoticeWindow::~NoticeWindow() = default;

void NoticeWindow::SetWindowInfo(std::int32_t type, const char* text, std::uint32_t headlineId) {
    ready_ = 0;
    if (type != 0 && type != 1) {
        vexa::ReportAssertion("Src\\NoticeWindow", 117, "NoticeWindow::SetWindowInfo");
        return;
    }
    top_ = nullptr;
    headline_ = body_ = nullptr;
    scroll_ = nullptr;
    scrollBase_ = knob_ = nullptr;
    anim_ = nullptr;
    layout_->initialize(true);
    layout_->load(kLayouts[type]);
    UINode* root = layout_->getRoot();
    top_ = root ? root->findNode("top") : nullptr;
    if (!top_) return;
    body_ = UI_findText(top_, "text");
    headline_ = UI_findText(top_, "headline");
    UIImage* box = UI_findImage(top_, "image");
    if (!body_ || !box) return;
    body_->setText(text ? text : "");
    if (headline_) headline_->setStringId(headlineId);

    const float b = body_->getPosition().y;
    const float s = (type == 1 && headline_) ? headline_->getPosition().y : b;
    const float y0 = box->getPosition().y;
    const float H = box->getProperty().height;
    visibleHeight_ = y0 + H - (s - y0) - b;
    if (visibleHeight_ < 0.0f) vexa::ReportAssertion("Src\\NoticeWindow", 158, "NoticeWindow::SetWindowInfo");

    bodyHeight_ = body_->getJText() ? body_->getJText()->getHeight() : 0.0f;
    scrollable_ = bodyHeight_ > visibleHeight_ ? 1 : 0;
    if (scrollable_) {
        scrollOffset_ = 0.0f;
        scrollRange_ = bodyHeight_ - visibleHeight_;
        const UIVec4& p = body_->getPosition();
        bodyBase_[0] = p.x, bodyBase_[1] = p.y, bodyBase_[2] = p.z, bodyBase_[3] = p.w;
    } else {
        scrollOffset_ = 0.0f;
        scrollRange_ = 0.0f;
        box->setHeight(H - (visibleHeight_ - bodyHeight_));
    }

    UIVec4 topPos = top_->getPosition();
    topPos.x = (1280.0f - box->getProperty().width) / 2.0f;
    topPos.y = (720.0f - box->getProperty().height) / 2.0f;
    top_->setPosition(topPos);

    scroll_ = top_->findNode("scroll");
    if (scroll_) {
        scroll_->setVisible(scrollable_ != 0);
        scrollBase_ = UI_findImage(scroll_, "_base");
        knob_ = UI_findImage(scroll_, "_slider");
    }
    knobTravel_ = 0.0f;
    if (scrollable_ && scrollBase_ && knob_) {
        const float Hb = scrollBase_->getProperty().height;
        float borders = 0.0f;
        if (const UIStyleImageInterface* style = knob_->getProperty().style) {
            if (const float* m = style->getEdgeMargin(0)) borders = std::trunc(m[1] + m[3]);
        }
        const float knobHeight = std::max(Hb * visibleHeight_ / bodyHeight_, borders);
        knob_->setHeight(knobHeight);
        knobTravel_ = Hb - knobHeight;
        const UIVec4& k = knob_->getPosition();
        knobBase_[0] = k.x, knobBase_[1] = k.y, knobBase_[2] = k.z, knobBase_[3] = k.w;
    }

    anim_ = UI_findAnimCtrl(top_, "anim_notice_window_fifo");
    top_->setVisible(false);
    ready_ = 1;
}

void NoticeWindow::playAnim(bool forwards) {
    if (!anim_) return;
    anim_->setReverse(!forwards);
    if (!anim_->isPlaying()) anim_->rewind();
    anim_->play(true);
}

void NoticeWindow::open() {
    if (!ready_ || open_) return;
    playAnim(true);
    open_ = 1;
    top_->setVisible(true);
}

void NoticeWindow::close() {
    if (!ready_ || !open_) return;
    playAnim(false);
    open_ = 0;
}

bool NoticeWindow::setOpen(bool on) {
    if (!ready_ || (open_ != 0) == on) return false;
    playAnim(on);
    open_ = on ? 1 : 0;
    return true;
}

bool NoticeWindow::isPlaying() const { return anim_ && anim_->isPlaying(); }

void NoticeWindow::update(float dt) {
    if (!ready_ || !scrollable_ || !open_ || !body_) return;
    float x = 0.0f, y = 0.0f;
    g_noticeWindowStick(&x, &y, TextData::getStr(kScrollHelpLabel), kStickDeadZone);
    const float before = scrollOffset_;
    scrollOffset_ = std::clamp(scrollOffset_ + dt * kScrollSpeed * y, -scrollRange_, 0.0f);
    if (scrollOffset_ != before)
        body_->setPosition(UIVec4{bodyBase_[0], bodyBase_[1] + scrollOffset_, bodyBase_[2], bodyBase_[3]});
    if (knob_ && scrollRange_ > 0.0f)
        knob_->setPosition(UIVec4{knobBase_[0], knobBase_[1] - (scrollOffset_ / scrollRange_) * knobTravel_,
                                  knobBase_[2], knobBase_[3]});
}

void NoticeWindow::render() { layout_->render(false, false); }
