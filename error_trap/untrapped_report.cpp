// The report for an error that reaches no trap (raised before the trap is installed or while it
// runs): the error's text and place, then a wait for one key before the program ends.
#include <cstdio>
#include <string>

#include "error_trap/error_trap.hpp"
#include "services/error.hpp"

namespace pixboard {
namespace {

// The program has no line numbers or code addresses of its own to name.
constexpr int failingLine = 0;
constexpr unsigned failingSegment = 0;
constexpr unsigned failingOffset = 0;
constexpr std::string_view moduleName = "PIXBOARD";
constexpr std::string_view hitAnyKey = "Hit any key to return to system";
// Long enough that a key still held from the failing moment does not end the report at once.
constexpr double pauseSeconds = 0.5;

std::string errorLine(int errorNumber) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", failingSegment, failingOffset);
  return std::string(serviceErrorMessage(errorNumber)) + " in line " + std::to_string(failingLine) +
         " of module " + std::string(moduleName) + " at address " + address;
}

void pause(Host& host) {
  const double deadline = host.nowSeconds() + pauseSeconds;
  while (host.nowSeconds() < deadline) {
    host.pump(deadline);
  }
}

void reportOnScreen(Services& services, const std::string& line) {
  Screen& screen = services.screen;
  screen.printText("", true);
  screen.printText(line, true);
  screen.printText("", true);
  screen.printText(hitAnyKey, false);
  pause(services.host);
  while (services.keyboard.takeKeyEvent()) {
  }
  services.keyboard.waitKeyEvent();
  screen.printText("", true);
}

void reportOnTerminal(Services& services, const std::string& line) {
  services.host.writeToTerminal("\n" + line + "\n\n" + std::string(hitAnyKey));
  pause(services.host);
  services.host.waitForTerminalKey();
  services.host.writeToTerminal("\n");
}

}  // namespace

void reportUntrappedError(Program& program, int errorNumber) {
  Services& services = program.services;
  const std::string line = errorLine(errorNumber);
  services.sound.reset();
  if (services.screen.inGraphicsMode()) {
    reportOnScreen(services, line);
  } else {
    reportOnTerminal(services, line);
  }
}

}  // namespace pixboard
