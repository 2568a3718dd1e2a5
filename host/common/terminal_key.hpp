// One key read from the process's terminal, for hosts that have one.
#pragma once

namespace pixboard {

// Waits for one key on standard input when it is a terminal (raw mode: no echo, no line
// editing, the mode restored after); returns at once when it is not.
void readTerminalKey();

}  // namespace pixboard
