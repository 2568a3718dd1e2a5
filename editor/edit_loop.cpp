// The editing loop: one pass per key (or none), movement with wrap-around, painting, AUTO mode,
// the colour keys and the hand-over to the commands.
#include "editor/edit_loop.hpp"

#include "editor/dispatch.hpp"
#include "editor/movement.hpp"
#include "editor/startup.hpp"

namespace pixboard {
namespace {

constexpr int lastColour = 15;

// The final pair of sprite puts of a pass blinks the cursor; the waits after them pace the
// passes (about 2 Hz when idle) and end as soon as a key waits.
constexpr double hiddenSeconds = 0.15;
constexpr double shownSeconds = 0.35;

int nextColour(int colour) {
  return colour == lastColour ? 0 : colour + 1;
}
int previousColour(int colour) {
  return colour == 0 ? lastColour : colour - 1;
}

void waitForKeyOrSeconds(Program& program, double seconds) {
  Services& services = program.services;
  services.keyboard.waitForKeyUntil(services.host.nowSeconds() + seconds);
}

void blinkCursor(Program& program) {
  CursorSprite::flipAtCursor(program);
  waitForKeyOrSeconds(program, hiddenSeconds);
  CursorSprite::flipAtCursor(program);
  waitForKeyOrSeconds(program, shownSeconds);
}

void showPosition(Program& program) {
  Screen& screen = program.services.screen;
  screen.locateText(2, 65);
  screen.printText("X=", false);
  screen.printNumber(program.state.cursor.column, false);
  screen.printText(" ", true);
  screen.locateText(2, 73);
  screen.printText("Y=", false);
  screen.printNumber(program.state.cursor.row, true);
}

void moveTo(EditorState::Cursor& cursor, CellPosition position) {
  cursor.column = position.column;
  cursor.row = position.row;
  cursor.cursorX = geometry::cursorXForColumn(position.column);
  cursor.cursorY = geometry::cursorYForRow(position.row);
}

// Whether the cursor has left the place where the sprite was last shown.
bool cursorMoved(const Program& program) {
  const EditorState::Cursor& cursor = program.state.cursor;
  const CursorSprite& sprite = program.cursorSprite;
  return sprite.previousCursorX() != cursor.cursorX || sprite.previousCursorY() != cursor.cursorY;
}

// Paints the cell under the cursor and its preview pixel. The fill paints over the sprite where
// it covers the cell, so the sprite is then shown afresh: every pass ends with it shown once,
// at the cursor, in AUTO mode too.
Entry paintCell(Program& program) {
  Screen& screen = program.services.screen;
  const EditorState::Cursor& cursor = program.state.cursor;
  const int penColour = program.state.pens.penColour;
  CursorSprite& sprite = program.cursorSprite;
  if (cursorMoved(program)) {
    sprite.takeAway(program);
  }
  const geometry::CellInterior cell = geometry::cellInterior(cursor.column, cursor.row);
  screen.fillBox(cell.topLeft, cell.bottomRight, penColour);
  screen.setPixel(geometry::previewPixel(cursor.column, cursor.row), penColour);
  sprite.paintedOver();
  sprite.showAtCursor(program);
  blinkCursor(program);
  return Entry::editLoop;
}

// Takes the sprite away from where the last pass left it and shows it at the cursor; a sprite
// that something painted over is just shown again.
Entry cursorStep(Program& program) {
  CursorSprite& sprite = program.cursorSprite;
  if (cursorMoved(program) || !sprite.drawn()) {
    sprite.takeAway(program);
    sprite.showAtCursor(program);
  }
  blinkCursor(program);
  return Entry::editLoop;
}

}  // namespace

void discardPendingKeys(Program& program) {
  do {
    program.state.keyText = program.services.keyboard.readKey();
  } while (!program.state.keyText.empty());
}

Entry enterEditLoop(Program& program) {
  discardPendingKeys(program);
  return Entry::editLoop;
}

Entry editLoop(Program& program) {
  if (program.onEditPass) {
    program.onEditPass(program);
  }
  EditorState& state = program.state;
  showPosition(program);
  state.keyText = program.services.keyboard.readKey();

  const KeyDispatch dispatch = dispatchKey(state.keyText);
  switch (dispatch.action) {
    case KeyAction::move:
      moveTo(state.cursor, moveCursor({state.cursor.column, state.cursor.row}, dispatch.move));
      break;
    case KeyAction::gridColourUp:
      state.pens.gridColour = nextColour(state.pens.gridColour);
      return Entry::drawGridAndPanels;
    case KeyAction::gridColourDown:
      state.pens.gridColour = previousColour(state.pens.gridColour);
      return Entry::drawGridAndPanels;
    case KeyAction::penColourUp:
      state.pens.penColour = nextColour(state.pens.penColour);
      return Entry::drawSwatchAndFrame;
    case KeyAction::penColourDown:
      state.pens.penColour = previousColour(state.pens.penColour);
      return Entry::drawSwatchAndFrame;
    case KeyAction::toggleAuto:
      state.pens.autoMode = state.pens.autoMode == 1 ? 0 : 1;
      showAutoLabel(program);
      break;
    case KeyAction::command:
      return dispatch.command;
    case KeyAction::none:
      break;
  }

  if (state.pens.autoMode == 1 || state.keyText == " ") {
    return paintCell(program);
  }
  return cursorStep(program);
}

}  // namespace pixboard
