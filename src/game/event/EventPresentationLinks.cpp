#include "game/event/EventPresentationLinks.h"

#include <memory>

#include "game/event/B3BalloonManager.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonFrame.h"
#include "game/event/Buc.h"
#include "framework/input/QVInputManager.h"
#include "game/data/InputStrID.h"
#include "game/event/Event.h"
#include "game/event/EventMessageLogManager.h"
#include "game/field/state/FMStateCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/UIAnimCtrl.h"

namespace {

// The bust-up frame of the talk-scene balloon mode: the portrait
// subsystem's cinema frame, shown with its animation already at its end.
class PresentationBucFrame : public B3BucFrame {
public:
    PresentationBucFrame() {
        frame_.setVisible(true);
        if (UIAnimCtrl* enter = frame_.getEnterAnim()) {
            enter->play(true);
            enter->skipToEnd();
        }
    }
    bool isEventMacro(const EventCommand& c) override { return frame_.isEventMacro(c); }
    bool eventMacroExecNow(const EventCommand& c, bool& done) override { return frame_.eventMacroExecNow(c, done); }
    bool eventMacroExecSet(const EventCommand& c) override { return frame_.eventMacroExecSet(c); }
    bool eventMacroExecWait(float dt, const EventCommand& c) override { return frame_.eventMacroExecWait(dt, c); }
    void update(float dt) override { frame_.update(dt); }
    void render() override { frame_.render(); }

private:
    BucFrameGp frame_;
};

std::unique_ptr<B3BucFrame> presentationMakeBucFrame() { return std::make_unique<PresentationBucFrame>(); }

bool presentationCinemaShown() {
    const BucFrameGp* frame = BucFrameGp::getCurrent();
    return frame && frame->isCinemaFrameShown();
}

bool presentationCinemaAnimations() {
    const BucFrameGp* frame = BucFrameGp::getCurrent();
    return frame && frame->hasAnimation("top") && frame->hasAnimation("bottom");
}

bool presentationLogRecording() {
    const EventMessageLogManager* log = EventMessageLogManager::getInstance();
    return log && log->isRecording();
}

void presentationLogAdd(std::int32_t voice, std::int32_t nameId, std::int32_t charaId, const char* text) {
    if (EventMessageLogManager* log = EventMessageLogManager::getInstance()) log->add(voice, nameId, charaId, text);
}

void presentationLogSetRecording(bool on) {
    if (EventMessageLogManager* log = EventMessageLogManager::getInstance()) log->setRecording(on);
}

std::int32_t presentationLogCount() {
    const EventMessageLogManager* log = EventMessageLogManager::getInstance();
    return log ? std::int32_t(log->getEntries().size()) : 0;
}

// The balloon's advance keys: decide (4) and cancel (5) just pressed,
// with the prompt label the balloon gives them.
bool presentationMenuKey(std::int32_t key) {
    return brisal::QVInputManager::isMenuButton(key, 1, "hidden", false, false, -1);
}

// The talk-scene mode's keys: auto mode (button 0) and the message log
// (button 14), each with its guide label.
constexpr std::uint32_t kPresentationAutoLabel = 0x400044;
constexpr std::uint32_t kPresentationLogLabel = 0x400031;

bool presentationButton(std::int32_t button) {
    const std::uint32_t label = button == 14 ? kPresentationLogLabel : kPresentationAutoLabel;
    return InputStrID::isButton(button, 1, label, 0);
}

std::int32_t presentationFieldState() {
    const FMStateCore* state = FMEntityAccess::getStateCore();
    return state ? state->getCurrentStateType() : -1;
}

void presentationSetGuide(bool on) {
    if (ButtonHelp* help = ButtonHelp::getInstance()) help->setVisible(on);
}

bool presentationGuideVisible() {
    ButtonHelp* help = ButtonHelp::getInstance();
    return help && help->isVisible();
}

// The event's input waits: decide just pressed, with the wait's guide text
// once it has one.
bool presentationEventDecide(std::int32_t helpText) {
    if (helpText < 0) return brisal::QVInputManager::isMenuButton(4, 1, nullptr, false, true, -1);
    return InputStrID::isDirection(4, 1, std::uint32_t(helpText), 0, -1);
}

const BalloonFrame::BucFrameLink kPresentationFrameLink{&presentationCinemaShown, &presentationCinemaAnimations};

Balloon::Services makePresentationServices() {
    Balloon::Services s;
    s.isMenuKeyPressed = &presentationMenuKey;
    s.fieldStateType = &presentationFieldState;
    s.setButtonGuideVisible = &presentationSetGuide;
    s.isButtonGuideVisible = &presentationGuideVisible;
    s.isButtonPressed = &presentationButton;
    s.isLogRecording = &presentationLogRecording;
    s.addLogEntry = &presentationLogAdd;
    s.setLogRecording = &presentationLogSetRecording;
    s.getLogEntryCount = &presentationLogCount;
    return s;
}

const Balloon::Services kPresentationServices = makePresentationServices();

}  // namespace

namespace EventPresentationLinks {

void install() {
    BalloonFrame::setBucFrameLink(&kPresentationFrameLink);
    B3BalloonManager::setBucFrameFactory(&presentationMakeBucFrame);
    Balloon::setServices(&kPresentationServices);
    Event::setDecideHook(&presentationEventDecide);
}

void uninstall() {
    BalloonFrame::setBucFrameLink(nullptr);
    B3BalloonManager::setBucFrameFactory(nullptr);
    Balloon::setServices(nullptr);
    Event::setDecideHook(nullptr);
}

}  // namespace EventPresentationLinks
