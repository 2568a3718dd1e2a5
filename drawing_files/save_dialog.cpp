// The save dialog: the picture as captured when the save began, written to a drawing file named
// by the user, with a question before a non-empty file is replaced.
#include "drawing_files/save_dialog.hpp"

#include <string>

#include "commands/picture.hpp"
#include "drawing_files/name_step.hpp"
#include "editor/image_file.hpp"

namespace pixboard {
namespace {

using namespace drawing_files;

constexpr std::string_view savePrompt = "                    SAVE FILE-NAME:";
constexpr std::string_view overWriteQuestion = "                    OVER-WRITE? (Y/N)";

enum class Answer { replace, askAgainForName };

// Asks on a new row for every key until it is yes or no.
Answer askOverWrite(Program& program) {
  Services& services = program.services;
  for (;;) {
    services.screen.printText(overWriteQuestion, true);
    program.state.keyText = services.keyboard.waitKey();
    const std::string& key = program.state.keyText;
    if (key == "Y" || key == "y") {
      return Answer::replace;
    }
    if (key == "N" || key == "n") {
      return Answer::askAgainForName;
    }
  }
}

void writeDrawing(Program& program, const std::string& fileName) {
  writeImageFile(program.services.channel, FileNaming::program, fileName, program.images.snapshot);
}

}  // namespace

Entry saveDialog(Program& program) {
  Services& services = program.services;
  takeSnapshot(program);
  program.dialogCaptureHeld = true;

  std::string& name = program.state.dialogNames.saveName;
  for (;;) {
    if (!askDrawingName(program, savePrompt, name)) {
      return Entry::programEnded;
    }
    if (isQuitName(name)) {
      services.screen.clearScreen();
      return Entry::restoreAndRedraw;
    }
    const std::string fileName = drawingFileName(name);
    if (holdsDrawing(services.channel, fileName)) {
      services.sound.playTone(questionToneHz, beepTicks);
      if (askOverWrite(program) == Answer::askAgainForName) {
        continue;
      }
    }
    writeDrawing(program, fileName);
    return finishDrawingDialog(program);
  }
}

}  // namespace pixboard
