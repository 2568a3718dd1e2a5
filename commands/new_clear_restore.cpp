// New, Clear and Restore, each after its question was answered yes.
#include "commands/new_clear_restore.hpp"

#include "commands/confirm_prompt.hpp"
#include "commands/picture.hpp"
#include "services/image_block.hpp"

namespace pixboard {

Entry newCommand(Program&) {
  return Entry::restartEditor;
}

Entry clearCommand(Program& program) {
  takeSnapshot(program);
  clearPicture(program);
  blankQuestion(program.services.screen);
  return Entry::editLoop;
}

Entry restoreCommand(Program& program) {
  Screen& screen = program.services.screen;
  // A snapshot that holds no image (nothing captured since the start) is refused before the
  // picture is blanked, so the trap takes and gives back the picture as it is.
  checkImagePut(geometry::captureTopLeft, program.images.snapshot);
  clearPicture(program);
  blankQuestion(screen);
  putImageXor(screen, geometry::captureTopLeft, program.images.snapshot);
  rebuildGridFromPreview(program);
  return Entry::editLoop;
}

}  // namespace pixboard
