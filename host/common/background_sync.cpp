// The sync thread: waits for a request, syncs the file's data, notes a failure.
#include "host/common/background_sync.hpp"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pixboard {

BackgroundSync::BackgroundSync(int descriptor)
    : descriptor_(descriptor), thread_([this] { run(); }) {}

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

std::optional<int> BackgroundSync::takeFailure() {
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
    const int result = ::fdatasync(descriptor_);
    const int error = errno;
    lock.lock();
    if (result != 0) {
      failure_ = error;
    }
  }
}

}  // namespace pixboard
