// A drive that passes every call to the drive below it: the base of the drives that change only
// a few of the answers (a disk that fills up, one that keeps what a session replaced).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/drive.hpp"

namespace pixboard {

class ForwardingDrive : public Drive {
 public:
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
  DriveFailure openForReplacing(const std::string& path,
                                std::unique_ptr<DriveFile>& file) override {
    return below_->openForReplacing(path, file);
  }
  DriveFailure openForNew(const std::string& folder, std::unique_ptr<DriveFile>& file) override {
    return below_->openForNew(folder, file);
  }
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override {
    return below_->list(folder, filter, entries);
  }
  DriveFailure remove(const std::string& path) override { return below_->remove(path); }
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    return below_->freeBytes(folder, bytes);
  }

 protected:
  explicit ForwardingDrive(DrivePointer below) : below_(std::move(below)) {}

  DrivePointer below_;
};

}  // namespace pixboard
