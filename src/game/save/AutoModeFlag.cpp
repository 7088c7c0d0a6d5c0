#include "game/save/AutoModeFlag.h"

#include <atomic>

namespace {

std::atomic<bool> g_autoModeOn{false};
std::atomic<bool> g_autoModeAllowed{true};
std::atomic<bool> g_autoModeSaved{false};

}  // namespace

namespace AutoModeFlag {

bool getAutoMode() { return g_autoModeOn.load(); }

void setAutoMode(bool on) {
    if (g_autoModeAllowed.load()) g_autoModeOn.store(on);
}

bool isAutoModeAllowed() { return g_autoModeAllowed.load(); }

void allowAutoMode() {
    if (g_autoModeAllowed.exchange(true)) return;
    g_autoModeOn.store(g_autoModeSaved.load());
}

void disallowAutoMode() {
    if (!g_autoModeAllowed.exchange(false)) return;
    g_autoModeSaved.store(g_autoModeOn.load());
    g_autoModeOn.store(false);
}

void reset() {
    g_autoModeOn.store(false);
    g_autoModeAllowed.store(true);
    g_autoModeSaved.store(false);
}

}  // namespace AutoModeFlag
