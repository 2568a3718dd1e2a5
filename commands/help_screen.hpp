// The help screen with its cycling frames.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry helpScreen(Program& program);

}  // namespace pixboard
