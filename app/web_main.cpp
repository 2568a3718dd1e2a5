// The program's entry in the browser: the stored folder as the current directory, the shipped
// sprite files put there when it lacks them, then sessions on the page's host, one after another
// as the user asks to start again, or replays of the recordings the page is given.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/undoable_editor.hpp"
#include "editor/startup.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/overlay_drive.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "host/web/web_host.hpp"
#include "host/web/web_replay_host.hpp"
#include "host/web/web_replay_page.hpp"
#include "host/web/web_storage.hpp"
#include "services/error.hpp"

namespace pixboard {
namespace {

// Where the build puts the shipped sprite files inside the program's own files.
constexpr const char* builtinSpriteFolder = "/sprites";
constexpr const char* storedFolder = "/PIXBOARD";
// Each session's journal, beside the stored folder: the page downloads it as a key script.
constexpr const char* journalFolder = "/journal";
// Where the session is recorded when the journals' folder cannot be had.
constexpr const char* sessionRecording = "/session.keys";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

// Through C's files: the library's copy_file would bring its streams, locales and scanf into
// the page, half of its program. "x" leaves a file the folder already has alone.
void putMissingSpriteFiles() {
  for (const char* name : {"PIXBOARD.ICO", "PIXBOARD.PRG"}) {
    const std::string source = std::string(builtinSpriteFolder) + "/" + name;
    FilePointer in(std::fopen(source.c_str(), "rb"));
    FilePointer out(in ? std::fopen(name, "wbx") : nullptr);
    if (!out) {
      continue;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
      std::fwrite(buffer, 1, got, out.get());
    }
  }
}

// The editor's first screen, drawn by its own start-up from the sprite files built into the
// page and shown at once, while the browser still reads the stored folder. The session then
// draws the same screen over it: the page changes only where the folder's files differ.
void showStartupScreen(WebHost& host) {
  if (::chdir(builtinSpriteFolder) != 0) {
    return;
  }
  Services services(host, std::make_shared<HostFolderDrive>());
  Program program(services);
  try {
    restartEditor(program);
    redrawScreen(program);
    drawGridAndPanels(program);
    drawSwatchAndFrame(program);
    host.present();
  } catch (const ServiceError&) {
    // A sprite file it could not read: the session reports it as it starts.
  }
  host.detach();
}

// How long the page's title and status line tell of an undo or redo, or of a journal lost.
constexpr double undoNoticeSeconds = 2;
constexpr double journalNoticeSeconds = 6;

// The stored folder lies in the runtime's own file system, which the host-folder drive reads.
// The session runs behind the undo host, which takes Ctrl+Z and Ctrl+Y as the window's does.
int runSession(WebHost& page, Host& host, DrivePointer drive) {
  UndoableEditor editor(std::move(drive), "");
  UndoHost undo(host, editor);
  undo.onMessage = [&page](const std::string& text) { page.showNote(text, undoNoticeSeconds); };
  return undo.run();
}

// Every session is journaled afresh; a journal that cannot be written says so once and the
// session goes on unrecorded. (This and runReplay stay out of main: a function on the stack
// while the program sleeps is instrumented whole, and inlined into main the two cost the page
// 2.8 KB more.)
[[gnu::noinline]] int runRecordedSession(WebHost& host) {
  const std::string journal = newBrowserJournal();
  RecordingOptions options;
  options.onFailure = [&host](const std::string& reason) {
    host.showNote("no journal: " + reason, journalNoticeSeconds);
  };
  RecordingHost recording(host, journal.empty() ? sessionRecording : journal, std::move(options));
  // The journal carries the drive's answers beside the keys.
  const auto drive = std::make_shared<RecordingDrive>(
      std::make_shared<HostFolderDrive>(),
      [&recording](const std::string& line) { recording.writeLine(line); });
  return runSession(host, recording, drive);
}

// The recording the page put in memory (replay.js takes none longer than the native program does).
std::string wholeFile(const char* path) {
  std::string text;
  FilePointer file(std::fopen(path, "rb"));
  char buffer[4096];
  for (std::size_t got; file && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, got);
  }
  return text;
}

// A recording replayed as the native program replays it: on the disk its lines carry (a script
// without them on the stored folder, its saves kept in memory), behind the undo host. Nothing
// reaches the stored folder; the page is told what the replay saved and sounded and how it
// ended, with the native program's message for a recording it cannot replay.
[[gnu::noinline]] int runReplay(WebHost& page) {
  std::map<std::string, std::string> saved;
  std::vector<Tone> tones;
  std::vector<double> silences;
  std::string message;
  int status = ExitStatus::badOption;
  try {
    const std::string script = wholeFile(replayRecordingPath);
    WebReplayHost host(page, script);
    std::shared_ptr<ReplayDrive> replay;
    std::shared_ptr<OverlayDrive> overlay;
    DrivePointer drive;
    if (ReplayDrive::carriesDisk(script)) {
      replay = std::make_shared<ReplayDrive>(script, [&host] { return host.whereabouts(); });
      drive = replay;
    } else {
      overlay = std::make_shared<OverlayDrive>(std::make_shared<HostFolderDrive>());
      drive = overlay;
    }
    page.startSound();
    UndoableEditor editor(drive, replay ? replay->dataFolder().value_or("") : "");
    UndoHost undo(host, editor);
    try {
      status = undo.run();
    } catch (const HostOutputError& error) {
      message = std::string("pixboard: ") + error.what();
    }
    saved = replay ? replay->savedFiles() : overlay->above().files();
    tones = host.tones();
    silences = host.silences();
  } catch (const std::invalid_argument& error) {
    message = std::string("pixboard: ") + error.what();
  }
  tellReplayEnded(saved, tones, silences, status, message);
  return status;
}

}  // namespace
}  // namespace pixboard

int main() {
  using namespace pixboard;
  // The runtime starts with a umask that leaves new files unreadable; a login shell's is 022.
  ::umask(022);
  WebHost host;
  showStartupScreen(host);
  openBrowserFolder(storedFolder, journalFolder);
  putMissingSpriteFiles();
  for (;;) {
    const int status = takeReplay() ? runReplay(host) : runRecordedSession(host);
    storeBrowserFolder();
    // A session ended for a replay goes straight on to it.
    if (!replayWaiting()) {
      awaitStartAgain(status);
    }
  }
}
