// The editor behind the undo host.
#include "app/undoable_editor.hpp"

#include <utility>

#include "app/run_program.hpp"
#include "app/session_start_drive.hpp"
#include "editor/editor_state.hpp"
#include "host/drives/overlay_drive.hpp"

namespace pixboard {

// The drive of a program that replays: an overlay that keeps the replay's writes in memory,
// then, once the program is live, the drive itself. No file is open at the switch: the replay
// goes live at the editing screen.
class UndoableEditor::SwitchingDrive : public Drive {
 public:
  SwitchingDrive(DrivePointer replay, DrivePointer live)
      : live_(std::move(live)), current_(std::move(replay)) {}

  void goLive() { current_ = live_; }

  std::string root() override { return current_->root(); }
  DriveFailure currentDirectory(std::string& path) override {
    return current_->currentDirectory(path);
  }
  bool holds(const std::string& path) override { return current_->holds(path); }
  bool isFolder(const std::string& path) override { return current_->isFolder(path); }
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    return current_->openForReading(path, file);
  }
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    return current_->openForProbe(path, file);
  }
  DriveFailure openForReplacing(const std::string& path,
                                std::unique_ptr<DriveFile>& file) override {
    return current_->openForReplacing(path, file);
  }
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override {
    return current_->list(folder, filter, entries);
  }
  DriveFailure remove(const std::string& path) override { return current_->remove(path); }
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    return current_->freeBytes(folder, bytes);
  }

 private:
  DrivePointer live_;
  DrivePointer current_;
};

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
