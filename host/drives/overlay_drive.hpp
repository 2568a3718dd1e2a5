// The overlay drive: reads come from a drive below, writes and deletions stay in memory above it,
// so nothing reaches the drive below.
#pragma once

#include <set>
#include <string>

#include "host/drive.hpp"
#include "host/drives/memory_drive.hpp"

namespace pixboard {

class OverlayDrive : public Drive {
 public:
  explicit OverlayDrive(DrivePointer below);

  // What the session wrote: every file saved above, by path. Faults go in here too.
  MemoryDrive& above() { return above_; }
  // Whether a file of the drive below was deleted above it.
  bool removed(const std::string& path) const { return removed_.contains(path); }

  std::string root() override { return below_->root(); }
  DriveFailure currentDirectory(std::string& path) override {
    return below_->currentDirectory(path);
  }
  bool holds(const std::string& path) override;
  bool isFolder(const std::string& path) override { return below_->isFolder(path); }
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForReplacing(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override;
  DriveFailure remove(const std::string& path) override;
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    return below_->freeBytes(folder, bytes);
  }

 private:
  bool above(const std::string& path) { return above_.fileBytes(path).has_value(); }

  DrivePointer below_;
  MemoryDrive above_;
  std::set<std::string> removed_;  // files of the drive below that are gone above it
};

}  // namespace pixboard
