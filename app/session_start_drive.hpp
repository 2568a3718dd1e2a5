// The disk as the session found it: the live drive, noting each file's first state before the
// session replaces or deletes it, and a view of the disk with those first states put back, on
// which a replay of the session's keys finds what the session found.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/drive.hpp"
#include "host/drives/forwarding_drive.hpp"
#include "host/drives/memory_drive.hpp"

namespace pixboard {

// Passes every call to the drive below; before the first replacement or deletion of a file,
// keeps what was there (its bytes, or nothing).
class SessionStartDrive : public ForwardingDrive,
                          public std::enable_shared_from_this<SessionStartDrive> {
 public:
  explicit SessionStartDrive(DrivePointer below);

  // The disk as the session found it: the drive below with every first state put back. It
  // writes nothing itself; a replay puts an overlay above it. The drive must be shared.
  DrivePointer startView();

  DriveFailure openForReplacing(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure remove(const std::string& path) override;

 private:
  class StartView;

  void keepFirstState(const std::string& path);

  // The files changed so far: true for one that was there (its bytes are in `firstFiles_`).
  std::map<std::string, bool> changed_;
  MemoryDrive firstFiles_;
  MemoryDrive readFiles_;  // files the replays read, unchanged by the session
};

}  // namespace pixboard
