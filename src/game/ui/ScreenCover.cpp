#include "game/ui/ScreenCover.h"

#include "game/data/GameDiag.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIUtil.h"

ScreenCoverBase::ScreenCoverBase() : database_(std::make_unique<UIDataBase>()) {}

ScreenCoverBase::~ScreenCoverBase() {
    top_ = nullptr;
    animCtrl_ = nullptr;
    ScreenCoverBase::OnTerminate();
}

void ScreenCoverBase::Terminate() {
    top_ = nullptr;
    animCtrl_ = nullptr;
    OnTerminate();
}

void ScreenCoverBase::Initialize(UINode* outsideTop) {
    Terminate();
    if (!root_ && database_) {
        database_->initialize(true);
        if (database_->load(GetLayoutPath())) {
            root_ = database_->getRoot();
            if (!root_)
                gamediag::assertion("Src\\UI\\ScreenCover", __LINE__, "ScreenCoverBase::Initialize");
            else
                root_->setVisible(false);
        }
    }
    if (outsideTop) {
        if (root_) root_->setVisible(false);
        top_ = outsideTop;
    } else if (root_) {
        root_->setVisible(true);
        top_ = root_->findNode("__cover_top");
    }
    if (top_) animCtrl_ = UI_findAnimCtrl(top_, "__cover_anim_cover");
    OnInitialize();
}

void ScreenCoverBase::Update(float dt) {
    if (database_) database_->animate(dt);
}

void ScreenCoverBase::Render() {
    if (database_) database_->render(false, false);
}

bool ScreenCoverBase::IsVisible() { return top_ && top_->isVisible(); }

void ScreenCoverBase::SetVisible(bool on) {
    if (top_) top_->setVisible(on);
}

void ScreenCoverBase::PlayIn(bool skipToEnd, bool force) {
    UIAnimCtrl* c = animCtrl_;
    if (!c) return;
    if (!force && !c->isReverse() && (c->isPlaying() || c->getPassCount() > 0)) return;
    const bool wasPlaying = c->isPlaying();
    c->setReverse(false);
    if (!wasPlaying) c->rewind();
    c->play(true);
    if (skipToEnd) c->setTime(c->getEndTime());
}

void ScreenCoverBase::PlayOut(bool skipToEnd, bool force) {
    UIAnimCtrl* c = animCtrl_;
    if (!c) return;
    if (!force && (c->isReverse() || (!c->isPlaying() && c->getPassCount() == 0))) return;
    const bool wasPlaying = c->isPlaying();
    c->setReverse(true);
    if (!wasPlaying) c->rewind();
    c->play(true);
    if (skipToEnd) c->setTime(c->getDelay());
}

bool ScreenCoverBase::IsPlayingIn() { return animCtrl_ && !animCtrl_->isReverse() && animCtrl_->isPlaying(); }
bool ScreenCoverBase::IsPlayedIn() { return animCtrl_ && !animCtrl_->isReverse() && animCtrl_->getPassCount() > 0; }
bool ScreenCoverBase::IsPlayingOut() { return !animCtrl_ || (animCtrl_->isReverse() && animCtrl_->isPlaying()); }
bool ScreenCoverBase::IsPlayedOut() { return !animCtrl_ || (animCtrl_->isReverse() && animCtrl_->getPassCount() > 0); }

bool ScreenCoverBase::IsShown() const {
    if (!animCtrl_ || animCtrl_->isReverse()) return false;
    return animCtrl_->isPlaying() || animCtrl_->getPassCount() > 0;
}

void ScreenBlurCover::OnInitialize() {
    UINode* top = GetTop();
    if (!top) return;
    blurNode_ = top->findNode("__cover_blur");
    coverImage_ = UI_findImage(top, "__cover_image");
}

void ScreenBlurCover::OnTerminate() {
    blurNode_ = nullptr;
    coverImage_ = nullptr;
}

namespace {
void screenCoverDeprecated(const char* function, int line) {
    gamediag::print("SUPER WARNING -> \n");
    gamediag::print("%s(%d): in %s()\n", __FILE__, line, function);
    gamediag::print("[[deprecated]]\n");
}
}  // namespace

UINode* ScreenBlurCover::GetBlurNode() {
    screenCoverDeprecated("ScreenBlurCover::GetBlurNode", __LINE__);
    return blurNode_;
}

UIImage* ScreenBlurCover::GetCoverImage() {
    screenCoverDeprecated("ScreenBlurCover::GetCoverImage", __LINE__);
    return coverImage_;
}
