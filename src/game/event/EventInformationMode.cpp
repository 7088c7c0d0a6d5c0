#include "game/event/EventInformationMode.h"

#include <cstdio>

#include "framework/input/QVInputManager.h"
#include "game/event/Event.h"
#include "game/event/EventManager.h"
#include "game/event/EventNames.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {
constexpr int kEventInfoToggleButton = 4;
constexpr UIColor kEventInfoTextColor{0xFF, 0x80, 0xF0, 0xFF};
}  // namespace

EventInformationMode::EventInformationMode(GameModeManager* manager) : GameModeBase(manager, kModeType) {
    if (!UIDataBaseMgr::getInstance()) return;
    layout_ = std::make_unique<UIDataBase>();
    layout_->initialize(true);
}

EventInformationMode::~EventInformationMode() {
    if (layout_ && textNode_) layout_->deleteNode(textNode_);
    if (layout_) layout_->unload();
}

bool EventInformationMode::handleInputs(float) {
    if (brisal::QVInputManager::isButton(kEventInfoToggleButton, 1, nullptr, false, true, false, -1))
        visible_ = !visible_;
    return false;
}

bool EventInformationMode::update(float dt) {
    EventManager* events = getEventManager();
    Event* running = events ? events->getFrontEvent() : nullptr;
    if (!running) return false;
    setEventInfo(running->getEventNo(), uint32_t(running->getListNo()));
    if (layout_) layout_->animate(dt);
    return false;
}

bool EventInformationMode::render() {
    if (visible_ && layout_) layout_->render(false, false);
    return false;
}

void EventInformationMode::setEventInfo(int32_t eventNo, uint32_t condNo) {
    if (eventNo == eventNo_ || eventNo == -1) {
        eventNo_ = eventNo;
        return;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%d", int(condNo));
    if (layout_ && textNode_) layout_->deleteNode(textNode_);
    textNode_ = nullptr;
    const int32_t shown = eventNo > kLastEvent ? kLastEvent : eventNo;
    const char* name = EventNames::getEventTag(shown);
    text_ = std::string(name ? name : "") + " CondNo:" + number;
    if (layout_ && layout_->getRoot()) {
        textNode_ = UI_createText(layout_->getRoot(), "parent", true);
        if (textNode_) {
            textNode_->setColor(kEventInfoTextColor);
            textNode_->setPosition(UIVec4{20.0f, 50.0f, 0, 0});
            textNode_->setText(text_.c_str());
        }
    }
    eventNo_ = shown;
}
