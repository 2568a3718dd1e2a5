// The trampoline: runs the program's entries one after another, sends service errors to the
// error trap, and turns the way the program ended into its exit status.
#include "app/run_program.hpp"

#include <new>

#include "commands/confirm_prompt.hpp"
#include "commands/end.hpp"
#include "commands/fill.hpp"
#include "commands/help_screen.hpp"
#include "commands/new_clear_restore.hpp"
#include "commands/picture.hpp"
#include "drawing_files/load_dialog.hpp"
#include "drawing_files/save_dialog.hpp"
#include "editor/edit_loop.hpp"
#include "editor/startup.hpp"
#include "error_trap/error_trap.hpp"
#include "services/error.hpp"

namespace pixboard {
namespace {

Entry runEntry(Program& program, Entry entry) {
  switch (entry) {
    case Entry::restartEditor:
      return restartEditor(program);
    case Entry::redrawScreen:
      return redrawScreen(program);
    case Entry::drawGridAndPanels:
      return drawGridAndPanels(program);
    case Entry::drawSwatchAndFrame:
      return drawSwatchAndFrame(program);
    case Entry::enterEditLoop:
      return enterEditLoop(program);
    case Entry::editLoop:
      return editLoop(program);
    case Entry::askSave:
      return confirmPrompt(program, Question::save);
    case Entry::askLoad:
      return confirmPrompt(program, Question::load);
    case Entry::askNew:
      return confirmPrompt(program, Question::newPicture);
    case Entry::askClear:
      return confirmPrompt(program, Question::clear);
    case Entry::askEnd:
      return confirmPrompt(program, Question::end);
    case Entry::askRestore:
      return confirmPrompt(program, Question::restore);
    case Entry::newCommand:
      return newCommand(program);
    case Entry::clearCommand:
      return clearCommand(program);
    case Entry::restoreCommand:
      return restoreCommand(program);
    case Entry::fillCommand:
      return fillCommand(program);
    case Entry::helpScreen:
      return helpScreen(program);
    case Entry::endCommand:
      return endCommand(program);
    case Entry::saveDialog:
      return saveDialog(program);
    case Entry::loadDialog:
      return loadDialog(program);
    case Entry::restoreAndRedraw:
      return restoreAndRedraw(program);
    case Entry::errorTrap:
      return errorTrap(program);
    case Entry::programEnded:
      break;
  }
  return Entry::programEnded;
}

// The report ends the program with its own status, also when the session ends during its wait.
void reportUntrappedErrorToEnd(Program& program, int errorNumber) {
  try {
    reportUntrappedError(program, errorNumber);
  } catch (const SessionEnd&) {
  }
}

// Runs entries until the program ends; service errors go to the trap while it is installed
// and idle, otherwise to the untrapped-error report. Memory running out anywhere is error 7.
int runEntries(Program& program) {
  Entry next = Entry::restartEditor;
  while (next != Entry::programEnded) {
    int errorNumber = 0;
    try {
      program.entry = next;
      next = runEntry(program, next);
      continue;
    } catch (const ServiceError& error) {
      errorNumber = error.number();
    } catch (const std::bad_alloc&) {
      errorNumber = static_cast<int>(ErrorNumber::outOfMemory);
    }
    TrapState& trap = program.trap;
    if (!trap.installed() || trap.handlingError()) {
      reportUntrappedErrorToEnd(program, errorNumber);
      return ExitStatus::untrappedError;
    }
    next = trap.enterTrap(errorNumber);
  }
  return ExitStatus::ended;
}

// What endProgram does on every way out: files closed, sound stopped, display given back.
void endProgram(Services& services) {
  services.channel.abandonFile();
  services.sound.reset();
  services.host.closeDisplay();
}

}  // namespace

int runProgram(Program& program) {
  int status = ExitStatus::ended;
  try {
    status = runEntries(program);
  } catch (const SessionEnd& end) {
    status = end.exitStatus;
  }
  endProgram(program.services);
  return status;
}

}  // namespace pixboard
