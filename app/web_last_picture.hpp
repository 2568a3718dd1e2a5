// The picture a page session's editing screen showed last, kept beside its journal as the
// drawing a save would write, so that the page can offer it back after its tab was closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/screen.hpp"

namespace pixboard {

class LastPicture {
 public:
  // `path` is the file beside the journal; nothing is kept when it is empty.
  explicit LastPicture(std::string path) : path_(std::move(path)) {}

  // The editing screen shows `screen`: a new picture replaces the file, the start-up picture
  // removes it (nothing would be lost).
  void shown(const Screen& screen);

 private:
  std::string path_;
  std::optional<std::vector<std::uint8_t>> startUp_;
  std::vector<std::uint8_t> last_;
};

}  // namespace pixboard
