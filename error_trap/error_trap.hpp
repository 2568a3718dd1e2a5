// The error trap, and the report for an error that no trap catches.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

// The trap's entry: reports the error being handled, waits for a key, resumes at
// restoreAndRedraw.
Entry errorTrap(Program& program);

// The service layer's report of an error raised before the trap was installed or while it
// runs: on the screen when there is a display, else on the terminal; waits for one key.
void reportUntrappedError(Program& program, int errorNumber);

}  // namespace pixboard
