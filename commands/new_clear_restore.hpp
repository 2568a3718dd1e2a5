// New, Clear and Restore, each after its question was answered yes.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry newCommand(Program& program);
Entry clearCommand(Program& program);
Entry restoreCommand(Program& program);

}  // namespace pixboard
