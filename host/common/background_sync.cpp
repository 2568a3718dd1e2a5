// The sync thread: waits for a request, writes its bytes, syncs the file, notes a failure.
#include "host/common/background_sync.hpp"

#include <utility>

namespace pixboard {

BackgroundSync::BackgroundSync(std::function<DriveFailure(std::string_view bytes)> write,
                               std::function<DriveFailure()> sync)
    : write_(std::move(write)), sync_(std::move(sync)), thread_([this] { run(); }) {}

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_one();
  thread_.join();
}

void BackgroundSync::request(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    waiting_ += bytes;
    requested_ = true;
  }
  wanted_.notify_one();
}

std::optional<DriveFailure> BackgroundSync::takeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, std::nullopt);
}

// A request that came before the stop is carried out first.
void BackgroundSync::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_.wait(lock, [this] { return requested_ || stopping_; });
    if (!requested_) {
      return;
    }
    requested_ = false;
    const std::string bytes = std::exchange(waiting_, {});
    lock.unlock();
    DriveFailure failure = bytes.empty() ? DriveFailure::none : write_(bytes);
    if (failure == DriveFailure::none) {
      failure = sync_();
    }
    lock.lock();
    if (failure != DriveFailure::none && !failure_) {
      failure_ = failure;
    }
  }
}

}  // namespace pixboard
