// The page's file syncs: the page has no threads, and its stored files are written back by the
// page's own timer (web_storage), so a request syncs nothing and nothing fails.
#include "host/common/background_sync.hpp"

namespace pixboard {

BackgroundSync::BackgroundSync(int descriptor) : descriptor_(descriptor) {}

BackgroundSync::~BackgroundSync() = default;

void BackgroundSync::request() {}

std::optional<int> BackgroundSync::takeFailure() {
  return std::nullopt;
}

}  // namespace pixboard
