// A drive that answers from one drive until it is switched to another: a replay's drive, then,
// once the program runs live, the live one. No file may be open at the switch.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/drive.hpp"

namespace pixboard {

class SwitchingDrive : public Drive {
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

}  // namespace pixboard
