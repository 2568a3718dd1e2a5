// The save dialog: the picture's snapshot written to a drawing file named by the user.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry saveDialog(Program& program);

}  // namespace pixboard
