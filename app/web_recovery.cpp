// The page's recovery of its past sessions: each journal replayed at once, silent and unseen, on
// the drive its disk lines answer for, as `pixboard --recover` replays it natively. The page's
// script calls these between the program's waits; nothing here waits.
#include <emscripten.h>

#include <cstdio>
#include <forward_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/journal_picture.hpp"
#include "convert/conversion_error.hpp"
#include "convert/drawing_file.hpp"
#include "host/headless/script_host.hpp"

namespace pixboard {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::string> wholeFile(const char* path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, got);
  }
  return text;
}

// A past session's journal no longer changes: each is replayed once a page visit.
struct Replayed {
  std::string journal;
  std::optional<ReplayedPicture> picture;  // none when the journal cannot be replayed
};
std::forward_list<Replayed> replayed;

const std::optional<ReplayedPicture>& replayOf(const char* journal) {
  for (const Replayed& done : replayed) {
    if (done.journal == journal) {
      return done.picture;
    }
  }
  Replayed& replay = replayed.emplace_front(Replayed{journal, std::nullopt});
  if (const std::optional<std::string> script = wholeFile(journal)) {
    try {
      ScriptHost host(*script);
      // The page's sessions run without a data folder: their sprite files are in the folder.
      // Where a cut-off journal departs is not told, so no message is made.
      replay.picture = replayToLastPicture(host, *script, "", [] { return std::string(); });
    } catch (const std::invalid_argument&) {
    } catch (const HostOutputError&) {
    }
  }
  return replay.picture;
}

}  // namespace
}  // namespace pixboard

extern "C" {

// What became of the last picture of the session journaled at `journal`: 0 none shown, 1 the
// start-up picture, a drawing the session saved or a drawing of its folder now holds it, 2 no
// drawing holds it, -1 the journal cannot be replayed.
EMSCRIPTEN_KEEPALIVE int pixboardJournalPicture(const char* journal) {
  using namespace pixboard;
  const std::optional<ReplayedPicture>& replay = replayOf(journal);
  if (!replay) {
    return -1;
  }
  if (!replay->lastPicture) {
    return 0;
  }
  return replay->keptBySession || folderHoldsDrawing(replay->folder, *replay->lastPicture) ? 1 : 2;
}

// Writes the last picture of the session journaled at `journal` to `path` as a save writes it;
// false when it showed none or the file cannot be written.
EMSCRIPTEN_KEEPALIVE int pixboardRecoverJournal(const char* journal, const char* path) {
  using namespace pixboard;
  const std::optional<ReplayedPicture>& replay = replayOf(journal);
  if (!replay || !replay->lastPicture) {
    return 0;
  }
  try {
    writeDrawingFile(path, *replay->lastPicture);
    return 1;
  } catch (const ConversionError&) {
    return 0;
  }
}
}
