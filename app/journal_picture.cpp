// The replay of a journal: the undo host on the given host, the last picture captured where the
// editing screen shows it, and the drawings the session saved compared with it.
#include "app/journal_picture.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "app/undoable_editor.hpp"
#include "host/common/undo_host.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/memory_drive.hpp"
#include "host/drives/overlay_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "host/exit_status.hpp"
#include "services/error.hpp"
#include "services/file_channel.hpp"

namespace pixboard {
namespace {

// The capture rectangle as a save takes it, row by row.
Picture capturedPicture(const Screen& screen) {
  Picture picture{geometry::captureBottomRight.x - geometry::captureTopLeft.x + 1,
                  geometry::captureBottomRight.y - geometry::captureTopLeft.y + 1,
                  {}};
  for (int y = geometry::captureTopLeft.y; y <= geometry::captureBottomRight.y; ++y) {
    for (int x = geometry::captureTopLeft.x; x <= geometry::captureBottomRight.x; ++x) {
      picture.colours.push_back(screen.pixelAt(x, y));
    }
  }
  return picture;
}

// A drawing file read as the load reads it; none for a file that is no drawing.
std::optional<Drawing> drawingIn(const DrivePointer& drive, const std::string& path) {
  try {
    FileChannel channel{drive};
    channel.openHostFile(path, FileMode::input);
    Drawing drawing{};
    for (std::int16_t& word : drawing) {
      word = channel.readInteger();
    }
    channel.closeFile();
    return drawing;
  } catch (const ServiceError&) {
    return std::nullopt;
  }
}

}  // namespace

bool folderHoldsDrawing(const std::string& folder, const Drawing& picture) {
  if (folder.empty()) {
    return false;
  }
  const DrivePointer drive = std::make_shared<HostFolderDrive>();
  std::vector<DriveEntry> entries;
  const NameFilter drawings{"*.DRW", [](std::string_view name) {
                              return name.size() > 4 && name.substr(name.size() - 4) == ".DRW";
                            }};
  if (drive->list(folder, drawings, entries) != DriveFailure::none) {
    return false;
  }
  return std::any_of(entries.begin(), entries.end(), [&](const DriveEntry& entry) {
    return !entry.folder && drawingIn(drive, joinPath(folder, entry.name)) == picture;
  });
}

ReplayedPicture replayToLastPicture(Host& host, const std::string& script,
                                    const std::string& dataFolder,
                                    const std::function<std::string()>& whereabouts,
                                    const ReplayWatch& watch) {
  std::shared_ptr<ReplayDrive> recorded;
  std::shared_ptr<OverlayDrive> overlay;
  DrivePointer drive;
  if (ReplayDrive::carriesDisk(script)) {
    drive = recorded = std::make_shared<ReplayDrive>(script, whereabouts);
  } else {
    drive = overlay = std::make_shared<OverlayDrive>(std::make_shared<HostFolderDrive>());
  }
  UndoableEditor editor(drive, dataFolder);
  UndoHost undo(host, editor);
  std::optional<Picture> startUp;
  std::optional<Picture> last;
  auto capture = [&](const Program& program) {
    last = capturedPicture(program.services.screen);
    if (!startUp) {
      startUp = last;
    }
  };
  editor.onStart = [&](Program& program) {
    if (watch.started) {
      watch.started(program);
    }
    program.onEditPass = [&undo, &capture,
                          watched = std::move(program.onEditPass)](const Program& shown) {
      if (!undo.replaying()) {
        capture(shown);
        if (watched) {
          watched(shown);
        }
      }
    };
  };
  // A session that ended inside a pass of the editing loop (its window closed there) still
  // shows that pass's change.
  editor.onEnd = [&](Program& program, int status) {
    if (status != ExitStatus::untrappedError && program.entry == Entry::editLoop) {
      capture(program);
    }
    if (watch.ended) {
      watch.ended(program, status);
    }
  };
  // A journal cut off by a kill may lack the disk's answers to its last keys: the replay ends
  // where they are missing, with the picture shown last before them.
  try {
    undo.run();
  } catch (const ReplayDeparture&) {
  }
  ReplayedPicture replay;
  if (!last) {
    return replay;
  }
  replay.lastPicture = drawingOfPicture(*last);
  const std::map<std::string, std::string> saved =
      recorded ? recorded->savedFiles() : overlay->above().files();
  auto savedIt = [&](const std::pair<const std::string, std::string>& file) {
    auto memory = std::make_shared<MemoryDrive>();
    memory->addFile(file.first, file.second);
    return drawingIn(memory, file.first) == replay.lastPicture;
  };
  replay.keptBySession = last == startUp || std::any_of(saved.begin(), saved.end(), savedIt);
  if (drive->currentDirectory(replay.folder) != DriveFailure::none) {
    replay.folder.clear();
  }
  return replay;
}

}  // namespace pixboard
