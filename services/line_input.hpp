// The line input of the file dialogs: a prompt, one line typed and edited at the text cursor,
// and the value taken from it.
#pragma once

#include <string>
#include <string_view>

#include "services/keyboard.hpp"
#include "services/screen.hpp"
#include "services/sound.hpp"

namespace pixboard {

class LineInput {
 public:
  LineInput(Screen& screen, Keyboard& keyboard, Sound& sound)
      : screen_(screen), keyboard_(keyboard), sound_(sound) {}

  // Ctrl+C prints "*Break*" and ends the program at once (throws SessionEnd).
  std::string inputLine(std::string_view prompt);

 private:
  Screen& screen_;
  Keyboard& keyboard_;
  Sound& sound_;
};

}  // namespace pixboard
