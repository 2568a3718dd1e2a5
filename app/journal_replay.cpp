// The replay of a journal on the headless host, silent; its summary read without replaying it.
#include "app/journal_replay.hpp"

#include <algorithm>

#include "app/journal_picture.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/key_script.hpp"

namespace pixboard {

// Gives two views of a journal's key script. The summary only reads the events, while the replay
// runs them on a silent headless host through replayToLastPicture and then decides whether the
// last picture is kept anywhere.
JournalSummary summarizeJournal(const std::string& script) {
  JournalSummary summary;
  KeyScriptReader reader(script, 0.1);
  while (const std::optional<ScriptEvent> event = reader.next()) {
    summary.keys += event->kind == ScriptEvent::Kind::key ? 1 : 0;
    // Events of every kind count towards the length, though only keys are counted above; an empty
    // script gives zero for both.
    summary.lengthSeconds = std::max(summary.lengthSeconds, event->atSeconds);
  }
  return summary;
}

JournalReplay replayJournal(const std::string& script, const std::string& dataFolder,
                            Timelapse* timelapse) {
  HeadlessOptions options;
  options.keyScript = script;
  options.recordTones = false;
  HeadlessHost host(std::move(options));
  ReplayWatch watch;
  if (timelapse != nullptr) {
    watch.started = [timelapse](Program& program) { timelapse->watch(program); };
    watch.ended = [timelapse](Program& program, int status) {
      timelapse->sessionEnded(program, status);
    };
  }
  const ReplayedPicture replayed = replayToLastPicture(
      host, script, dataFolder, [&host] { return host.whereabouts(); }, watch);
  JournalReplay replay;
  replay.lastPicture = replayed.lastPicture;
  // The order matters: the first test guards the dereference in the last, and the folder's files
  // are read only when the session itself did not keep the picture.
  replay.pictureKept = !replayed.lastPicture || replayed.keptBySession ||
                       folderHoldsDrawing(replayed.folder, *replayed.lastPicture);
  return replay;
}

}  // namespace pixboard
