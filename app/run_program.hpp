// The trampoline: runs the program's entries one after another, sends service errors to the
// error trap, and turns the way the program ended into its exit status.
#pragma once

#include "editor/program.hpp"

namespace pixboard {

inline constexpr int exitEnded = 0;
inline constexpr int exitUntrappedError = 1;
inline constexpr int exitBadOption = 2;
inline constexpr int exitScriptRanOut = 3;

// Runs one whole session from restartEditor; returns the exit status.
int runProgram(Program& program);

}  // namespace pixboard
