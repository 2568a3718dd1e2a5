// Start-up and the redraw chain: restartEditor -> redrawScreen -> drawGridAndPanels ->
// drawSwatchAndFrame -> the editing loop.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

Entry restartEditor(Program& program);
Entry redrawScreen(Program& program);
Entry drawGridAndPanels(Program& program);
Entry drawSwatchAndFrame(Program& program);
// Sets autoLabel from autoMode and prints "AUTO: " and the label; returns to its caller.
void showAutoLabel(Program& program);

}  // namespace pixboard
