// The screen, the speaker and the keyboard on the headless host, with keys typed by a script:
// what the services that read keys or sound tones are tested on.
#pragma once

#include <string>
#include <utility>

#include "host/headless/headless_host.hpp"
#include "services/keyboard.hpp"
#include "services/screen.hpp"
#include "services/sound.hpp"
#include "tests/support/scripted.hpp"

namespace pixboard::testing {

struct KeyboardRig {
  explicit KeyboardRig(std::string keyScript) : host(scripted(std::move(keyScript))) {
    host.attach(screen.framebuffer(), keyboard);
  }

  // Lets the clock run to `seconds` with the program busy: typed keys collect in the buffer.
  void runTo(double seconds) {
    while (host.nowSeconds() < seconds) {
      host.pump(seconds);
    }
  }

  HeadlessHost host;
  Screen screen{host};
  Sound sound{host};
  Keyboard keyboard{host, sound};
};

}  // namespace pixboard::testing
