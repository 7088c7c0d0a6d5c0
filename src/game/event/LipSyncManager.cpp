#include "game/event/LipSyncManager.h"

#include "game/event/B3ScenarioMotion.h"
#include "game/sound/SoundVoice.h"

void LipSyncManager::clearAllSyncCharacter() {
    for (std::int32_t s = 0; s < kSlotCount; ++s) clearSyncCharacter(s);
}

void LipSyncManager::addSyncCharacter(std::uint32_t charaId, std::int32_t slot) {
    if (slot >= 0 && slot < kSlotCount) slots_[slot].charas.push_back({charaId, kUnclassified});
}

void LipSyncManager::setScenarioMotion(B3ScenarioMotion* controller) { controller_ = controller; }

void LipSyncManager::sendMouths(std::int32_t slot, std::int32_t mouth) {
    if (!controller_ || slot < 0 || slot >= kSlotCount) return;
    for (const SyncChara& c : slots_[slot].charas) controller_->setMouth(std::int32_t(c.charaId), mouth);
}

void LipSyncManager::startLipSync(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    const std::int32_t face = slots_[slot].faceIndex;
    const std::int32_t mouth =
        face >= 0 && face < B3ScenarioMotion::kFaceCount ? B3ScenarioMotion::getFace(face, true).mouth : -1;
    sendMouths(slot, mouth);
}

void LipSyncManager::stopLipSync(std::int32_t slot) { sendMouths(slot, -1); }

void LipSyncManager::changeLipSync(std::int32_t, bool) {}

void LipSyncManager::clearSyncCharacter(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    Slot& s = slots_[slot];
    if (controller_) {
        for (const SyncChara& c : s.charas) {
            controller_->setMouth(std::int32_t(c.charaId), -1);
            controller_->setFace(std::int32_t(c.charaId), s.faceIndex, false);
        }
    }
    s = Slot{};
}

void LipSyncManager::update() {
    for (std::int32_t s = 0; s < kSlotCount; ++s) update(s);
}

void LipSyncManager::update(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    Slot& s = slots_[slot];
    const float level = Sound::getVoiceLevel(s.voiceId);
    s.history[s.historyPos] = level;
    s.historyPos = (s.historyPos + 1) % kHistory;
    float sum = 0.0f;
    for (float h : s.history) sum += h;
    const float average = sum / float(kHistory);
    std::uint32_t next = kSilent;
    if (level != 0.0f) next = average > kLoudLevel ? kLoud : average > kSoftLevel ? kSoft : kSilent;
    // Each call acts on the whole slot; an index walk keeps going when a
    // call changes the list.
    for (std::size_t i = 0; i < s.charas.size(); ++i) {
        const std::uint32_t previous = s.charas[i].state;
        s.charas[i].state = next;
        if (previous == next) continue;
        if (next == kLoud && previous == kSoft)
            changeLipSync(slot, true);
        else if ((next == kLoud || next == kSoft) && (previous == kSilent || previous == kUnclassified))
            startLipSync(slot);
        else if (next == kSoft && previous == kLoud)
            changeLipSync(slot, false);
        else if (next == kSilent && (previous == kSoft || previous == kLoud))
            stopLipSync(slot);
    }
}

void LipSyncManager::setSyncSlot(std::int32_t slot, const Slot& contents) {
    if (slot < 0 || slot >= kSlotCount) return;
    clearSyncCharacter(slot);
    if (contents.voiceId < 0 || contents.charas.empty()) return;
    Slot& s = slots_[slot];
    s.charas = contents.charas;
    s.voiceId = contents.voiceId;
    s.faceIndex = contents.faceIndex;
    s.mouthMotion = contents.mouthMotion;
    for (int i = 0; i < kHistory; ++i) s.history[i] = contents.history[i];
    s.historyPos = 0;
}

LipSyncManager::Slot* LipSyncManager::getSlot(std::int32_t n) { return n >= 0 && n < kSlotCount ? &slots_[n] : nullptr; }

void LipSyncManager::resetAll() {
    for (Slot& s : slots_) s = Slot{};
}
