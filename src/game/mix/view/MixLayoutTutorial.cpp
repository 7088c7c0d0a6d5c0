#include "game/mix/view/MixLayoutTutorial.h"

#include <cstdio>

#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"

namespace Mix {

namespace {

UIAnimCtrl* mixTutorialAnim(UINode* root, const char* name) {
    UINode* n = root ? root->findNode(name) : nullptr;
    return n ? n->asAnimCtrl() : nullptr;
}

void mixTutorialPlay(UIAnimCtrl* anim) {
    if (!anim) return;
    anim->setReverse(false);
    anim->rewind();
    anim->play(true);
}

}  // namespace

// ---- TutorialWindow

TutorialWindow::TutorialWindow(UINode* root) : root_(root) {
    in_ = mixTutorialAnim(root_, "anim_in");
    out_ = mixTutorialAnim(root_, "anim_out");
    if (root_) root_->setVisible(false);
}

void TutorialWindow::Open() {
    open_ = true;
    if (root_) root_->setVisible(true);
    mixTutorialPlay(in_);
}

void TutorialWindow::Close() {
    if (!open_) return;
    open_ = false;
    mixTutorialPlay(out_);
    if (!out_ && root_) root_->setVisible(false);
}

void TutorialWindow::SetVisible(bool on) {
    if (root_) root_->setVisible(on);
}

bool TutorialWindow::IsVisible() const { return root_ && root_->isVisible(); }

bool TutorialWindow::IsBusy() const { return (in_ && in_->isPlaying()) || (out_ && out_->isPlaying()); }

// ---- WinTutorialCursor

void WinTutorialCursor::SetPos(float x, float y) {
    if (!root_) return;
    UIVec4 p = root_->getPosition();
    p.x = x;
    p.y = y;
    root_->setPosition(p);
}

UIVec4 WinTutorialCursor::GetPos() const { return root_ ? root_->getPosition() : UIVec4{}; }

// ---- WinTutorialFocus

WinTutorialFocus::WinTutorialFocus(UINode* root) : TutorialWindow(root) {
    for (std::int32_t n = 0; n < kLectureCount && root_; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "area_%02d", int(n));
        areas_[n] = root_->findNode(name);
    }
}

bool WinTutorialFocus::HasArea(std::int32_t n, bool acceptAny) const {
    if (n >= 0 && n < kLectureCount && areas_[n]) return true;
    if (!acceptAny) return false;
    for (UINode* area : areas_)
        if (area) return true;
    return false;
}

void WinTutorialFocus::HideAllAreas() {
    for (UINode* area : areas_)
        if (area) area->setVisible(false);
}

void WinTutorialFocus::ShowArea(std::int32_t n) {
    if (n >= 0 && n < kLectureCount && areas_[n]) areas_[n]->setVisible(true);
}

bool WinTutorialFocus::IsAreaShown(std::int32_t n) const {
    return n >= 0 && n < kLectureCount && areas_[n] && areas_[n]->isVisible();
}

// ---- LayoutTutorial

LayoutTutorial::LayoutTutorial() : layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    UINode* root = layout_->getRoot();
    if (root) root->setVisible(true);
    cursor_ = std::make_unique<WinTutorialCursor>(root ? root->findNode("cursor") : nullptr);
    focus_ = std::make_unique<WinTutorialFocus>(root ? root->findNode("focus") : nullptr);
}

LayoutTutorial::~LayoutTutorial() {
    cursor_.reset();
    focus_.reset();
}

void LayoutTutorial::Update(float dt) {
    layout_->animate(dt);
    // A closed window disappears once its close animation has run.
    for (TutorialWindow* w : {static_cast<TutorialWindow*>(cursor_.get()), static_cast<TutorialWindow*>(focus_.get())})
        if (!w->IsOpen() && !w->IsBusy() && w->IsVisible()) w->SetVisible(false);
}

void LayoutTutorial::Render() { layout_->render(false, false); }

bool LayoutTutorial::IsBusy() const { return cursor_->IsBusy() || focus_->IsBusy(); }

}  // namespace Mix
