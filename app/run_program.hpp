// The trampoline: runs the program's entries one after another, sends service errors to the
// error trap, and turns the way the program ended into its exit status.
#pragma once

#include "editor/program.hpp"

namespace pixboard {

// Runs one whole session from restartEditor; returns the exit status.
int runProgram(Program& program);

}  // namespace pixboard
