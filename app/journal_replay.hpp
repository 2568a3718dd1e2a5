// A journaled session replayed to its end, silent and on an overlay drive: the picture it left
// and whether a drawing file holds it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "convert/picture.hpp"
#include "host/drive.hpp"
#include "timelapse/timelapse.hpp"

namespace pixboard {

struct JournalReplay {
  // The drawing a save would have written of the picture the editing screen showed last; none
  // when it never showed one.
  std::optional<Drawing> lastPicture;
  // Whether the last picture is the start-up picture, a drawing the session saved, or the
  // drawing of a file in the session's folder as the disk holds it now (one it loaded, say).
  bool pictureKept = true;
};

// What a journal holds, read without replaying it: its keys and its length in seconds.
struct JournalSummary {
  std::size_t keys = 0;
  double lengthSeconds = 0;
};
// Throws std::invalid_argument for a text that is no key script.
JournalSummary summarizeJournal(const std::string& script);

// Replays the journal's keys, undo and redo keys included, on the drive its disk lines answer
// for, writing nothing (a journal without them replays on an overlay above the current folder).
// A replay that asks something the journal never answered (a journal cut off by a kill) ends
// there. The timelapse, if given, watches the live program. Throws std::invalid_argument for a
// text that is no key script.
JournalReplay replayJournal(const std::string& script, const std::string& dataFolder,
                            Timelapse* timelapse = nullptr);

}  // namespace pixboard
