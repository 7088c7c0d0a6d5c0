// The player's balloon auto mode, kept with the system data. Events may
// forbid it for a stretch: forbidding saves the player's choice and turns it
// off, allowing restores the saved choice. While it is forbidden the flag
// cannot be set.
#pragma once

namespace AutoModeFlag {

bool getAutoMode();
// Ignored while auto mode is forbidden.
void setAutoMode(bool on);
bool isAutoModeAllowed();
void allowAutoMode();
void disallowAutoMode();
// Off and allowed (a new game, tests).
void reset();

}  // namespace AutoModeFlag
