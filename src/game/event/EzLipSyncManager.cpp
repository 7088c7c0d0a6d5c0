#include "game/event/EzLipSyncManager.h"

#include "game/sound/SoundVoice.h"

void EzLipSyncManager::request(const EzLipSyncRequest& r) { active_.push_back(r); }

void EzLipSyncManager::update(float) {
    // A request made while another line sounded follows whatever voice now
    // sounds; it ends when no voice is left.
    if (!Sound::isVoicePlaying(-1)) active_.clear();
}
