#include "game/app/mode/LocalGameMode.h"

#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/BalloonSelect.h"

LocalGameModeBase::~LocalGameModeBase() {
    if (owner_) owner_->onLocalModeEnd(this);
    owner_ = nullptr;
    next_ = nullptr;
}

void LocalGameModeBase::setNextMode(LocalGameModeBase* mode) {
    if (mode) mode->owner_ = owner_;
    next_ = mode;
}

std::intptr_t LocalGameModeBase::callOwner(std::int32_t request, std::intptr_t argument) {
    return owner_ ? owner_->callOwner(request, argument) : 0;
}

// --- manager -----------------------------------------------------------------

LocalGameModeManager::~LocalGameModeManager() { release(); }

void LocalGameModeManager::release() {
    while (!stack_.empty()) popTop();
}

void LocalGameModeManager::popTop() {
    LocalGameModeBase* mode = stack_.back();
    stack_.pop_back();
    delete mode;
}

void LocalGameModeManager::pushLocalMode(LocalGameModeBase* mode) {
    if (mode) stack_.push_back(mode);
}

bool LocalGameModeManager::handleInputs(float dt) {
    if (stack_.empty()) return false;
    return stack_.back()->handleInputs(dt);
}

bool LocalGameModeManager::animate(float dt) {
    if (stack_.empty()) {
        finish();
        return false;
    }
    for (;;) {
        LocalGameModeBase* mode = stack_.back();
        mode->animate(dt);
        if (mode->isFinished()) {
            popTop();
            if (stack_.empty()) {
                finish();
                return false;
            }
            continue;
        }
        if (LocalGameModeBase* pushed = mode->getPushMode()) {
            stack_.push_back(pushed);
            continue;
        }
        LocalGameModeBase* next = mode->getNextMode();
        if (!next) return true;
        // The successor took the owner: the predecessor tells nobody.
        mode->setOwner(nullptr);
        popTop();
        stack_.push_back(next);
    }
}

bool LocalGameModeManager::render() {
    for (LocalGameModeBase* mode : stack_) mode->render();
    return true;
}

// --- balloon -----------------------------------------------------------------

LocalGameModeCommonBalloon::~LocalGameModeCommonBalloon() { release(); }

void LocalGameModeCommonBalloon::createBalloon() {
    balloon_ = std::make_unique<Balloon>();
    balloon_->initialize(false);
}

void LocalGameModeCommonBalloon::initialize() {
    release();
    createBalloon();
}

void LocalGameModeCommonBalloon::release() { balloon_.reset(); }

bool LocalGameModeCommonBalloon::handleInputs(float dt) {
    if (balloon_) balloon_->handleInputs(dt);
    return true;
}

bool LocalGameModeCommonBalloon::animate(float dt) {
    if (balloon_) balloon_->animate(dt);
    return true;
}

bool LocalGameModeCommonBalloon::render() {
    if (balloon_) balloon_->render();
    return true;
}

LocalGameModeBase* LocalGameModeCommonBalloon::getNextMode() {
    if (balloon_ && balloon_->getState() != Balloon::kStateIdle) return nullptr;
    finish();
    return LocalGameModeBase::getNextMode();
}

void LocalGameModeCommonBalloon::setBalloonData(const std::vector<BalloonData>& records) {
    if (!balloon_ || records.empty()) return;
    balloon_->setBalloonData(records);
    balloon_->show(0, std::int32_t(records.size()) - 1, true);
}

void LocalGameModeCommonBalloon::setBalloonData(const BalloonData& record) {
    if (!balloon_) return;
    balloon_->setBalloonData(record, true);
    balloon_->show(0, 0, true);
}

// --- choice ------------------------------------------------------------------

namespace {
constexpr std::int32_t kLocalModeDecided = 0, kLocalModeCancelled = 1, kLocalModeMoved = 2;
constexpr std::uint32_t kLocalModeChoiceMenu = 0, kLocalModeYesNoMenu = 2;
}  // namespace

LocalGameModeCommonBalloonSelect::~LocalGameModeCommonBalloonSelect() { release(); }

void LocalGameModeCommonBalloonSelect::initialize() {
    select_ = std::make_unique<BalloonSelect>(kLocalModeChoiceMenu);
    select_->initialize();
}

void LocalGameModeCommonBalloonSelect::release() { select_.reset(); }

bool LocalGameModeCommonBalloonSelect::handleInputs(float dt) {
    if (select_) select_->handleInputs(dt);
    return true;
}

bool LocalGameModeCommonBalloonSelect::animate(float dt) {
    if (!select_) return true;
    select_->animate(dt);
    dispatchResult(select_->getResult());
    return true;
}

void LocalGameModeCommonBalloonSelect::dispatchResult(std::int32_t result) {
    const std::int32_t value = select_ ? select_->getCursorValue() : 0;
    if (result == kLocalModeDecided)
        onDecide(value);
    else if (result == kLocalModeCancelled)
        onCancel();
    else if (result == kLocalModeMoved)
        onCursorMove(value);
}

bool LocalGameModeCommonBalloonSelect::render() {
    if (select_) select_->render();
    return true;
}

void LocalGameModeCommonBalloonSelect::setBalloonSelect(const std::vector<std::string>& lines,
                                                        const std::string& title) {
    if (select_) select_->setBalloonSelect(lines, title, true);
}

void LocalGameModeCommonBalloonSelect::setBalloonSelect(const std::int32_t* ids, std::uint32_t titleId) {
    if (select_ && ids) select_->setBalloonSelectIdList(ids, titleId, true);
}

// --- yes/no under a message --------------------------------------------------

LocalGameModeCommonYesNoSelectMessage::~LocalGameModeCommonYesNoSelectMessage() { release(); }

void LocalGameModeCommonYesNoSelectMessage::release() {
    select_.reset();
    LocalGameModeCommonBalloon::release();
}

void LocalGameModeCommonYesNoSelectMessage::setupQuestion() {
    select_ = std::make_unique<BalloonSelect>(kLocalModeYesNoMenu);
    select_->initialize();
    if (balloon_) balloon_->setAdvanceEnabled(false);
    static const std::int32_t kLines[] = {std::int32_t(kYesText), std::int32_t(kNoText), -1};
    select_->setBalloonSelectIdList(kLines, kTitleText, true);
    select_->setAssistButton(true, kGuideText);
}

void LocalGameModeCommonYesNoSelectMessage::initialize() {
    release();
    createBalloon();
    setupQuestion();
}

bool LocalGameModeCommonYesNoSelectMessage::setupSystemMessage(std::int32_t n) {
    BalloonData record;
    if (!SystemMessageData::getBalloonData(n, &record)) return false;
    select_.reset();
    createBalloon();
    setBalloonData(record);
    setupQuestion();
    return true;
}

bool LocalGameModeCommonYesNoSelectMessage::handleInputs(float dt) {
    if (balloon_) balloon_->handleInputs(dt);
    if (select_) select_->handleInputs(dt);
    return true;
}

bool LocalGameModeCommonYesNoSelectMessage::animate(float dt) {
    if (balloon_) balloon_->animate(dt);
    if (!select_) return true;
    select_->animate(dt);
    dispatchResult(select_->getResult());
    return true;
}

void LocalGameModeCommonYesNoSelectMessage::dispatchResult(std::int32_t result) {
    if (result != kLocalModeDecided && result != kLocalModeCancelled) return;
    if (result == kLocalModeDecided)
        onDecide(select_ ? select_->getCursorValue() : 0);
    else
        onCancel();
    // Closed at once: no leave animation, so the mode finishes this frame.
    if (balloon_) balloon_->initialize(false);
    if (select_) select_->fadeOut();
}

bool LocalGameModeCommonYesNoSelectMessage::render() {
    if (balloon_) balloon_->render();
    if (select_) select_->render();
    return true;
}
