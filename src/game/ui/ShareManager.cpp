#include "game/ui/ShareManager.h"

#include "engine/core/DebugPrint.h"

namespace {

struct ShareManagerState {
    ShareImpl* features[ShareManager::kFeatureCount] = {};
    std::uint8_t enabled = 0;
};

ShareManagerState& shareManagerState() {
    static ShareManagerState s;
    return s;
}

}  // namespace

void ScreenShot::setEnable(bool on) { vexa::DebugPrint("setScreenShotEnable:%d", on ? 1 : 0); }
void SharePlay::setEnable(bool on) { vexa::DebugPrint("SharePlay::setEnable:%d", on ? 1 : 0); }
void GameLive::setEnable(bool on) { vexa::DebugPrint("GameLive::setEnable:%d", on ? 1 : 0); }
void VideoRecording::setEnable(bool on) { vexa::DebugPrint("VideoRecording::setEnable:%d", on ? 1 : 0); }

void ShareManager::initialize() {
    ShareManagerState& s = shareManagerState();
    if (!s.features[0]) {
        s.features[0] = new ScreenShot;
        s.features[1] = new GameLive;
        s.features[2] = new SharePlay;
        s.features[3] = new VideoRecording;
    }
    s.enabled = 1;
}

void ShareManager::setEnable(bool on) {
    ShareManagerState& s = shareManagerState();
    s.enabled = on ? 1 : 0;
    for (ShareImpl* f : s.features)
        if (f) f->setEnable(on);
}

bool ShareManager::isEnabled() { return shareManagerState().enabled != 0; }

void ShareManager::release() {
    for (ShareImpl*& f : shareManagerState().features) {
        delete f;
        f = nullptr;
    }
}

const ShareImpl* ShareManager::getFeature(int slot) {
    return slot >= 0 && slot < kFeatureCount ? shareManagerState().features[slot] : nullptr;
}
