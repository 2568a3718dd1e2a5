// The sync thread: what it is given is written in order with one sync for what waited together,
// at the end of its period, at a request, or when it stops.
#include "host/common/background_sync.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>

namespace pixboard {
namespace {

// A file's writes and syncs as the sync thread makes them; `synced` is kept once per sync.
struct File {
  std::mutex mutex;
  std::string written;
  int syncs = 0;
  std::promise<void> synced;

  BackgroundSync syncer(double withinSeconds) {
    return BackgroundSync(
        [this](std::string_view bytes) {
          std::lock_guard lock(mutex);
          written += bytes;
          return DriveFailure::none;
        },
        [this] {
          std::lock_guard lock(mutex);
          ++syncs;
          synced.set_value();
          return DriveFailure::none;
        },
        withinSeconds);
  }
  // Waits for the next sync; a minute without one is a fault, not a slow machine.
  void awaitSync() {
    ASSERT_EQ(synced.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    std::lock_guard lock(mutex);
    synced = {};
  }
  std::string state() {
    std::lock_guard lock(mutex);
    return written + " " + std::to_string(syncs);
  }
};

TEST(BackgroundSync, AddedBytesWaitForTheirPeriodARequestOrTheStop) {
  File file;
  {
    auto syncer = file.syncer(3600);
    syncer.add("a");
    syncer.add("b");
    EXPECT_EQ(file.state(), " 0");  // an hour is not over
    syncer.request("c");
    file.awaitSync();
    EXPECT_EQ(file.state(), "abc 1");
    syncer.add("d");
  }
  EXPECT_EQ(file.state(), "abcd 2");
}

TEST(BackgroundSync, BytesAddedAfterAnEmptyPeriodWakeTheThread) {
  File file;
  auto syncer = file.syncer(0);
  syncer.add("a");
  file.awaitSync();
  syncer.add("b");  // the thread has gone idle, or is about to
  file.awaitSync();
  EXPECT_EQ(file.state(), "ab 2");
}

}  // namespace
}  // namespace pixboard
