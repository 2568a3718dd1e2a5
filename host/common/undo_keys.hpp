// The keys a host keeps for taking steps back and forward: Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z)
// in the window, <undo> and <redo> in key scripts and recordings. They never reach the program.
#pragma once

#include "host/host.hpp"

namespace pixboard {

// Scan codes no PC keyboard reports, so that no key of the program's can be taken for them.
inline constexpr KeyEvent undoKey{0, 0xF0};
inline constexpr KeyEvent redoKey{0, 0xF1};

}  // namespace pixboard
