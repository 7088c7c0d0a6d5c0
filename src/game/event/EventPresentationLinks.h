// Joins the speech balloons to the parts of the game they call through
// hooks: the bust-up portrait frame (its cinema bars for the balloon frames,
// and the frame the talk-scene balloon mode owns), the event message log
// (recording, entries), the player's input (the advance keys, the auto-mode
// and log keys, the event's decide waits), the button guide and the field's
// state. The application installs the links at start-up and removes them at
// its end.
#pragma once

namespace EventPresentationLinks {

void install();
void uninstall();

}  // namespace EventPresentationLinks
