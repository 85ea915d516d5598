// Aspect keeping for the player's video. wxMediaCtrl offers no switch for
// it, so the video sinks that GStreamer creates are found as they are added
// to a pipeline and their "force-aspect-ratio" property is set. The dialog is
// modal and the program's only player, so one process-wide setting serves.
#pragma once

// Call after the first media control exists (GStreamer is initialised then).
// False when GStreamer's types are not there; the video then keeps its
// aspect, the sinks' own default.
bool WatchVideoSinksForAspect();

// Applies to every live video sink and to those created later.
void SetVideoSinksKeepAspect(bool keep);

// The number of live video sinks seen (for tests).
int CountWatchedVideoSinks();
