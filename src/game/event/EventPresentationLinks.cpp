#include "game/event/EventPresentationLinks.h"

#include <memory>

#include "game/event/B3BalloonManager.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonFrame.h"
#include "game/event/Buc.h"
#include "game/event/EventMessageLogManager.h"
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

const BalloonFrame::BucFrameLink kPresentationFrameLink{&presentationCinemaShown, &presentationCinemaAnimations};

Balloon::Services makePresentationServices() {
    Balloon::Services s;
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
}

void uninstall() {
    BalloonFrame::setBucFrameLink(nullptr);
    B3BalloonManager::setBucFrameFactory(nullptr);
    Balloon::setServices(nullptr);
}

}  // namespace EventPresentationLinks
