// The disk as the session found it: the live drive, noting each file's first state before the
// session replaces or deletes it, and a view of the disk with those first states put back, on
// which a replay of the session's keys finds what the session found.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/drive.hpp"
#include "host/drives/memory_drive.hpp"

namespace pixboard {

// Passes every call to the drive below; before the first replacement or deletion of a file,
// keeps what was there (its bytes, or nothing).
class SessionStartDrive : public Drive, public std::enable_shared_from_this<SessionStartDrive> {
 public:
  explicit SessionStartDrive(DrivePointer below);

  // The disk as the session found it: the drive below with every first state put back. It
  // writes nothing itself; a replay puts an overlay above it. The drive must be shared.
  DrivePointer startView();

  std::string root() override { return below_->root(); }
  DriveFailure currentDirectory(std::string& path) override {
    return below_->currentDirectory(path);
  }
  bool holds(const std::string& path) override { return below_->holds(path); }
  bool isFolder(const std::string& path) override { return below_->isFolder(path); }
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    return below_->openForReading(path, file);
  }
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override {
    return below_->openForProbe(path, file);
  }
  DriveFailure openForReplacing(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override {
    return below_->list(folder, filter, entries);
  }
  DriveFailure remove(const std::string& path) override;
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    return below_->freeBytes(folder, bytes);
  }

 private:
  class StartView;

  void keepFirstState(const std::string& path);

  DrivePointer below_;
  // The files changed so far: true for one that was there (its bytes are in `firstFiles_`).
  std::map<std::string, bool> changed_;
  MemoryDrive firstFiles_;
  MemoryDrive readFiles_;  // files the replays read, unchanged by the session
};

}  // namespace pixboard
