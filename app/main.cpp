// The program's entry: picks the host the options ask for, runs the program on it and turns the
// way it ended into the exit status.
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_folder.hpp"
#include "app/drawing_argument.hpp"
#include "app/host_options.hpp"
#include "app/opening_host.hpp"
#include "app/recovery.hpp"
#include "app/run_program.hpp"
#include "app/switching_drive.hpp"
#include "app/undoable_editor.hpp"
#include "editor/program.hpp"
#include "host/common/journal_folder.hpp"
#include "host/common/output_file.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/key_script_file.hpp"
#include "host/headless/resume_host.hpp"
#include "host/sdl/sdl_host.hpp"
#include "services/services.hpp"
#include "timelapse/timelapse.hpp"

namespace pixboard {
namespace {

int badOption(std::string_view message) {
  std::cerr << "pixboard: " << message << '\n';
  return ExitStatus::badOption;
}

// What a run adds around the program: the timelapse that watches the picture, and the files
// the host writes at the end (while the program's screen still exists).
struct RunExtras {
  Timelapse* timelapse = nullptr;
  OpeningHost* opening = nullptr;
  std::function<void()> finish = [] {};
};

// Where the installed data files are looked for: a replay's recording says where they were,
// since the replay must ask its drive what the session asked; a recording notes it.
std::string dataFolderOfSession(const DrivePointer& drive) {
  std::string folder = dataFolderFor(runningExecutablePath());
  const auto recording = std::dynamic_pointer_cast<RecordingDrive>(drive);
  DrivePointer below = drive;
  while (const auto recorder = std::dynamic_pointer_cast<RecordingDrive>(below)) {
    below = recorder->below();
  }
  if (const auto replay = std::dynamic_pointer_cast<ReplayDrive>(below);
      replay && replay->dataFolder()) {
    folder = *replay->dataFolder();
  }
  if (recording) {
    recording->noteDataFolder(folder);
  }
  return folder;
}

// Runs one session on the host, behind the undo host. The timelapse and the files written at
// the end see only the live program.
int runOn(Host& host, const DrivePointer& drive, const RunExtras& extras,
          const std::function<void(const std::string&)>& showMessage = {}) {
  UndoableEditor editor(drive, dataFolderOfSession(drive));
  UndoHost undo(host, editor);
  undo.onMessage = showMessage;
  editor.onStart = [&extras, &undo](Program& program) {
    if (extras.opening != nullptr) {
      extras.opening->watch(program);
    }
    if (extras.timelapse != nullptr) {
      extras.timelapse->watch(program);
      program.onEditPass = [&undo, capture = std::move(program.onEditPass)](const Program& shown) {
        if (!undo.replaying()) {
          capture(shown);
        }
      };
    }
  };
  editor.onEnd = [&extras](Program& program, int status) {
    extras.finish();
    if (extras.timelapse != nullptr) {
      extras.timelapse->sessionEnded(program, status);
    }
  };
  const int status = undo.run();
  if (extras.timelapse != nullptr) {
    extras.timelapse->finish();
  }
  return status;
}

// Runs the session on the host through a recording of its keys when the options ask for one.
// The window's clock runs on its own: without a recording a recording host that writes nothing
// still keeps the program's clock, which makes the undo host's replays exact. The Load of a
// drawing named on the command line is typed below the recording, which records it as the
// user's keys.
int runRecorded(Host& host, const HostOptions& options, const DrivePointer& drive,
                RunExtras extras = {},
                const std::function<void(const std::string&)>& showMessage = {},
                const std::string& journalPath = "", const std::string& resumed = "") {
  std::optional<OpeningHost> opening;
  Host* below = &host;
  if (!options.drawingBaseName.empty()) {
    opening.emplace(host, options.drawingBaseName);
    extras.opening = &*opening;
    below = &*opening;
  }
  // A resumed session first types the journal's keys again, on the disk its journal carries.
  std::optional<ResumeHost> resume;
  DrivePointer base = drive;
  if (!resumed.empty()) {
    resume.emplace(*below, resumed);
    below = &*resume;
    if (ReplayDrive::carriesDisk(resumed)) {
      auto switching = std::make_shared<SwitchingDrive>(
          std::make_shared<ReplayDrive>(resumed, [] { return std::string("the resumed session"); }),
          drive);
      resume->onLive = [switching] { switching->goLive(); };
      base = switching;
    }
  }
  // A journal that cannot be written says so once and the session goes on without it.
  std::optional<RecordingHost> journal;
  if (!journalPath.empty()) {
    RecordingOptions journalOptions;
    journalOptions.syncEverySecond = true;
    journalOptions.name = "the journal";
    journalOptions.onFailure = [&showMessage](const std::string& reason) {
      std::cerr << "pixboard: no journal: " << reason << '\n';
      showMessage("no journal: " + reason);
    };
    journal.emplace(*below, journalPath, std::move(journalOptions));
    below = &*journal;
  }
  // Each recording carries the drive's answers beside its keys; the journal is synced at
  // every save.
  DrivePointer recorded = base;
  if (journal) {
    recorded = std::make_shared<RecordingDrive>(recorded, [&journal](const std::string& line) {
      journal->writeLine(line);
      if (line.starts_with("<disk commit ")) {
        journal->syncNow();
      }
    });
  }
  // A recording that cannot be made is a bad option; one that can no longer be written (a full
  // disk) stops with a message, and the session goes on.
  std::optional<RecordingHost> recording;
  if (!options.recordPath.empty()) {
    checkOutput(*machineDrive(), "--record", options.recordPath);
    RecordingOptions recordOptions;
    recordOptions.onFailure = [&showMessage](const std::string& reason) {
      std::cerr << "pixboard: " << reason << "; the recording stops, the session goes on\n";
      if (showMessage) {
        showMessage("recording stopped: " + reason);
      }
    };
    recording.emplace(*below, options.recordPath, std::move(recordOptions));
    recorded = std::make_shared<RecordingDrive>(
        recorded, [&recording](const std::string& line) { recording->writeLine(line); });
  } else if (!options.headless && !journal) {
    recording.emplace(*below);
  }
  if (resume) {
    RecordingHost& above = journal ? *journal : *recording;
    resume->waitNumber = [&above] { return above.waits(); };
  }
  return runOn(recording ? *recording : *below, recorded, extras, showMessage);
}

int runHeadless(const HostOptions& options, DrivePointer drive) {
  HeadlessOptions headless;
  headless.gapSeconds = options.gapMilliseconds / 1000.0;
  headless.clockStartHundredths = options.clockStartHundredths;
  headless.screenshotPath = options.screenshotPath;
  headless.wavPath = options.wavPath;
  headless.recordTones = false;  // the recording is written as it goes; nothing else needs them
  std::unique_ptr<HeadlessHost> host;
  std::optional<Timelapse> timelapse;
  try {
    if (!options.keysPath.empty()) {
      headless.keyScript = readKeyScriptFile(options.keysPath);
    }
    // A recording that carries its disk replays on it, unless C: is mapped to a folder.
    if (options.driveCPath.empty() && ReplayDrive::carriesDisk(headless.keyScript)) {
      drive = std::make_shared<ReplayDrive>(headless.keyScript,
                                            [&host] { return host->whereabouts(); });
    }
    host = std::make_unique<HeadlessHost>(std::move(headless));
    if (!options.timelapsePath.empty()) {
      timelapse.emplace(TimelapseOptions{options.timelapsePath, options.timelapseFramesPerSecond,
                                         options.timelapseScale});
    }
  } catch (const std::invalid_argument& error) {
    return badOption(error.what());
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
  // A screenshot, recording or timelapse that cannot be written is a bad output option.
  RunExtras extras;
  extras.timelapse = timelapse ? &*timelapse : nullptr;
  extras.finish = [&host] { host->finish(); };
  try {
    return runRecorded(*host, options, drive, extras);
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
}

// How long the window's title tells of an unsaved picture of the last session.
constexpr double recoveryNoticeSeconds = 6;

int runWindowed(const HostOptions& options, const DrivePointer& drive) {
  SdlOptions sdl;
  sdl.scale = options.scale;
  sdl.fullscreen = options.fullscreen;
  sdl.mute = options.mute;
  SdlHost host(sdl);
  // Found out before the program starts, which would report it as an error on the terminal and
  // wait there for a key.
  if (!host.openDisplay()) {
    return badOption("no display found; set DISPLAY or run with --headless");
  }
  const std::function<void(const std::string&)> showMessage = [&host](const std::string& text) {
    host.showTitleMessage(text);
  };
  std::string resumed;
  if (options.resume) {
    resumed = lastJournal();
    if (resumed.empty()) {
      std::cerr << "pixboard: no journaled session to resume; a new one starts\n";
    }
  }
  const bool pictureLeft =
      resumed.empty() && lastSessionLeftAPicture(dataFolderFor(runningExecutablePath()));
  std::string journalPath;
  if (!options.noJournal) {
    std::string failure;
    if (const std::optional<std::filesystem::path> path = prepareJournal(failure)) {
      journalPath = path->string();
    } else {
      std::cerr << "pixboard: no journal: " << failure << '\n';
      showMessage("no journal: " + failure);
    }
  }
  if (pictureLeft) {
    // This session, when journaled, comes before the last one in the list.
    const std::string recover = journalPath.empty() ? "1" : "2";
    std::cerr << "pixboard: the last session ended with a picture it did not save; "
              << "pixboard --recover " << recover << " writes it as RECOVER.DRW\n";
    host.showTitleMessage("last picture not saved: pixboard --recover " + recover,
                          recoveryNoticeSeconds);
  }
  try {
    return runRecorded(host, options, drive, {}, showMessage, journalPath, resumed);
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  using namespace pixboard;
  // A write past the file-size limit fails with EFBIG, which is reported as a full disk,
  // instead of ending the process with its work lost.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  HostOptions options;
  try {
    options = parseHostOptions(arguments);
  } catch (const std::invalid_argument& error) {
    std::cerr << "pixboard: " << error.what() << '\n' << hostUsage();
    return ExitStatus::badOption;
  }
  if (options.showHelp || options.showVersion) {
    std::cout << (options.showHelp ? hostHelp() : hostVersion()) << std::flush;
    // Output that could not be written (a full disk, a closed pipe) is no success.
    return std::cout ? ExitStatus::ended : ExitStatus::untrappedError;
  }
  if (options.recover) {
    return recoverCommand(options, dataFolderFor(runningExecutablePath()), std::cout, std::cerr);
  }
  const DrivePointer drive = options.driveCPath.empty() ? std::make_shared<HostFolderDrive>()
                                                        : driveMappedTo(options.driveCPath);
  if (!drive) {
    return badOption("--drive-c wants a folder, not '" + options.driveCPath + "'");
  }
  if (!options.drawingPath.empty()) {
    try {
      const DrawingToOpen drawing = drawingToOpen(options.drawingPath, drive->root());
      startInFolder(drawing.folder, options);
      options.drawingBaseName = drawing.baseName;
    } catch (const std::invalid_argument& error) {
      return badOption(error.what());
    }
  }
  return options.headless ? runHeadless(options, drive) : runWindowed(options, drive);
}
