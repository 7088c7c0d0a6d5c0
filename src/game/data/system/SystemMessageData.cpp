// The system message player: one balloon run from its first entry to its
// end, then a wait until the bust-up portrait of its slot has settled.
#include <memory>

#include "framework/core/QVOperatorNew.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/Buc.h"

namespace {
constexpr std::int32_t kSystemMessageBustMode = 2;

bool systemMessageBalloonEnded(const Balloon& balloon) {
    const std::uint32_t state = balloon.getState();
    return state == Balloon::kStateClosing || state == Balloon::kStateIdle;
}

// A portrait is settled once it is hidden or its fade and moves have run out.
bool systemMessagePortraitSettled(const Buc* portrait) {
    return !portrait || !portrait->isVisible() || (!portrait->isBusy() && !portrait->isFading());
}
// The balloon and portrait manager are game objects for the allocator.
constexpr std::uint16_t kSystemMessageAllocTag = 49;
}  // namespace

SystemMessageData::SystemMessageData()
    : balloon_(brisal::newTagged<Balloon>(kSystemMessageAllocTag)),
      bucManager_(brisal::newTagged<BucManager>(kSystemMessageAllocTag)) {}

SystemMessageData::~SystemMessageData() = default;

void SystemMessageData::release() {
    balloon_.reset();
    bucManager_.reset();
}

void SystemMessageData::open(const BalloonData& record) {
    if (balloon_) {
        balloon_->setBalloonData(record, true);
        balloon_->setBalloonDataIndex(0, true);
    }
    if (record.mode == kSystemMessageBustMode)
        bustShown_ = true;
    else if (!keepBust_)
        bustShown_ = false;
    state_ = kShowing;
}

void SystemMessageData::openMessage(std::int32_t n) {
    BalloonData record;
    record.initialize();
    getBalloonData(n, &record);
    open(record);
}

void SystemMessageData::openWithoutBust(const BalloonData& record) {
    const std::uint32_t state = state_;
    open(record);
    state_ = state;
    if (!keepBust_) bustShown_ = false;
}

bool SystemMessageData::update(float dt) {
    if (balloon_) balloon_->animate(dt);
    if (bucManager_) bucManager_->update(dt);
    switch (state_) {
        case kShowing:
            if (!balloon_ || systemMessageBalloonEnded(*balloon_)) {
                if (keepBust_) {
                    state_ = kFinished;
                    return true;
                }
                state_ = kEnded;
            }
            return false;
        case kEnded:
            state_ = kWaitPortrait;
            return false;
        case kWaitPortrait:
            if (!bucManager_ || systemMessagePortraitSettled(bucManager_->getPortrait(bustSlot_)))
                state_ = kFinished;
            return false;
        default:
            return true;
    }
}

bool SystemMessageData::handleInputs(float dt) {
    if (balloon_) balloon_->handleInputs(dt);
    return true;
}

bool SystemMessageData::render() {
    if (bustShown_ && bucManager_) bucManager_->render();
    if (balloon_) balloon_->render();
    return true;
}

void SystemMessageData::close() {
    if (balloon_) balloon_->close();
}

void SystemMessageData::initializeBalloon(bool suppressFrame) {
    if (balloon_) balloon_->initialize(suppressFrame);
}
