// What the page and a replay of a recording tell each other: that the user asked for one (a
// recording put at replayRecordingPath), how fast to play it, and, at its end, what it saved,
// what it sounded and how it ended.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// Where the page puts the recording it was given: in memory, outside the stored folder.
inline constexpr const char* replayRecordingPath = "/replay.keys";

// Whether the page asked for a replay (or to stop the one that plays): the session that runs
// ends, as when a window is closed.
bool sessionInterrupted();
// Whether a replay is asked for; taking it clears the request.
bool replayWaiting();
bool takeReplay();
// How many times faster than recorded to play: 0 for as fast as the program computes.
double replaySpeed();
// The replay's end: the files it saved (kept in memory), the tones as the program scheduled
// them and the moments it silenced the speaker, and its exit status with the message the native
// program gives for it (empty when none).
void tellReplayEnded(const std::map<std::string, std::string>& saved,
                     const std::vector<Tone>& tones, const std::vector<double>& silences,
                     int exitStatus, const std::string& message);

}  // namespace pixboard
