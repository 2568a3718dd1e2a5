// The Fill command: floods the preview from the cursor's cell and repaints the grid.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry fillCommand(Program& program);

}  // namespace pixboard
