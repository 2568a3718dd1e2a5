// The load dialog: a drawing file named by the user read into the snapshot, which
// restoreAndRedraw then shows in the preview and the grid.
#include "drawing_files/load_dialog.hpp"

#include <string>

#include "commands/picture.hpp"
#include "drawing_files/name_step.hpp"
#include "editor/image_file.hpp"
#include "services/image_block.hpp"

namespace pixboard {
namespace {

using namespace drawing_files;

constexpr std::string_view loadPrompt = "                    LOAD FILE-NAME:";
constexpr std::string_view notFoundText = "                    FILE NOT FIND";

// Reads the whole drawing and checks that its block can be shown before anything of it reaches
// the snapshot: a read that fails part-way or a block that cannot be put leaves the picture
// as it was when the dialog began.
void readDrawing(Program& program, const std::string& fileName) {
  Drawing drawing{};
  readImageFile(program.services.channel, FileNaming::program, fileName, drawing);
  checkImagePut(geometry::captureTopLeft, drawing);
  program.images.snapshot = drawing;
}

}  // namespace

Entry loadDialog(Program& program) {
  Services& services = program.services;
  takeSnapshot(program);
  program.dialogCaptureHeld = true;

  std::string& name = program.state.dialogNames.loadName;
  for (;;) {
    if (!askDrawingName(program, loadPrompt, name)) {
      return Entry::programEnded;
    }
    if (isQuitName(name)) {
      services.screen.clearScreen();
      return Entry::restoreAndRedraw;
    }
    const std::string fileName = drawingFileName(name);
    if (!holdsDrawing(services.channel, fileName)) {
      services.screen.printText(notFoundText, true);
      services.sound.playTone(questionToneHz, questionToneTicks);
      // Takes away an empty drawing that was there before (or forgets the probe's empty answer)
      // before the wait, so that a session ended at this question leaves no empty drawing.
      services.files.deleteFile(fileName);
      program.state.keyText = services.keyboard.waitKey();
      continue;
    }
    readDrawing(program, fileName);
    return finishDrawingDialog(program);
  }
}

}  // namespace pixboard
