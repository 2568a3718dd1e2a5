// The editing loop: one pass per key (or none), movement with wrap-around, painting, AUTO mode,
// the colour keys and the hand-over to the commands.
#pragma once

#include <string_view>

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

// Reads keys into keyText until none is left: every key typed ahead is thrown away unseen.
void discardPendingKeys(Program& program);

// The entry from the redraw chain: discards typed-ahead keys, then continues at editLoop.
Entry enterEditLoop(Program& program);
Entry editLoop(Program& program);

}  // namespace pixboard
