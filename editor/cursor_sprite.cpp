// The cursor sprite's puts: every one is an exclusive-or, so a second put at the same place
// takes the sprite away again.
#include "editor/cursor_sprite.hpp"

#include "editor/program.hpp"
#include "services/image_block.hpp"

namespace pixboard {
namespace {

void putCursorSprite(Program& program, int x, int y) {
  putImageXor(program.services.screen, {x, y}, program.images.cursorSprite);
}

}  // namespace

void CursorSprite::showAtCursor(Program& program) {
  EditorState& state = program.state;
  state.previousCursorX = state.cursorX;
  state.previousCursorY = state.cursorY;
  putCursorSprite(program, state.cursorX, state.cursorY);
  drawn_ = true;
}

void CursorSprite::takeAway(Program& program) {
  if (drawn_) {
    putCursorSprite(program, program.state.previousCursorX, program.state.previousCursorY);
    drawn_ = false;
  }
}

void CursorSprite::flipAtCursor(Program& program) {
  putCursorSprite(program, program.state.cursorX, program.state.cursorY);
}

}  // namespace pixboard
