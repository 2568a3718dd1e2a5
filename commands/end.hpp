// The End command after its question was answered yes: the farewell lines and the last tone.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry endCommand(Program& program);

}  // namespace pixboard
