// The editor behind the undo host.
#include "app/undoable_editor.hpp"

#include <utility>

#include "app/run_program.hpp"
#include "app/session_start_drive.hpp"
#include "app/switching_drive.hpp"
#include "editor/editor_state.hpp"
#include "host/drives/overlay_drive.hpp"

namespace pixboard {

UndoableEditor::UndoableEditor(DrivePointer drive, std::string dataFolder)
    : drive_(std::make_shared<SessionStartDrive>(std::move(drive))),
      dataFolder_(std::move(dataFolder)) {}

void UndoableEditor::goesLive() {
  if (replayDrive_) {
    replayDrive_->goLive();
  }
}

int UndoableEditor::run(Host& host, bool replays) {
  // A replay finds the disk as the session found it, and its saves stay in memory.
  replayDrive_ = replays ? std::make_shared<SwitchingDrive>(
                               std::make_shared<OverlayDrive>(drive_->startView()), drive_)
                         : nullptr;
  Services services(host, replays ? DrivePointer(replayDrive_) : DrivePointer(drive_));
  Program program(services);
  program.dataFolder = dataFolder_;
  // A replay ends the program by an exception out of its wait: it is then no longer running.
  struct Running {
    Program*& running;
    ~Running() { running = nullptr; }
  } running{running_};
  running_ = &program;
  if (onStart) {
    onStart(program);
  }
  const int status = runProgram(program);
  if (onEnd) {
    onEnd(program, status);
  }
  return status;
}

// The editing loop waits for keys between its passes; a key waiting would still change what
// the step back lands on.
bool UndoableEditor::readyForUndo() {
  return running_ != nullptr && running_->entry == Entry::editLoop &&
         !running_->services.keyboard.keyWaiting();
}

// FNV-1a over the preview's pixels, which hold the picture as the grid shows it.
std::uint64_t UndoableEditor::pictureDigest() {
  std::uint64_t digest = 14695981039346656037ULL;
  if (running_ == nullptr) {
    return digest;
  }
  const Screen& screen = running_->services.screen;
  for (int row = 1; row <= geometry::rows; ++row) {
    for (int column = 1; column <= geometry::columns; ++column) {
      const Point pixel = geometry::previewPixel(column, row);
      digest = (digest ^ static_cast<std::uint64_t>(screen.pixelAt(pixel.x, pixel.y))) *
               1099511628211ULL;
    }
  }
  return digest;
}

}  // namespace pixboard
