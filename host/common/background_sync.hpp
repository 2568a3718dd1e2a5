// Syncs a file to the disk on a thread of its own, so that a slow or hung disk never holds up
// the session that writes the file.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace pixboard {

class BackgroundSync {
 public:
  // `descriptor` must stay open for as long as this object lives.
  explicit BackgroundSync(int descriptor);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a sync of what was written so far; returns at once. A sync asked for while one
  // runs follows it.
  void request();
  // The errno of a sync that failed since the last call, if any.
  std::optional<int> takeFailure();

 private:
  void run();

  int descriptor_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  bool requested_ = false;
  bool stopping_ = false;
  std::optional<int> failure_;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace pixboard
