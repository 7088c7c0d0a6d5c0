#include "game/event/DispTutorialGameMode.h"

#include <utility>

#include "framework/input/QVInputManager.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UINode.h"

namespace {

constexpr uint32_t kWipeShow = 0x7500004Au;
constexpr uint32_t kWipeHide = 0x7500004Bu;
constexpr uint32_t kTutorialShow = 0x7500004Cu;
constexpr float kTutorialCrossFadeTime = 1.0f;
// Position that makes a picture layer use the picture's own default place.
constexpr float kTutorialDefaultPosition = 100.0f;

DispTutorialGameMode::LayerFactory g_tutorialLayerFactory = nullptr;

float dispModeHundredths(const EventCommand& c, std::size_t n) { return float(std::int32_t(c[n])) / 100.0f; }

}  // namespace

// ---- wipe ----

IGameMode* DispAnimationGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new DispAnimationGameMode(manager);
}

DispAnimationGameMode::DispAnimationGameMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType) {
    loadLayout();
}

DispAnimationGameMode::~DispAnimationGameMode() = default;

void DispAnimationGameMode::loadLayout() {
    current_ = nullptr;
    if (!layout_) {
        if (!UIDataBaseMgr::getInstance()) return;
        layout_ = std::make_unique<UIDataBase>();
    }
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    current_ = layout_->findAnimCtrl("in1");
}

bool DispAnimationGameMode::isEventMacro(const EventCommand& c) {
    return !c.empty() && (c[0] == kWipeShow || c[0] == kWipeHide);
}

bool DispAnimationGameMode::eventMacroExecSet(const EventCommand& c) {
    if (c[0] == kWipeHide) {
        if (layout_ && layout_->getRoot()) layout_->getRoot()->setVisible(false);
        return true;
    }
    if (c[0] != kWipeShow) return true;
    const std::int32_t direction = c.size() > 1 ? std::int32_t(c[1]) : 0;
    if (direction >= 2) return true;
    loadLayout();
    if (layout_ && layout_->getRoot()) layout_->getRoot()->setVisible(true);
    const float speed = c.size() > 2 ? dispModeHundredths(c, 2) : 0.0f;
    float pos[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        if (c.size() > std::size_t(3 + i)) pos[i] = dispModeHundredths(c, std::size_t(3 + i));
    if (c.size() > 6) start_ = dispModeHundredths(c, 6);
    if (c.size() > 7) stop_ = dispModeHundredths(c, 7);
    const float lead = c.size() > 8 ? dispModeHundredths(c, 8) : 0.0f;
    if (start_ > stop_) std::swap(start_, stop_);
    if (layout_) current_ = layout_->findAnimCtrl(direction == 1 ? "out1" : "in1");
    start_ -= lead;
    if (layout_ && layout_->getRoot()) layout_->getRoot()->setPosition(UIVec4{pos[0], pos[1], pos[2], 0});
    if (current_) {
        current_->setSpeed(speed);
        current_->play(true);
        current_->setTime(start_);
    }
    return true;
}

bool DispAnimationGameMode::update(float dt) {
    if (layout_ && current_ && current_->getTime() < stop_) layout_->animate(dt);
    return true;
}

bool DispAnimationGameMode::render() {
    if (layout_) layout_->render(false, false);
    return true;
}

// ---- tutorial picture ----

void DispTutorialGameMode::setLayerFactory(LayerFactory factory) { g_tutorialLayerFactory = factory; }

IGameMode* DispTutorialGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new DispTutorialGameMode(manager);
}

DispTutorialGameMode::DispTutorialGameMode(GameModeManager* manager)
    : EventExecGameModeBase(manager, kModeType) {
    if (!UIDataBaseMgr::getInstance()) return;
    frame_ = std::make_unique<UIDataBase>();
    frame_->initialize(false);
    frame_->load(kFramePath);
    if (frame_->getRoot()) frame_->getRoot()->setVisible(false);
}

DispTutorialGameMode::~DispTutorialGameMode() = default;

std::unique_ptr<EventPictureLayer> DispTutorialGameMode::makeLayer(std::int32_t picture,
                                                                   bool forceReload) const {
    return g_tutorialLayerFactory ? g_tutorialLayerFactory(kLayerKind, picture, forceReload) : nullptr;
}

bool DispTutorialGameMode::isFrameShown() const {
    return frame_ && frame_->getRoot() && frame_->getRoot()->isVisible();
}

bool DispTutorialGameMode::isEventMacro(const EventCommand& c) { return !c.empty() && c[0] == kTutorialShow; }

void DispTutorialGameMode::crossFade(Layer front, std::int32_t picture, float time) {
    auto& f = layers_[front];
    auto& b = layers_[front + 1];
    if (!f) f = makeLayer(2, true);
    if (b) {
        f = makeLayer(b->getPicture(), true);
        b->setPicture(picture, b->getPicture() != picture);
    } else {
        b = makeLayer(picture, true);
    }
    if (f) f->fadeOut(time);
    if (b) b->fadeIn(time);
}

void DispTutorialGameMode::showPair(Layer front, std::int32_t picture, bool fade) {
    if (fade) {
        crossFade(front, picture, kTutorialCrossFadeTime);
        return;
    }
    layers_[front] = makeLayer(picture, true);
    layers_[front + 1].reset();
}

bool DispTutorialGameMode::eventMacroExecSet(const EventCommand& c) {
    if (c[0] != kTutorialShow) return true;
    const auto has = [&](std::size_t n) { return c.size() > n; };
    const bool show = has(1) && c[1] != 0;
    const std::int32_t picture = has(3) ? std::int32_t(c[3]) : -1;
    float pos[3] = {0, 0, 0};
    if (c.size() >= 7)
        for (int i = 0; i < 3; ++i) pos[i] = dispModeHundredths(c, std::size_t(4 + i));
    // Without a scale operand the picture keeps the layer's own scale, 1.0.
    const float scaleX = c.size() >= 8 ? dispModeHundredths(c, 7) : 1.0f;
    const float scaleY = c.size() >= 9 ? dispModeHundredths(c, 8) : scaleX;
    const bool defaultPosition = has(9) && c[9] != 0;
    const bool fade = has(10) && c[10] != 0;

    if (frame_ && frame_->getRoot()) frame_->getRoot()->setVisible(show);
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    if (!show) {
        for (auto& layer : layers_) layer.reset();
        return true;
    }
    if ((picture >= 50 && picture <= 59) || (picture >= 61 && picture <= 74))
        brisal::QVInputManager::setKeyAssignMode(1);
    else if (picture == 124)
        brisal::QVInputManager::setKeyAssignMode(0);
    else if (picture == 177)
        brisal::QVInputManager::setKeyAssignMode(2);

    showPair(kFullFront, picture, fade);
    for (Layer l : {kFullFront, kFullBack})
        if (layers_[l]) {
            layers_[l]->setPosition(0, 0, 0, 0);
            layers_[l]->setScale(1.0f, 1.0f);
        }
    showPair(kFramedFront, picture, fade);
    for (Layer l : {kFramedFront, kFramedBack}) {
        if (!layers_[l]) continue;
        if (defaultPosition) {
            layers_[l]->setPosition(kTutorialDefaultPosition, kTutorialDefaultPosition,
                                    kTutorialDefaultPosition, 0);
        } else {
            layers_[l]->setPosition(pos[0], pos[1], pos[2], 0);
            layers_[l]->setScale(scaleX_, scaleY_);
        }
    }
    return true;
}

void DispTutorialGameMode::clearPictures() {
    for (auto& layer : layers_)
        if (layer) layer->setPicture(1, false);
    if (frame_ && frame_->getRoot()) frame_->getRoot()->setVisible(false);
}

bool DispTutorialGameMode::update(float dt) {
    for (auto& layer : layers_)
        if (layer) layer->update(dt);
    if (frame_) frame_->animate(dt);
    return true;
}

bool DispTutorialGameMode::render() {
    for (Layer l : {kFullFront, kFullBack})
        if (layers_[l]) layers_[l]->render();
    if (frame_) frame_->render(false, false);
    for (Layer l : {kFramedFront, kFramedBack})
        if (layers_[l]) layers_[l]->render();
    return true;
}
