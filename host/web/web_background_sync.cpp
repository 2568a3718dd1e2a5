// The page's file syncs: the page has no threads, so bytes added or requested are written and
// synced at once (its stored files are written back by the page's own timer, web_storage).
#include "host/common/background_sync.hpp"

#include <utility>

namespace pixboard {

BackgroundSync::BackgroundSync(std::function<DriveFailure(std::string_view bytes)> write,
                               std::function<DriveFailure()> sync, double)
    : write_(std::move(write)), sync_(std::move(sync)) {}

BackgroundSync::~BackgroundSync() = default;

void BackgroundSync::request(std::string_view bytes) {
  DriveFailure failure = bytes.empty() ? DriveFailure::none : write_(bytes);
  if (failure == DriveFailure::none) {
    failure = sync_();
  }
  if (failure != DriveFailure::none && !failure_) {
    failure_ = failure;
  }
}

void BackgroundSync::add(std::string_view bytes) {
  request(bytes);
}

std::optional<DriveFailure> BackgroundSync::takeFailure() {
  return std::exchange(failure_, std::nullopt);
}

}  // namespace pixboard
