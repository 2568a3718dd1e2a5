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
  const EditorState::Cursor& cursor = program.state.cursor;
  previousCursorX_ = cursor.cursorX;
  previousCursorY_ = cursor.cursorY;
  putCursorSprite(program, cursor.cursorX, cursor.cursorY);
  drawn_ = true;
}

void CursorSprite::takeAway(Program& program) {
  if (drawn_) {
    putCursorSprite(program, previousCursorX_, previousCursorY_);
    drawn_ = false;
  }
}

void CursorSprite::flipAtCursor(Program& program) {
  const EditorState::Cursor& cursor = program.state.cursor;
  putCursorSprite(program, cursor.cursorX, cursor.cursorY);
}

}  // namespace pixboard
