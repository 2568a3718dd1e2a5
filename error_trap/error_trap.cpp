// The error trap: saves the picture, reports the error being handled after a rising sweep of
// tones, waits for a key and lets the editor go on at restoreAndRedraw.
#include "error_trap/error_trap.hpp"

#include <array>
#include <string_view>

#include "services/image_block.hpp"

namespace pixboard {
namespace {

struct TrapMessage {
  int number;
  std::string_view firstLine;
  std::string_view secondLine;  // empty: the number has no explanation
};

// Tested in this order; at most one row matches.
constexpr std::array<TrapMessage, 13> trapMessages = {{
    {53, "Error Number 53", "PIXBOARD.ICO or *.DRW File not found"},
    {55, "Error Number 55", "File already open"},
    {57, "Error Number 57", "output/input Error"},
    {61, "Error Number 61", "Disk full / 0byte"},
    {66, "Error Number 66", ""},
    {70, "Error Number 70", "Protect (Permission Denied)"},
    {71, "Error Number 71", "Disk not Ready"},
    {7, "Error Number 7", "Memory Little"},
    {67, "Error Number 67", "File Very Many"},
    {72, "Error Number 72", "Diskket Error"},
    {64, "Error Number 64", "File Name matter"},
    {62, "Error Number 62", "*.DRW File not"},
    {5, "Error Number 5", "Please PIXBOARD.ICO file search"},
}};

constexpr int sweepFirstHz = 100;
constexpr int sweepStepHz = 300;
constexpr int sweepLimitHz = 1500;
constexpr double sweepToneTicks = 1;

constexpr int messageColumn = 31;
constexpr int firstLineRow = 11;
constexpr int secondLineRow = 12;
constexpr int promptRow = 21;
constexpr int promptColumn = 30;

void showMessage(Screen& screen, int errorCode) {
  for (const TrapMessage& message : trapMessages) {
    if (message.number != errorCode) {
      continue;
    }
    screen.locateText(firstLineRow, messageColumn);
    screen.printText(message.firstLine, true);
    if (!message.secondLine.empty()) {
      screen.locateText(secondLineRow, messageColumn);
      screen.printText(message.secondLine, true);
    }
  }
}

}  // namespace

Entry errorTrap(Program& program) {
  Services& services = program.services;
  Screen& screen = services.screen;

  // A file the failed operation left open would make every later save or load fail with 55;
  // an output file's half-written text is thrown away and the old file stays.
  services.channel.abandonFile();

  // A dialog that already cleared the screen holds the picture's capture in the snapshot;
  // capturing now would take the dialog's screen instead.
  if (!program.dialogCaptureHeld) {
    captureImage(screen, geometry::captureTopLeft, geometry::captureBottomRight,
                 program.images.snapshot);
  }
  program.dialogCaptureHeld = false;
  screen.clearScreen();
  program.state.errorCode = program.trap.currentErrorNumber();

  for (int frequencyHz = sweepFirstHz; frequencyHz <= sweepLimitHz; frequencyHz += sweepStepHz) {
    services.sound.playTone(frequencyHz, sweepToneTicks);
  }

  showMessage(screen, program.state.errorCode);
  screen.locateText(promptRow, promptColumn);
  screen.printText("Press any key push", true);
  program.state.keyText = services.keyboard.waitKey();
  screen.clearScreen();
  program.trap.resumeAfterError();
  return Entry::restoreAndRedraw;
}

}  // namespace pixboard
