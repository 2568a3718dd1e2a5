// The 640x350, 16-colour screen: its pixels, the text cursor over its 80x25 text cells, and the
// drawing and text services the editor writes with.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.hpp"
#include "services/surface.hpp"

namespace pixboard {

struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

inline constexpr int textColumns = 80;
inline constexpr int textRows = 25;
inline constexpr int textWindowLastRow = 24;  // rows 1..24 scroll; row 25 never does
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 14;

// A colour argument: only the low byte counts, and a low byte above 15 draws as 15.
int colourFromArgument(int colour);
// A real coordinate: rounded to the nearest whole number (halves to even), low 16 bits kept.
int coordinateFromReal(double value);
// A whole point from two real coordinates, by the rule above.
Point pointFromReals(double x, double y);

class Screen {
 public:
  explicit Screen(Host& host);
  // The surface lies over the screen's own framebuffer.
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Selects the one graphics mode; raises 5 when the host has no display. A second call
  // while the mode is active changes nothing.
  void setGraphicsMode();
  bool inGraphicsMode() const { return graphicsMode_; }
  // Every pixel to colour 0, text cursor to row 1, column 1.
  void clearScreen();
  // Turns the function-key legend off (it is never on in this program).
  void hideKeyLine();
  // The screen's part of the reset at the start of a run: the drawing colour to its default.
  void resetDrawingState();

  // Text cursor: rows 1..25, columns 1..80 (column 81 after writing in column 80). Raises 5.
  void locateText(int row, int column);
  // Writes the text as one item at the text cursor (colour 15 on 0), then a line break if asked.
  void printText(std::string_view text, bool withLineBreak);
  // Writes the sign (space or minus), the digits and one space as one item.
  void printNumber(double value, bool withLineBreak);
  int textRow() const { return textRow_; }
  int textColumn() const { return textColumn_; }

  // The drawing services raise 5 outside the graphics mode. Points come in either order and
  // are clipped to the screen; colours follow colourFromArgument.
  void drawLine(Point first, Point second, int colour);
  void drawBox(Point first, Point second, int colour);
  void fillBox(Point first, Point second, int colour);
  void setPixel(Point point, int colour);
  // The pixel's colour 0..15, or -1 off the screen.
  int getPixel(Point point) const;

  // Raw access for the other screen services (image blocks, fill, line input's cursor).
  static bool onScreen(int x, int y) {
    return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
  }
  std::uint8_t pixelAt(int x, int y) const { return surface_.at(x, y); }
  void writePixel(int x, int y, int colour) {
    surface_.set(x, y, static_cast<std::uint8_t>(colour));
  }
  // The screen's pixels as a surface for the pixel operations, 640 x 350; writes through it
  // want a touch() after them.
  Surface& surface() { return surface_; }
  const Surface& surface() const { return surface_; }
  // Call after raw writes so the host presents the change: anywhere, or in rows top..bottom.
  void touch() { framebuffer_.touch(); }
  void touchRows(int top, int bottom) { framebuffer_.touchRows(top, bottom); }
  const Framebuffer& framebuffer() const { return framebuffer_; }
  Framebuffer& framebuffer() { return framebuffer_; }

 private:
  void writeItem(std::string_view item);
  void writeCharacter(char character);
  void lineBreak();
  void scrollTextWindow();

  Host& host_;
  Framebuffer framebuffer_;
  Surface surface_{framebuffer_.pixels.data(), screenWidth, screenHeight};
  bool graphicsMode_ = false;
  int textRow_ = 1;
  int textColumn_ = 1;
  bool textScrolled_ = false;  // whether the text window scrolled during this printText
  int drawingColour_ = 15;
};

}  // namespace pixboard
