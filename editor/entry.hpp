// The program's named entries. Every entry does its work and returns the entry to continue at;
// the trampoline runs them one after another until the program ends.
#pragma once

namespace pixboard {

enum class Entry {
  restartEditor,
  redrawScreen,
  drawGridAndPanels,
  drawSwatchAndFrame,
  enterEditLoop,  // from the redraw chain: discards typed-ahead keys, then editLoop
  editLoop,
  // The questions, one per command that asks first.
  askSave,
  askLoad,
  askNew,
  askClear,
  askEnd,
  askRestore,
  // The commands.
  newCommand,
  clearCommand,
  restoreCommand,
  fillCommand,
  helpScreen,
  endCommand,
  saveDialog,
  loadDialog,
  restoreAndRedraw,
  errorTrap,
  // Not an entry: the program has ended normally (exit status 0).
  programEnded,
};

}  // namespace pixboard
