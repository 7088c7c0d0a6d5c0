// The system message player: one balloon run from its first entry to its
// end. Portraits are not drawn by this player yet, so the wait for the
// portrait ends on the frame after the balloon's message has ended.
#include <memory>

#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"

namespace {
constexpr std::int32_t kSystemMessageBustMode = 2;

bool systemMessageBalloonEnded(const Balloon& balloon) {
    const std::uint32_t state = balloon.getState();
    return state == Balloon::kStateClosing || state == Balloon::kStateIdle;
}
}  // namespace

SystemMessageData::SystemMessageData() : balloon_(std::make_unique<Balloon>()) {}

SystemMessageData::~SystemMessageData() = default;

void SystemMessageData::release() { balloon_.reset(); }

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
            state_ = kFinished;  // no portrait is kept busy by this player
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
    if (balloon_) balloon_->render();
    return true;
}

void SystemMessageData::close() {
    if (balloon_) balloon_->close();
}

void SystemMessageData::initializeBalloon(bool suppressFrame) {
    if (balloon_) balloon_->initialize(suppressFrame);
}
