// The error number a call raises, for tests of the services.
#pragma once

#include <functional>

#include "services/error.hpp"

namespace pixboard::testing {

// The number of the service error the call raises, or 0 when it raises none.
inline int errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ServiceError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace pixboard::testing
