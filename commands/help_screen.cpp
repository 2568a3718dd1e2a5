// The help screen: ten keys inside three frames whose colour steps once per pause of 0.2 s,
// until Enter, Space or Escape brings the editor's screen back with the picture.
#include "commands/help_screen.hpp"

#include <array>
#include <cmath>
#include <string_view>

#include "commands/picture.hpp"
#include "editor/edit_loop.hpp"
#include "host/time_of_day.hpp"
#include "services/timer.hpp"

namespace pixboard {
namespace {

struct PlacedText {
  int row;
  int column;
  std::string_view text;
};

constexpr std::array<PlacedText, 11> helpTexts = {{
    {7, 33, ">> HELP <<"},
    {10, 29, "[ =>  LINE COLOR +"},
    {11, 29, "] =>  LINE COLOR -"},
    {12, 29, "Z =>  COLOR +"},
    {13, 29, "X =>  COLOR -"},
    {14, 29, "A =>  AUTO ON,OFF"},
    {15, 29, "C =>  CLS AND AGAIN"},
    {16, 29, "N =>  NEW AND AGAIN"},
    {17, 29, "L =>  DRAW LOAD"},
    {18, 29, "S =>  DRAW SAVE"},
    {19, 29, "Q =>  END"},
}};

// The frames take the colours 1 .. 16, 0 in turn; 16 draws as 15.
constexpr int lastFrameColour = 16;

constexpr long pauseHundredths = 20;

// The clock counts whole hundredths; in single precision its value is within a fraction of a
// hundredth, so rounding gives the exact count back, also late in the day.
long clockHundredths(Host& host) {
  return std::lround(timerSeconds(host) * 100.0);
}

void drawFrames(Screen& screen, int colour) {
  screen.drawBox({200, 65}, {400, 285}, colour);
  screen.drawBox({210, 75}, {390, 105}, colour);
  screen.drawBox({210, 115}, {390, 275}, colour);
}

// Waits until the clock says 0.2 s have passed, also when midnight falls in between (the
// clock then starts again at 0). Keys typed meanwhile stay in the keyboard buffer.
void pause(Host& host) {
  const long start = clockHundredths(host);
  for (;;) {
    long elapsed = clockHundredths(host) - start;
    if (elapsed < 0) {
      elapsed += hundredthsPerDay;
    }
    if (elapsed >= pauseHundredths) {
      return;
    }
    host.pump(host.nowSeconds() + static_cast<double>(pauseHundredths - elapsed) / 100.0);
  }
}

bool closesHelp(std::string_view keyText) {
  return keyText == "\r" || keyText == " " || keyText == "\x1b";
}

}  // namespace

Entry helpScreen(Program& program) {
  Services& services = program.services;
  Screen& screen = services.screen;
  EditorState& state = program.state;

  takeSnapshot(program);
  screen.clearScreen();
  state.helpFrameColour = 1;
  drawFrames(screen, state.helpFrameColour);
  for (const PlacedText& placed : helpTexts) {
    screen.locateText(placed.row, placed.column);
    screen.printText(placed.text, true);
  }
  discardPendingKeys(program);

  for (;;) {
    drawFrames(screen, state.helpFrameColour);
    pause(services.host);
    state.keyText = services.keyboard.readKey();
    if (closesHelp(state.keyText)) {
      screen.clearScreen();
      return Entry::restoreAndRedraw;
    }
    state.helpFrameColour =
        state.helpFrameColour == lastFrameColour ? 0 : state.helpFrameColour + 1;
  }
}

}  // namespace pixboard
