// The session's first disk: first states kept in a drive in memory, and the view that shows them.
#include "app/session_start_drive.hpp"

#include <algorithm>
#include <utility>

namespace pixboard {
namespace {

DriveFailure readWhole(Drive& drive, const std::string& path, std::string& bytes) {
  std::unique_ptr<DriveFile> file;
  if (const DriveFailure failure = drive.openForReading(path, file);
      failure != DriveFailure::none) {
    return failure;
  }
  char buffer[65536];
  for (std::size_t count = 1; count != 0; bytes.append(buffer, count)) {
    if (const DriveFailure failure = file->read(buffer, count); failure != DriveFailure::none) {
      return failure;
    }
  }
  return DriveFailure::none;
}

}  // namespace

// Reads and listings as the session found them; writes are refused (the overlay above keeps
// them).
class SessionStartDrive::StartView : public Drive {
 public:
  explicit StartView(std::shared_ptr<SessionStartDrive> live) : live_(std::move(live)) {}

  std::string root() override { return live_->root(); }
  DriveFailure currentDirectory(std::string& path) override {
    return live_->currentDirectory(path);
  }
  bool holds(const std::string& path) override {
    const auto changed = live_->changed_.find(path);
    return changed == live_->changed_.end() ? live_->holds(path) : changed->second;
  }
  bool isFolder(const std::string& path) override { return live_->isFolder(path); }
  // A file the session has not changed is read once and kept: replays after the first read it
  // from memory, and a journal of the session holds its bytes once.
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    const auto changed = live_->changed_.find(path);
    if (changed != live_->changed_.end()) {
      return changed->second ? live_->firstFiles_.openForReading(path, file)
                             : DriveFailure::missing;
    }
    if (!live_->readFiles_.fileBytes(path)) {
      std::string bytes;
      if (const DriveFailure failure = readWhole(*live_, path, bytes);
          failure != DriveFailure::none) {
        return failure;
      }
      live_->readFiles_.addFile(path, std::move(bytes));
    }
    return live_->readFiles_.openForReading(path, file);
  }
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    const auto changed = live_->changed_.find(path);
    if (changed == live_->changed_.end()) {
      return live_->openForProbe(path, file);
    }
    if (changed->second) {
      return live_->firstFiles_.openForProbe(path, file);
    }
    file.reset();
    return DriveFailure::none;  // missing, and a file could be made there
  }
  DriveFailure openForReplacing(const std::string&, std::unique_ptr<DriveFile>& file) override {
    file.reset();
    return DriveFailure::refused;
  }
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override {
    if (const DriveFailure failure = live_->list(folder, filter, entries);
        failure != DriveFailure::none) {
      return failure;
    }
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    std::erase_if(entries, [&](const DriveEntry& entry) {
      return !entry.folder && live_->changed_.contains(prefix + entry.name);
    });
    for (const auto& [path, present] : live_->changed_) {
      const std::string name = driveNameOf(path);
      if (present && driveFolderOf(path) == folder && filter.wanted(name)) {
        entries.push_back({name, false, false});
      }
    }
    return DriveFailure::none;
  }
  DriveFailure remove(const std::string&) override { return DriveFailure::refused; }
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    return live_->freeBytes(folder, bytes);
  }

 private:
  std::shared_ptr<SessionStartDrive> live_;
};

SessionStartDrive::SessionStartDrive(DrivePointer below) : ForwardingDrive(std::move(below)) {}

DrivePointer SessionStartDrive::startView() {
  return std::make_shared<StartView>(shared_from_this());
}

// A file that cannot be read counts as missing at the start: the replay then makes it afresh.
void SessionStartDrive::keepFirstState(const std::string& path) {
  if (changed_.contains(path)) {
    return;
  }
  std::string bytes;
  const bool present = readWhole(*below_, path, bytes) == DriveFailure::none;
  changed_[path] = present;
  if (present) {
    firstFiles_.addFile(path, std::move(bytes));
  }
}

DriveFailure SessionStartDrive::openForReplacing(const std::string& path,
                                                 std::unique_ptr<DriveFile>& file) {
  keepFirstState(path);
  return below_->openForReplacing(path, file);
}

DriveFailure SessionStartDrive::remove(const std::string& path) {
  keepFirstState(path);
  return below_->remove(path);
}

}  // namespace pixboard
