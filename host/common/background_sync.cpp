// The sync thread: waits for bytes or a request, writes the bytes, syncs the file, notes a
// failure.
#include "host/common/background_sync.hpp"

#include <pthread.h>

#include <utility>

namespace pixboard {

BackgroundSync::BackgroundSync(std::function<DriveFailure(std::string_view bytes)> write,
                               std::function<DriveFailure()> sync, double withinSeconds)
    : write_(std::move(write)),
      sync_(std::move(sync)),
      within_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(withinSeconds))),
      thread_([this] { run(); }) {}

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_.notify_one();
  thread_.join();
}

// While bytes keep coming, the thread wakes once a period for them, and adding them costs no
// call to the system.
void BackgroundSync::add(std::string_view bytes) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    waiting_ += bytes;
    if (idle_) {
      idle_ = false;
      firstAdded_ = Clock::now();
      wake = true;
    }
  }
  if (wake) {
    wanted_.notify_one();
  }
}

void BackgroundSync::request(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    waiting_ += bytes;
    requested_ = true;
    idle_ = false;
  }
  wanted_.notify_one();
}

std::optional<DriveFailure> BackgroundSync::takeFailure() {
  std::lock_guard lock(mutex_);
  return std::exchange(failure_, std::nullopt);
}

// Bytes added are written at the end of a period that began no earlier than they came: the
// period begins when bytes come to an idle thread, or when the last write and sync end. A
// period with nothing to write leaves the thread idle. A request, or the stop, ends the period
// at once; what came before the stop is written first.
void BackgroundSync::run() {
  pthread_setname_np(pthread_self(), "journal sync");  // how the benchmarks tell it apart
  std::unique_lock lock(mutex_);
  const auto toldOrDue = [this] { return requested_ || stopping_; };
  for (;;) {
    wanted_.wait(lock, [this] { return !idle_ || stopping_; });
    wanted_.wait_until(lock, firstAdded_ + within_, toldOrDue);
    if (waiting_.empty() && !requested_) {
      idle_ = true;
      if (stopping_) {
        return;
      }
      continue;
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
    firstAdded_ = Clock::now();  // the next period
  }
}

}  // namespace pixboard
