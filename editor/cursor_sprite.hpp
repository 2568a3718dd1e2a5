// The cursor sprite on the screen: shown at the cursor, taken away from where it was left, and
// marked when something paints over it. Only this unit changes where and whether it is drawn.
#pragma once

namespace pixboard {

struct Program;

// Where the sprite was last shown (previousCursorX, previousCursorY) and whether it is still
// drawn there. Painting a cell, repainting the grid or clearing the screen paints over it; it is
// then shown afresh instead of put where it no longer is, which would leave a stray image of it
// behind.
class CursorSprite {
 public:
  bool drawn() const { return drawn_; }
  int previousCursorX() const { return previousCursorX_; }
  int previousCursorY() const { return previousCursorY_; }
  // Something drew over the sprite, or the screen was cleared: it is drawn nowhere.
  void paintedOver() { drawn_ = false; }
  // Puts the sprite at the cursor and remembers that it is left there.
  void showAtCursor(Program& program);
  // Takes the sprite away from where it was left, if it is still drawn there.
  void takeAway(Program& program);
  // One put at the cursor, for the blink: a pair of them leaves the screen as it was.
  static void flipAtCursor(Program& program);

 private:
  int previousCursorX_ = 0;
  int previousCursorY_ = 0;
  bool drawn_ = false;
};

}  // namespace pixboard
