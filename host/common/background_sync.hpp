// Writes a file's lines and syncs them to the disk on a thread of its own, so that a slow or hung
// disk never holds up the session that writes the file, and a second's lines cost one write.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/drive.hpp"

namespace pixboard {

class BackgroundSync {
 public:
  // `write` writes bytes to the file and `sync` syncs it (an output file's); what they need
  // must live as long as this object, and take calls from another thread. Bytes added are on
  // the disk within `withinSeconds` of the machine's clock, plus the time their write and sync
  // take.
  BackgroundSync(std::function<DriveFailure(std::string_view bytes)> write,
                 std::function<DriveFailure()> sync, double withinSeconds = 0);
  // Writes and syncs what it was given and had not yet written before it returns.
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Adds `bytes` after those given before, to be written and synced in time; returns at once.
  void add(std::string_view bytes);
  // Asks for `bytes`, after those given before, to be written and the file synced now; returns
  // at once. Bytes given while a write or sync runs follow it.
  void request(std::string_view bytes);
  // The first failure of a write or sync since the last call, if any.
  std::optional<DriveFailure> takeFailure();

 private:
  using Clock = std::chrono::steady_clock;

  void run();

  std::function<DriveFailure(std::string_view)> write_;
  std::function<DriveFailure()> sync_;
  Clock::duration within_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::string waiting_;  // bytes to write next
  bool requested_ = false;
  bool stopping_ = false;
  // The thread sleeps until told: the first bytes added must wake it. Otherwise it is already
  // waiting for a moment no later than theirs is due, and is left alone.
  bool idle_ = true;
  Clock::time_point firstAdded_;  // when bytes last came to an idle thread
  std::optional<DriveFailure> failure_;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace pixboard
