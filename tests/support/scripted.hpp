// Host options for a headless run whose keys come from a key script.
#pragma once

#include <string>
#include <utility>

#include "host/headless/headless_host.hpp"

namespace pixboard::testing {

inline HeadlessOptions scripted(std::string keyScript, HeadlessOptions options = {}) {
  options.keyScript = std::move(keyScript);
  return options;
}

}  // namespace pixboard::testing
