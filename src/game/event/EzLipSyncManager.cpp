#include "game/event/EzLipSyncManager.h"

#include "engine/core/Assert.h"
#include "game/event/Event.h"
#include "game/event/EventManager.h"
#include "game/sound/SoundVoice.h"

namespace {
constexpr std::uint32_t kEzLipSyncMouth = 0x7300006Du;
}

EzLipSyncManager::EzLipSyncManager(EventManager* owner) : owner_(owner) {
    if (!owner_) vexa::ReportAssertion(__FILE__, __LINE__, "EzLipSyncManager::EzLipSyncManager");
}

void EzLipSyncManager::addSyncCharacter(std::uint32_t, std::int32_t) {
    vexa::ReportAssertion(__FILE__, __LINE__, "EzLipSyncManager::addSyncCharacter");
}

void EzLipSyncManager::setScenarioMotion(B3ScenarioMotion*) {
    vexa::ReportAssertion(__FILE__, __LINE__, "EzLipSyncManager::setScenarioMotion");
}

void EzLipSyncManager::changeLipSync(std::int32_t, bool) {
    vexa::ReportWarning(__FILE__, __LINE__, "EzLipSyncManager::changeLipSync");
}

void EzLipSyncManager::pushMouths(std::int32_t slot, std::int32_t mouth) {
    if (!owner_ || slot < 0 || slot >= kSlotCount) return;
    for (const SyncChara& c : slots_[slot].charas) {
        auto* event = new Event(owner_);
        event->setCommandList(0, {kEzLipSyncMouth, c.charaId, std::uint32_t(mouth), 1u, kEventMacroEnd});
        event->pushEntry(0);
        owner_->pushEvent(event, EventManager::kStartFront);
    }
}

void EzLipSyncManager::startLipSync(std::int32_t slot) {
    if (slot >= 0 && slot < kSlotCount) pushMouths(slot, slots_[slot].mouthMotion);
}

void EzLipSyncManager::stopLipSync(std::int32_t slot) { pushMouths(slot, -1); }

void EzLipSyncManager::clearSyncCharacter(std::int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    stopLipSync(slot);
    slots_[slot] = Slot{};
}

void EzLipSyncManager::request(const EzLipSyncRequest& r) { active_.push_back(r); }

void EzLipSyncManager::update(float) {
    // A request made while another line sounded follows whatever voice now
    // sounds; it ends when no voice is left.
    if (!Sound::isVoicePlaying(-1)) active_.clear();
}
