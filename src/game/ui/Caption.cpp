#include "game/ui/Caption.h"

#include "game/data/GameDiag.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

void captionSetVisible(UINode* node, bool on) {
    if (node) node->setVisible(on);
}

// Rewinds (when asked) and plays a controller in the given direction; a
// skip puts it at the end of that direction.
void captionPlay(UIAnimCtrl* ctrl, bool reverse, bool rewind, bool skipToEnd) {
    if (!ctrl) return;
    ctrl->setReverse(reverse);
    if (rewind) ctrl->rewind();
    ctrl->play(false);
    if (skipToEnd) ctrl->skipToEnd();
}

// Puts a controller at the end of its forward play at once.
void captionAtEnd(UIAnimCtrl* ctrl) {
    if (!ctrl) return;
    ctrl->setReverse(false);
    ctrl->rewind();
    ctrl->play(false);
    ctrl->skipToEnd();
    ctrl->animate(0.0f);
}

}  // namespace

Caption::Caption(UINode* root) : root_(root) {
    clearPending();
    load();
    reset();
}

Caption::~Caption() = default;

void Caption::load() {
    if (!root_) {
        layout_ = std::make_unique<UIDataBase>();
        layout_->load(kLayoutFile);
        root_ = layout_->getRoot();
    }
    if (!root_) {
        UI_warning(__FILE__, __LINE__, "Caption::load", "Caption::load: no root node\n");
        return;
    }
    slideIn_ = UI_findAnimCtrl(root_, "__caption_slide_in");
    fadeIn_ = UI_findAnimCtrl(root_, "__caption_fade_in");
    change_ = UI_findAnimCtrl(root_, "__caption_change");
    main_.image = UI_findImage(root_, "__caption_main/__caption_image");
    main_.text = UI_findText(root_, "__caption_main/__caption_text");
    sub_.image = UI_findImage(root_, "__caption_sub/__caption_image");
    sub_.text = UI_findText(root_, "__caption_sub/__caption_text");
    if (change_ && change_->isReverse()) {
        front_ = &sub_;
        back_ = &main_;
    } else {
        front_ = &main_;
        back_ = &sub_;
    }
}

void Caption::clearPending() {
    pendingImage_ = -1;
    pendingStringId_ = -1;
    pendingText_.clear();
    pendingReverse_ = 0;
}

void Caption::hideSlot(Slot& slot) {
    captionSetVisible(slot.image, false);
    captionSetVisible(slot.text, false);
}

void Caption::copyFrontToBack() {
    Slot& f = *front_;
    Slot& b = *back_;
    if (f.image && b.image) {
        b.image->setVisible(f.image->isVisible());
        b.image->setImageNo(f.image->getProperty().imageNo, false);
    }
    if (f.text && b.text) {
        b.text->setVisible(f.text->isVisible());
        b.text->setText(f.text->getJText()->getText().c_str());
    }
}

void Caption::reset() {
    if (root_) root_->setVisible(true);
    close(true, true);
    hideSlot(main_);
    hideSlot(sub_);
    clearPending();
    if (front_ == &sub_) {
        front_ = &main_;
        back_ = &sub_;
    } else {
        copyFrontToBack();
    }
    hideSlot(*front_);
    captionPlay(change_, false, true, true);
}

void Caption::skipChange() {
    if (change_) change_->skipToEnd();
}

void Caption::setStringIdImmediate(std::int32_t stringId) {
    skipChange();
    captionSetVisible(front_->image, false);
    if (UIText* text = front_->text) {
        text->setVisible(true);
        if (stringId == -1)
            text->clearText();
        else
            text->setStringId(static_cast<std::uint32_t>(stringId));
    }
}

void Caption::setTextImmediate(const char* text) {
    skipChange();
    captionSetVisible(front_->image, false);
    if (UIText* node = front_->text) {
        node->setVisible(true);
        node->setText(text);
    }
}

void Caption::showImageImmediate(std::int32_t imageNo) {
    skipChange();
    captionSetVisible(front_->text, false);
    if (UIImage* image = front_->image) {
        image->setVisible(true);
        image->setImageNo(imageNo, false);
    }
}

void Caption::SetCaption(std::int32_t imageNo) {
    gamediag::print("[[deprecated]] Caption::SetCaption\n");
    showImageImmediate(imageNo);
}

void Caption::ChangeCaption(std::int32_t imageNo, bool reverse) {
    gamediag::print("[[deprecated]] Caption::ChangeCaption\n");
    clearPending();
    pendingImage_ = imageNo;
    pendingReverse_ = reverse ? 1 : 0;
}

void Caption::changeStringId(std::int32_t stringId, bool reverse) {
    clearPending();
    pendingStringId_ = stringId;
    pendingReverse_ = reverse ? 1 : 0;
}

void Caption::changeText(const char* text, bool reverse) {
    clearPending();
    pendingText_ = text ? text : "";
    pendingImage_ = -1;
    pendingReverse_ = reverse ? 1 : 0;
}

void Caption::applyChange(std::int32_t imageNo, std::int32_t stringId, const std::string& text, bool reverse,
                          bool skip) {
    if ((front_ == &sub_) != reverse) {
        front_ = reverse ? &sub_ : &main_;
        back_ = reverse ? &main_ : &sub_;
    } else {
        copyFrontToBack();
    }
    if (imageNo == 0)
        showImageImmediate(0);
    else if (stringId != -1)
        setStringIdImmediate(stringId);
    else if (!text.empty())
        setTextImmediate(text.c_str());
    else
        hideSlot(*front_);
    captionPlay(change_, reverse, true, skip);
}

void Caption::update(float dt) {
    const bool pending = pendingImage_ != -1 || pendingStringId_ != -1 || !pendingText_.empty();
    if (pending && !(change_ && change_->isPlaying())) {
        const std::int32_t image = pendingImage_, id = pendingStringId_;
        const std::string text = pendingText_;
        const bool reverse = pendingReverse_ != 0;
        applyChange(image, id, text, reverse, false);
        clearPending();
    }
    if (layout_) layout_->animate(dt);
}

void Caption::render() {
    if (layout_) layout_->render(false, false);
}

void Caption::openWith(UIAnimCtrl* atOnce, UIAnimCtrl* played, bool opening, bool skipToEnd, bool force) {
    if (!force && (isOpen_ != 0) == opening) return;
    isOpen_ = opening ? 1 : 0;
    captionAtEnd(atOnce);
    if (!played) return;
    const bool rewind = force || !played->isPlaying();
    captionPlay(played, !opening, rewind, skipToEnd);
}

void Caption::open(bool skipToEnd, bool force) { openWith(fadeIn_, slideIn_, true, skipToEnd, force); }
void Caption::close(bool skipToEnd, bool force) { openWith(fadeIn_, slideIn_, false, skipToEnd, force); }
void Caption::openFade(bool skipToEnd, bool force) { openWith(slideIn_, fadeIn_, true, skipToEnd, force); }
void Caption::closeFade(bool skipToEnd, bool force) { openWith(slideIn_, fadeIn_, false, skipToEnd, force); }

Vector4 Caption::getPosition() const {
    if (!root_) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const UIVec4& p = root_->getPosition();
    return Vector4{p.x, p.y, p.z, p.w};
}

bool Caption::isVisibleInTree() const {
    for (const UINode* n = root_; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return root_ != nullptr;
}

CaptionGp::CaptionGp(UINode* root) : Caption(root) {
    reset();
    skipChange();
    setTextImmediate("");
    captionSetVisible(getFront().text, false);
}

CaptionWheel::CaptionWheel(std::int32_t stringId, UINode* root) : CaptionGp(root) {
    reset();
    setStringIdImmediate(stringId);
}
