// The sync thread: waits for a request, syncs the file, notes a failure.
#include "host/common/background_sync.hpp"

#include <utility>

namespace pixboard {

BackgroundSync::BackgroundSync(std::function<DriveFailure()> sync)
    : sync_(std::move(sync)), thread_([this] { run(); }) {}

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_one();
  thread_.join();
}

void BackgroundSync::request() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wanted_.notify_one();
}

std::optional<DriveFailure> BackgroundSync::takeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, std::nullopt);
}

void BackgroundSync::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [this] { return requested_ || stopping_; });
    if (!requested_) {
      return;
    }
    requested_ = false;
    lock.unlock();
    const DriveFailure failure = sync_();
    lock.lock();
    if (failure != DriveFailure::none) {
      failure_ = failure;
    }
  }
}

}  // namespace pixboard
