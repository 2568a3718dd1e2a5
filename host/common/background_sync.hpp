// Syncs a file to the disk on a thread of its own, so that a slow or hung disk never holds up
// the session that writes the file.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "host/drive.hpp"

namespace pixboard {

class BackgroundSync {
 public:
  // `sync` syncs the file (an output file's sync); what it needs must live as long as this
  // object.
  explicit BackgroundSync(std::function<DriveFailure()> sync);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a sync of what was written so far; returns at once. A sync asked for while one
  // runs follows it.
  void request();
  // The failure of a sync since the last call, if any.
  std::optional<DriveFailure> takeFailure();

 private:
  void run();

  std::function<DriveFailure()> sync_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  bool requested_ = false;
  bool stopping_ = false;
  std::optional<DriveFailure> failure_;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace pixboard
