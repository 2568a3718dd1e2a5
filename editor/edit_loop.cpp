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
  screen.printNumber(program.state.column, false);
  screen.printText(" ", true);
  screen.locateText(2, 73);
  screen.printText("Y=", false);
  screen.printNumber(program.state.row, true);
}

void moveTo(EditorState& state, CellPosition position) {
  state.column = position.column;
  state.row = position.row;
  state.cursorX = geometry::cursorXForColumn(position.column);
  state.cursorY = geometry::cursorYForRow(position.row);
}

bool cursorMoved(const EditorState& state) {
  return state.previousCursorX != state.cursorX || state.previousCursorY != state.cursorY;
}

// Paints the cell under the cursor and its preview pixel. The fill paints over the sprite where
// it covers the cell, so the sprite is then shown afresh: every pass ends with it shown once,
// at the cursor, in AUTO mode too.
Entry paintCell(Program& program) {
  Screen& screen = program.services.screen;
  const EditorState& state = program.state;
  CursorSprite& sprite = program.cursorSprite;
  if (cursorMoved(state)) {
    sprite.takeAway(program);
  }
  const geometry::CellInterior cell = geometry::cellInterior(state.column, state.row);
  screen.fillBox(cell.topLeft, cell.bottomRight, state.penColour);
  screen.setPixel(geometry::previewPixel(state.column, state.row), state.penColour);
  sprite.paintedOver();
  sprite.showAtCursor(program);
  blinkCursor(program);
  return Entry::editLoop;
}

// Takes the sprite away from where the last pass left it and shows it at the cursor; a sprite
// that something painted over is just shown again.
Entry cursorStep(Program& program) {
  CursorSprite& sprite = program.cursorSprite;
  if (cursorMoved(program.state) || !sprite.drawn()) {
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
      moveTo(state, moveCursor({state.column, state.row}, dispatch.move));
      break;
    case KeyAction::gridColourUp:
      state.gridColour = nextColour(state.gridColour);
      return Entry::drawGridAndPanels;
    case KeyAction::gridColourDown:
      state.gridColour = previousColour(state.gridColour);
      return Entry::drawGridAndPanels;
    case KeyAction::penColourUp:
      state.penColour = nextColour(state.penColour);
      return Entry::drawSwatchAndFrame;
    case KeyAction::penColourDown:
      state.penColour = previousColour(state.penColour);
      return Entry::drawSwatchAndFrame;
    case KeyAction::toggleAuto:
      state.autoMode = state.autoMode == 1 ? 0 : 1;
      showAutoLabel(program);
      break;
    case KeyAction::command:
      return dispatch.command;
    case KeyAction::none:
      break;
  }

  if (state.autoMode == 1 || state.keyText == " ") {
    return paintCell(program);
  }
  return cursorStep(program);
}

}  // namespace pixboard
