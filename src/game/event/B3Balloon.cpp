#include "game/event/B3Balloon.h"

#include "game/event/B3ScenarioMotion.h"
#include "game/event/EventStruct.h"
#include "game/event/LipSyncManager.h"
#include "game/sound/SoundVoice.h"

namespace {

constexpr std::uint32_t kB3BodyMotionsOff = 0x75000006u;
constexpr std::uint32_t kB3MotionsAndFacesOff = 0x75000007u;
constexpr std::uint32_t kB3QueuePartsMotion = 0x75000023u;

}  // namespace

B3Balloon::B3Balloon(EventManager* owner, B3ScenarioMotion* controller, BalloonTalkState* talk)
    : owner_(owner),
      controller_(controller),
      talk_(talk ? talk : &ownTalk_),
      lipSync_(std::make_unique<LipSyncManager>()) {
    guideTimerEnabled_ = 1;
}

B3Balloon::~B3Balloon() {
    // Torn down with its mode: the voice stops, but no motion commands go
    // out to an event manager that may be going too.
    controller_ = nullptr;
    if (lipSync_) lipSync_->setScenarioMotion(nullptr);
    Balloon::stopVoice();
}

void B3Balloon::clearLipSync() {
    if (lipSync_) lipSync_->clearSyncCharacter(0);
}

bool B3Balloon::isExtraEventMacro(const EventCommand& command) {
    return !command.empty() &&
           (command[0] == kB3BodyMotionsOff || command[0] == kB3MotionsAndFacesOff || command[0] == kB3QueuePartsMotion);
}

void B3Balloon::execExtraEventMacro(const EventCommand& command) {
    if (command.empty() || !controller_) return;
    switch (command[0]) {
        case kB3BodyMotionsOff:
            controller_->setBodyMotionsOff(eventOperand(command, 1, 0) != 0);
            break;
        case kB3MotionsAndFacesOff: {
            const bool off = eventOperand(command, 1, 0) != 0;
            controller_->setBodyMotionsOff(off);
            controller_->setFacesOff(off);
            break;
        }
        case kB3QueuePartsMotion:
            for (int k = 0; k < 4; ++k) queued_[k].push_back(eventOperand(command, 1 + std::size_t(k), -1));
            break;
        default:
            break;
    }
}

void B3Balloon::onShowMessage(std::int32_t index) {
    Balloon::onShowMessage(index);
    std::vector<EventMessageMotion> entries;
    for (const EventMessageMotion& m : motions())
        if (m.message == index) entries.push_back(m);
    if (lipSync_) lipSync_->setScenarioMotion(controller_);
    const BalloonData* record = getBalloonData(index);
    if (!record) return;
    if (owner_ && controller_) applyMessageMotions(*record, entries);
    setHidden(record->mode == 7);
}

void B3Balloon::applyMessageMotions(const BalloonData& record, const std::vector<EventMessageMotion>& entries) {
    // A message without a speaker changes nobody's motion or face.
    if (record.charaId == -1) return;
    speaker_ = record.charaId;
    bodyMotion_ = record.motionId;
    if (talk_->faceOverrideSet) {
        faceIndex_ = talk_->faceOverride;
        talk_->faceOverrideSet = false;
    } else {
        faceIndex_ = record.faceId;
    }
    if (isNarration(record.mode)) speaker_ = bodyMotion_ = faceIndex_ = -1;
    controller_->runMessageEntries(speaker_, entries);
    if (speaker_ != -1) {
        controller_->applyMotion(speaker_, bodyMotion_, -1, true);
        controller_->setLookTarget(speaker_, record.lookTarget);
    }
    for (std::uint32_t co : talk_->coSpeakers) controller_->applyMotion(std::int32_t(co), -1, faceIndex_, true);
}

bool B3Balloon::startVoice() {
    const bool started = Balloon::startVoice();
    const BalloonData* record = getPresentBalloonData();
    if (!record || isNarration(record->mode)) return started;
    if (controller_ && speaker_ != -1) controller_->setFace(speaker_, faceIndex_, true);
    if (!lipSync_) return started;
    lipSync_->clearSyncCharacter(0);
    LipSyncManager::Slot slot;
    if (speaker_ >= 0) slot.charas.push_back({std::uint32_t(speaker_), LipSyncManager::kUnclassified});
    for (std::uint32_t co : talk_->coSpeakers) slot.charas.push_back({co, LipSyncManager::kUnclassified});
    if (isVoicePlaying() && !slot.charas.empty()) {
        slot.voiceId = getPlayingVoice();
        slot.faceIndex = faceIndex_;
        slot.mouthMotion = -1;
        lipSync_->setSyncSlot(0, slot);
    }
    return started;
}

void B3Balloon::stopVoice() {
    Balloon::stopVoice();
    if (lipSync_) lipSync_->clearSyncCharacter(0);
    resetMotions();
}

void B3Balloon::resetMotions() {
    if (!controller_) return;
    if (speaker_ != -1) controller_->applyMotion(speaker_, bodyMotion_, faceIndex_, false);
    controller_->flushQueued(queued_);
    for (std::uint32_t co : talk_->coSpeakers) controller_->applyMotion(std::int32_t(co), -1, faceIndex_, false);
    if (talk_->clearAfterUse) talk_->coSpeakers.clear();
}
