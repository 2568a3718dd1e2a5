// Writes a file's lines and syncs them to the disk on a thread of its own, so that a slow or hung
// disk never holds up the session that writes the file, and a second's lines cost one write.
#pragma once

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
  // must live as long as this object, and take calls from another thread.
  BackgroundSync(std::function<DriveFailure(std::string_view bytes)> write,
                 std::function<DriveFailure()> sync);
  // Writes and syncs what it was given and had not yet written before it returns.
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for `bytes` to be written after those given before, then the file synced; returns at
  // once. Bytes given while a write or sync runs follow it.
  void request(std::string_view bytes);
  // The first failure of a write or sync since the last call, if any.
  std::optional<DriveFailure> takeFailure();

 private:
  void run();

  std::function<DriveFailure(std::string_view)> write_;
  std::function<DriveFailure()> sync_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::string waiting_;  // bytes to write next
  bool requested_ = false;
  bool stopping_ = false;
  std::optional<DriveFailure> failure_;
  std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace pixboard
