// The line input of the file dialogs: a prompt, one line typed and edited at the text cursor,
// and the value taken from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.hpp"
#include "services/keyboard.hpp"
#include "services/screen.hpp"
#include "services/sound.hpp"

namespace pixboard {

inline constexpr std::size_t lineInputLimit = 255;

// The line being edited: its text, the cursor (0 .. text size) and the insert mode.
struct LineEdit {
  std::string text;
  std::size_t cursor = 0;
  bool insertMode = false;

  friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

enum class LineKeyEffect { edited, beep, enter, breakKey };

// Applies one key of the line editing to the line (by character code, or by scan code for
// the extended keys whose character is 0).
LineKeyEffect applyLineKey(LineEdit& line, KeyEvent key);

// The value typed on a finished line: leading blanks skipped, the text in double quotes or up
// to a comma (trailing spaces dropped). Nothing when more than blanks follows the value.
std::optional<std::string> lineValue(std::string_view line);

class LineInput {
 public:
  LineInput(Screen& screen, Keyboard& keyboard, Sound& sound)
      : screen_(screen), keyboard_(keyboard), sound_(sound) {}

  // Prints the prompt and returns the value of the line typed after it; asks again after
  // "Redo from start" when the line holds more than one value. Ctrl+C prints "*Break*" and
  // returns nothing: the caller then ends the program at once.
  std::optional<std::string> inputLine(std::string_view prompt);

 private:
  std::optional<std::string> editLine();
  void scrollToFit(std::size_t cells);
  void placeCell(std::size_t index);
  void showLine(const LineEdit& line, bool withCursor);
  int lastRowOf(const LineEdit& line) const;

  Screen& screen_;
  Keyboard& keyboard_;
  Sound& sound_;
  int startRow_ = 1;             // the text row of the cell just after the prompt
  std::size_t startOffset_ = 0;  // that cell's column counted from 0 (80 after a full row)
  std::size_t shownCells_ = 0;   // cells of the line drawn so far, blanks included
};

}  // namespace pixboard
