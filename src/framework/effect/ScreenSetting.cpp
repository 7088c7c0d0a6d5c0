#include "framework/effect/ScreenSetting.h"

#include "framework/core/QVFramework.h"
#include "platform/Display.h"

namespace ScreenSetting {

const Resolution kResolutions[kResolutionCount] = {{960, 540},  {1080, 600},  {1280, 720},  {1366, 768},
                                                   {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};

namespace {
struct State {
    int mode = 0;
    int pendingMode = 0;
    int width = 1280;
    int height = 720;
    int index = -1;
    int pendingIndex = -1;
    uint32_t masks[3] = {};
};
State g_screen;

int profileInt(const char* section, const char* key, int def) {
    brisal::QVFramework* fw = brisal::QVFramework::instance();
    return fw ? fw->getProfileInt(section, key, def) : def;
}

void setProfile(const char* section, const char* key, int value) {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) fw->setProfileInt(section, key, value);
}

void rebuildMasks() {
    const platform::Rect work = platform::primaryWorkArea();
    const int sw = platform::primaryScreenWidth(), sh = platform::primaryScreenHeight();
    for (int mode = 0; mode < 3; ++mode) {
        const int dw = mode == 0 ? work.width() : sw;
        const int dh = mode == 0 ? work.height() : sh;
        g_screen.masks[mode] = 0;
        for (int i = 0; i < kResolutionCount; ++i)
            if (dw >= kResolutions[i].width && dh >= kResolutions[i].height) g_screen.masks[mode] |= 1u << i;
    }
}
}  // namespace

int getScreenMode() { return g_screen.mode; }
int getScreenWidth() { return g_screen.width; }
int getScreenHeight() { return g_screen.height; }
int getPendingScreenMode() { return g_screen.pendingMode; }
int getResolutionIndex() { return g_screen.index; }
int getPendingResolutionIndex() { return g_screen.pendingIndex; }
uint32_t getAllowedMask(int mode) { return (mode >= 0 && mode < 3) ? g_screen.masks[mode] : 0; }

void loadScreenSettings() {
    g_screen.pendingMode = profileInt("Window", "FullScreen", g_screen.mode);
    g_screen.width = profileInt("Graphics", "ScreenWidth", g_screen.width);
    g_screen.height = profileInt("Graphics", "ScreenHeight", g_screen.height);
    rebuildMasks();
    if (g_screen.pendingMode > 2 || g_screen.pendingMode < 0) g_screen.pendingMode = 0;
    g_screen.pendingIndex = -1;
    for (int i = 0; i < kResolutionCount; ++i) {
        if ((g_screen.masks[g_screen.pendingMode] >> i & 1u) && kResolutions[i].width == g_screen.width &&
            kResolutions[i].height == g_screen.height) {
            g_screen.pendingIndex = i;
            break;
        }
    }
}

bool applyPendingScreenMode() {
    if (g_screen.pendingMode == g_screen.mode) return false;
    g_screen.mode = g_screen.pendingMode;
    setProfile("Window", "FullScreen", g_screen.mode);
    return true;
}

bool applyPendingResolution() {
    if (g_screen.pendingIndex == g_screen.index) return false;
    g_screen.index = g_screen.pendingIndex;
    if (g_screen.index >= 0 && g_screen.index < kResolutionCount) {
        g_screen.width = kResolutions[g_screen.index].width;
        g_screen.height = kResolutions[g_screen.index].height;
        setProfile("Graphics", "ScreenWidth", g_screen.width);
        setProfile("Graphics", "ScreenHeight", g_screen.height);
    } else {
        g_screen.width = profileInt("Graphics", "ScreenWidth", g_screen.width);
        g_screen.height = profileInt("Graphics", "ScreenHeight", g_screen.height);
    }
    return true;
}

void setPendingScreenMode(int mode) { g_screen.pendingMode = mode; }
void setPendingResolutionIndex(int index) { g_screen.pendingIndex = index; }
void reset() { g_screen = State{}; }

}  // namespace ScreenSetting
