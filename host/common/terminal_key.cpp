// One key read from the process's terminal in raw mode.
#include "host/common/terminal_key.hpp"

#include <termios.h>
#include <unistd.h>

namespace pixboard {

void readTerminalKey() {
  if (!isatty(STDIN_FILENO)) {
    return;
  }
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    return;
  }
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    // Keys typed before the report appeared do not answer it.
    tcflush(STDIN_FILENO, TCIFLUSH);
    char key = 0;
    [[maybe_unused]] const ssize_t count = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
}

}  // namespace pixboard
