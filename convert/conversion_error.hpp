// The converter's one kind of refusal: a file that cannot be read, written or used, with the
// reason in words.
#pragma once

#include <stdexcept>

namespace pixboard {

class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pixboard
