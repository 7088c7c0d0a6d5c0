#include "game/event/B3BalloonManager.h"

#include "game/event/B3Balloon.h"
#include "game/event/B3ScenarioMotion.h"
#include "game/event/LipSyncManager.h"

namespace {

B3BalloonManager::BucFrameFactory g_b3BucFrameFactory = nullptr;

}  // namespace

void B3BalloonManager::setBucFrameFactory(BucFrameFactory factory) { g_b3BucFrameFactory = factory; }

B3BalloonManager::B3BalloonManager(EventManager* owner, BalloonTalkState* talk)
    : controller_(std::make_unique<B3ScenarioMotion>(owner)),
      modes_(std::make_unique<UtilMode<B3BalloonManager>>(this)),
      balloon_(std::make_unique<B3Balloon>(owner, controller_.get(), talk)) {
    modes_->keepInput = true;
    modes_->addMode(nullptr, &B3BalloonManager::modeAnimate, nullptr);
    modes_->addMode(nullptr, &B3BalloonManager::modeInput, nullptr);
    modes_->addMode(nullptr, &B3BalloonManager::modeNext, nullptr);
    modes_->changeMode(0);
    if (g_b3BucFrameFactory) buc_ = g_b3BucFrameFactory();
}

B3BalloonManager::~B3BalloonManager() = default;

void B3BalloonManager::restart() { modes_->changeMode(0); }

std::int32_t B3BalloonManager::modeAnimate(float dt) {
    balloon_->animate(dt);
    modes_->changeMode(1);
    return 0;
}

std::int32_t B3BalloonManager::modeInput(float dt) {
    if (balloonInput_) balloon_->handleInputs(dt);
    if (balloon_->isNextRequested())
        modes_->changeMode(2);
    else if (balloon_->takeRangeStarted())
        modes_->changeMode(0);
    else
        balloon_->animate(dt);
    return 0;
}

std::int32_t B3BalloonManager::modeNext(float dt) {
    balloon_->animate(dt);
    modes_->changeMode(1);
    return 0;
}

void B3BalloonManager::update(float dt) {
    if (balloon_->getBalloonDataCount() > 0 && balloon_->getBalloonDataIndex() >= 0) modes_->update(dt);
    if (LipSyncManager* lips = balloon_->getLipSync()) lips->update();
    if (buc_) buc_->update(dt);
}

void B3BalloonManager::render() {
    if (buc_) buc_->render();
    const std::int32_t mode = modes_->getCurrentMode();
    if ((mode == 1 || mode == 2) && balloon_->getBalloonDataCount() > 0) balloon_->render();
}

bool B3BalloonManager::isEventMacro(const EventCommand& command) {
    return balloon_->isEventMacro(command) || (buc_ && buc_->isEventMacro(command));
}

bool B3BalloonManager::eventMacroExecNow(const EventCommand& command, bool& done) {
    const bool a = balloon_->eventMacroExecNow(command, done);
    const bool b = buc_ && buc_->eventMacroExecNow(command, done);
    return a || b;
}

bool B3BalloonManager::eventMacroIntercept(const EventCommand& command) {
    return balloon_->eventMacroIntercept(command);
}

bool B3BalloonManager::eventMacroExecSet(const EventCommand& command) {
    const bool a = balloon_->isEventMacro(command) && balloon_->eventMacroExecSet(command);
    const bool b = buc_ && buc_->isEventMacro(command) && buc_->eventMacroExecSet(command);
    return a || b;
}

bool B3BalloonManager::eventMacroExecWait(float dt, const EventCommand& command) {
    const bool a = !balloon_->isEventMacro(command) || balloon_->eventMacroExecWait(dt, command);
    const bool b = !buc_ || !buc_->isEventMacro(command) || buc_->eventMacroExecWait(dt, command);
    return a && b;
}
