// A journaled session replayed to its end on a host the caller gives, on the drive its disk
// lines answer for: the picture it left, and whether the session itself kept it. The native
// recovery and the page's share it, so that both recover the same bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "convert/picture.hpp"
#include "editor/program.hpp"
#include "host/host.hpp"

namespace pixboard {

struct ReplayedPicture {
  // The drawing a save would have written of the picture the editing screen showed last; none
  // when it never showed one.
  std::optional<Drawing> lastPicture;
  // Whether the last picture is the start-up picture or a drawing the session saved.
  bool keptBySession = true;
  // The session's folder as the drive gives it ("" when it gives none), whose drawings may hold
  // the picture.
  std::string folder;
};

// What else watches the replayed programs: each fresh one before it runs, the last one as it ends.
struct ReplayWatch {
  std::function<void(Program&)> started;
  std::function<void(Program&, int exitStatus)> ended;
};

// Replays the journal's keys, undo and redo keys included, on `host` (which types them), writing
// nothing; a journal without disk lines replays on an overlay above the current folder. A replay
// that asks something the journal never answered (a journal cut off by a kill) ends there.
// `whereabouts` says where the host's script stands. Throws std::invalid_argument for a text
// that is no key script.
ReplayedPicture replayToLastPicture(Host& host, const std::string& script,
                                    const std::string& dataFolder,
                                    const std::function<std::string()>& whereabouts,
                                    const ReplayWatch& watch = {});

// Whether a drawing file of the folder (on the machine's disk) holds the picture, as the load
// reads it.
bool folderHoldsDrawing(const std::string& folder, const Drawing& picture);

}  // namespace pixboard
