// The name step of the save and load dialogs, and their ending.
#include "drawing_files/name_step.hpp"

#include <optional>
#include <utility>

#include "services/files.hpp"

namespace pixboard::drawing_files {
namespace {

constexpr std::string_view quitLine = "                    QUIK='Q'";
// Counted in bytes of the typed name, before the extension is added.
constexpr std::size_t longestName = 8;
constexpr std::string_view drawingExtension = ".DRW";
constexpr std::string_view okText = "                    OK!!!";

}  // namespace

bool askDrawingName(Program& program, std::string_view prompt, std::string& name) {
  Services& services = program.services;
  for (;;) {
    services.screen.clearScreen();
    // A folder without drawings lists nothing, so that its first drawing can be saved.
    services.files.listFiles(drawingPattern, NoMatch::listNothing);
    services.screen.printText(quitLine, true);
    std::optional<std::string> typed = services.lineInput.inputLine(prompt);
    if (!typed) {
      return false;
    }
    // Stored before the length check, so a refused name also replaces the caller's earlier one; a
    // broken-off line leaves it untouched.
    name = std::move(*typed);
    if (!name.empty() && name.size() <= longestName) {
      return true;
    }
    services.sound.playTone(questionToneHz, beepTicks);
  }
}

std::string drawingFileName(std::string_view name) {
  return std::string(name) + std::string(drawingExtension);
}

// The channel is closed again before returning because both dialogs go on to read or write the
// drawing through the same one.
bool holdsDrawing(FileChannel& channel, const std::string& fileName) {
  channel.openFile(fileName, FileMode::readWrite);
  const std::uint32_t length = channel.fileLength();
  channel.closeFile();
  // Missing and empty files look alike here: loading reports either as not found, and saving
  // writes over either without asking.
  return length != 0;
}

bool isQuitName(std::string_view name) {
  // Only the single letter matches, so "Q1" is an ordinary name, but no drawing can be saved or
  // loaded as plain "Q".
  return name == "Q" || name == "q";
}

Entry finishDrawingDialog(Program& program) {
  Services& services = program.services;
  services.screen.printText(okText, true);
  program.state.keyText = services.keyboard.waitKey();
  services.screen.clearScreen();
  return Entry::restoreAndRedraw;
}

}  // namespace pixboard::drawing_files
