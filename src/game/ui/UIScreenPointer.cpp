#include "game/ui/UIScreenPointer.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "framework/core/QVFramework.h"
#include "game/data/GameDiag.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIFeed.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIUtil.h"

namespace {

std::minstd_rand& random() {
    static std::minstd_rand engine(0x5eed);
    return engine;
}

float randomIn(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random()); }

float pointerDistance(const UIVec4& a, const UIVec4& b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool shownInHierarchy(const UINode* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace

// --- trail ----------------------------------------------------------------

AttachedTrackEffectObject::AttachedTrackEffectObject() : nextEmit_(randomIn(0.5f, 2.0f)) {}

void AttachedTrackEffectObject::onMove(UIScreenPointer*, const UIVec4& now, const UIVec4&) {
    if (!UIScreenPointer::isOnScreen(now)) return;
    if (trail_.empty()) ++emits_;
    // The emit test reads only the oldest and newest points; drop the oldest
    // of the points between them.
    if (trail_.size() >= kMaxTrailPoints) trail_.erase(trail_.begin() + 1);
    trail_.push_back(now);
}

void AttachedTrackEffectObject::update(UIScreenPointer*, float) {
    if (trail_.empty() || pointerDistance(trail_.front(), trail_.back()) <= nextEmit_) return;
    ++emits_;
    const UIVec4 newest = trail_.back();
    trail_.assign(1, newest);
    nextEmit_ = (randomIn(0.0f, 1.5f) + 0.5f) * 10.0f;
}

void AttachedTrackEffectObject::onVisibilityChanged(UIScreenPointer*, bool, bool) { trail_.clear(); }

// --- pointer --------------------------------------------------------------

// The renderers name every feed node they draw; the last one drawn in a frame
// wins.
static void takeDrawnFeed(UIFeed* feed) {
    if (UIScreenPointer* pointer = UIScreenPointer::getInstance()) pointer->setTarget(feed);
}

UIScreenPointer::UIScreenPointer() { UI_setDrawnFeedListener(&takeDrawnFeed); }

UIScreenPointer::~UIScreenPointer() { UI_setDrawnFeedListener(nullptr); }

void UIScreenPointer::initialize() {
    db_ = std::make_unique<UIDataBase>();
    db_->load(kLayout);
    if (brisal::QVFramework::isEndRequested()) return;
    UINode* root = db_->getRoot();
    if (!root) {
        gamediag::assertion(__FILE__, __LINE__, "UIScreenPointer::initialize");
        return;
    }
    node_ = root->findNode("screen_pointer");
    animIn_ = UI_findAnimCtrl(root, "anim_in");
    db_->updateTransforms(true);
    current_ = pending_;
    currentPos_ = pendingPos_;
    if (node_) node_->setPosition(kDefaultPosition);
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (track_) std::erase(attached_, static_cast<UIScreenPointerAttachedObject*>(track_.get()));
    track_ = std::make_unique<AttachedTrackEffectObject>();
    attached_.insert(attached_.begin(), track_.get());
}

template <class F>
void UIScreenPointer::tell(F f) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::vector<UIScreenPointerAttachedObject*> objects = attached_;
    for (UIScreenPointerAttachedObject* o : objects) f(o);
}

void UIScreenPointer::setTarget(UINode* node) {
    if (!node || !node_ || !node_->isVisible()) return;
    if (!shownInHierarchy(node) || node->getWorldColor().a == 0) return;
    pending_ = node;
    const Matrix4& m = node->getWorldMatrix();
    pendingPos_ = UIVec4{m.m[3][0], m.m[3][1], 0.0f, 1.0f};
}

void UIScreenPointer::requestDraw() {
    drawRequested_ = 1;
    pending_ = nullptr;
    pendingPos_ = kDefaultPosition;
}

void UIScreenPointer::update(float dt) {
    if (!node_) return;
    db_->animate(dt);
    if (current_) {
        if (pending_ != current_) {
            timer_ += dt;
            if (timer_ > kChangeDelay) {
                current_ = pending_;
                currentPos_ = pendingPos_;
                timer_ = 0;
            }
        } else {
            currentPos_ = pendingPos_;
            timer_ = 0;
        }
    } else if (pending_) {
        current_ = pending_;
        currentPos_ = pendingPos_;
        timer_ = 0;
        node_->setPosition(kDefaultPosition);
    }
    db_->updateTransforms(true);
    const UIVec4 before = node_->getPosition();
    const UIVec4 target = current_ ? currentPos_ : kDefaultPosition;
    UIVec4 now = before;
    bool arrived;
    const float dx = target.x - before.x, dy = target.y - before.y;
    const float length = std::hypot(dx, dy);
    if (!current_ || length <= 5.0f) {
        now.x = target.x, now.y = target.y;
        arrived = true;
    } else if (isOnScreen(before)) {
        float step = std::max(5.0f, std::min(length, length * 10.0f * dt));
        if (!std::isfinite(step)) step = 0;
        now.x += dx / length * step;
        now.y += dy / length * step;
        arrived = false;
    } else {
        // Coming in from off screen: appear on the target with the in-animation.
        now.x = target.x, now.y = target.y;
        if (animIn_) {
            animIn_->rewind();
            animIn_->play(true);
        }
        arrived = false;
    }
    node_->setPosition(now);
    if (!arrived) {
        if (!moving_) tell([&](UIScreenPointerAttachedObject* o) { o->onMoveStart(this); });
        moving_ = 1;
    } else {
        if (moving_) tell([&](UIScreenPointerAttachedObject* o) { o->onArrive(this); });
        moving_ = 0;
    }
    if (pointerDistance(before, now) > 0) tell([&](UIScreenPointerAttachedObject* o) { o->onMove(this, now, before); });
    tell([&](UIScreenPointerAttachedObject* o) { o->update(this, dt); });
}

void UIScreenPointer::render() {
    if (!node_ || !drawRequested_) return;
    db_->render(false, false);
    drawRequested_ = 0;
    tell([&](UIScreenPointerAttachedObject* o) { o->render(this); });
}

void UIScreenPointer::setVisible(bool on) {
    if (!node_) return;
    const bool before = node_->isVisible();
    node_->setVisible(on);
    if (!on) {
        current_ = pending_;
        currentPos_ = pendingPos_;
        node_->setPosition(kDefaultPosition);
        timer_ = 0;
    }
    if (before != on) tell([&](UIScreenPointerAttachedObject* o) { o->onVisibilityChanged(this, on, before); });
}

bool UIScreenPointer::isVisible() const { return node_ && node_->isVisible(); }

UIVec4 UIScreenPointer::getPosition() const { return node_ ? node_->getPosition() : kDefaultPosition; }

void UIScreenPointer::addAttachedObject(UIScreenPointerAttachedObject* object) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (object && std::find(attached_.begin(), attached_.end(), object) == attached_.end())
        attached_.push_back(object);
}

void UIScreenPointer::removeAttachedObject(UIScreenPointerAttachedObject* object) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::erase(attached_, object);
}

void UIScreenPointer::clearAttachedObjects() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    attached_.clear();
}
