// The load dialog: a drawing file named by the user read into the snapshot and shown.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry loadDialog(Program& program);

}  // namespace pixboard
