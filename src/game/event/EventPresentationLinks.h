// Joins the speech balloons to the parts of event presentation they call
// through hooks: the bust-up portrait frame (its cinema bars for the balloon
// frames, and the frame the talk-scene balloon mode owns) and the event
// message log (recording, entries). The application installs the links at
// start-up and removes them at its end.
#pragma once

namespace EventPresentationLinks {

void install();
void uninstall();

}  // namespace EventPresentationLinks
