// The error trap: saves the picture, reports the error being handled after a rising sweep of
// tones, waits for a key and lets the editor go on at restoreAndRedraw.
#include "error_trap/error_trap.hpp"

#include <array>
#include <string>
#include <string_view>

#include "commands/picture.hpp"
#include "services/error.hpp"

namespace pixboard {
namespace {

struct TrapMessage {
  ErrorNumber number;
  std::string_view explanation;  // empty: the number is shown alone
};

// No service raises 66; the trap still knows it, and shows its number alone.
constexpr auto unexplainedError = static_cast<ErrorNumber>(66);

// Tested in this order; at most one row matches.
constexpr std::array<TrapMessage, 13> trapMessages = {{
    {ErrorNumber::fileNotFound, "PIXBOARD.ICO or *.DRW File not found"},
    {ErrorNumber::fileAlreadyOpen, "File already open"},
    {ErrorNumber::deviceIoError, "output/input Error"},
    {ErrorNumber::diskFull, "Disk full / 0byte"},
    {unexplainedError, ""},
    {ErrorNumber::permissionDenied, "Protect (Permission Denied)"},
    {ErrorNumber::diskNotReady, "Disk not Ready"},
    {ErrorNumber::outOfMemory, "Memory Little"},
    {ErrorNumber::tooManyFiles, "File Very Many"},
    {ErrorNumber::diskMediaError, "Diskket Error"},
    {ErrorNumber::badFileName, "File Name matter"},
    {ErrorNumber::inputPastEndOfFile, "*.DRW File not"},
    {ErrorNumber::illegalFunctionCall, "Please PIXBOARD.ICO file search"},
}};

// The sweep: five tones rising from 100 Hz in steps of 300 Hz, to 1300 Hz.
constexpr int sweepFirstHz = 100;
constexpr int sweepStepHz = 300;
constexpr int sweepTones = 5;
constexpr double sweepToneTicks = 1;

constexpr int messageColumn = 31;
constexpr int firstLineRow = 11;
constexpr int secondLineRow = 12;
constexpr int promptRow = 21;
constexpr int promptColumn = 30;

void showMessage(Screen& screen, int errorCode) {
  for (const TrapMessage& message : trapMessages) {
    const int number = static_cast<int>(message.number);
    if (number != errorCode) {
      continue;
    }
    screen.locateText(firstLineRow, messageColumn);
    screen.printText("Error Number " + std::to_string(number), true);
    if (!message.explanation.empty()) {
      screen.locateText(secondLineRow, messageColumn);
      screen.printText(message.explanation, true);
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
    takeSnapshot(program);
  }
  program.dialogCaptureHeld = false;
  screen.clearScreen();

  for (int tone = 0; tone < sweepTones; ++tone) {
    services.sound.playTone(sweepFirstHz + tone * sweepStepHz, sweepToneTicks);
  }

  showMessage(screen, program.trap.errorCode());
  screen.locateText(promptRow, promptColumn);
  screen.printText("Press any key push", true);
  program.state.keyText = services.keyboard.waitKey();
  screen.clearScreen();
  program.trap.resumeAfterError();
  return Entry::restoreAndRedraw;
}

}  // namespace pixboard
