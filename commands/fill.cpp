// The Fill command: floods the preview from the cursor's cell with the pen colour, repaints the
// grid from the preview and switches AUTO off. The snapshot taken first lets Restore undo it.
#include "commands/fill.hpp"

#include "commands/picture.hpp"
#include "editor/startup.hpp"
#include "services/border_fill.hpp"

namespace pixboard {

Entry fillCommand(Program& program) {
  Screen& screen = program.services.screen;
  EditorState& state = program.state;
  takeSnapshot(program);
  borderFill(screen, geometry::previewPixel(state.cursor.column, state.cursor.row),
             state.pens.penColour);
  rebuildGridFromPreview(program);
  state.pens.autoMode = 0;
  showAutoLabel(program);
  return Entry::editLoop;
}

}  // namespace pixboard
