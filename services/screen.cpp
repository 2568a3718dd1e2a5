// The screen's mode, the argument rules for colours and coordinates, and the drawing services
// (lines, boxes, filled boxes, single pixels). The text services live in text_output.cpp.
#include "services/screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "services/error.hpp"
#include "services/pixel_rows.hpp"

namespace pixboard {
namespace {

constexpr int maximumColour = 15;
constexpr int defaultDrawingColour = 15;

// The smaller and the larger of two values, taken by value: std::min and std::max take them by
// reference, which an instrumented build keeps on a guarded stack frame at every call.
int smaller(int a, int b) {
  return a < b ? a : b;
}
int larger(int a, int b) {
  return a < b ? b : a;
}

void requireGraphicsMode(const Screen& screen) {
  if (!screen.inGraphicsMode()) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
}

// a / b and a % b rounded towards minus infinity, for b > 0.
std::int64_t floorDivide(std::int64_t a, std::int64_t b, std::int64_t& remainder) {
  std::int64_t quotient = a / b;
  remainder = a % b;
  if (remainder < 0) {
    remainder += b;
    --quotient;
  }
  return quotient;
}

// step * rise / run rounded to the nearest whole number, halves upwards; 0 for a run of 0.
// The product of two differences of int coordinates needs more than 64 bits, so it is divided
// in two parts, the rise split at bit 17: with 0 <= step <= run < 2^32 and |rise| <= run, no
// part reaches 2^50.
std::int64_t roundedShare(std::int64_t step, std::int64_t rise, std::int64_t run) {
  if (run == 0) {
    return 0;
  }
  constexpr int lowBits = 17;
  const std::int64_t high = rise >> lowBits;  // rise = high * 2^17 + low, 0 <= low < 2^17
  const std::int64_t low = rise & ((std::int64_t{1} << lowBits) - 1);
  std::int64_t highRemainder = 0;
  const std::int64_t highQuotient = floorDivide(step * high, run, highRemainder);
  std::int64_t remainder = 0;
  const std::int64_t quotient =
      floorDivide(highRemainder * (std::int64_t{1} << lowBits) + step * low, run, remainder);
  // step * rise = (highQuotient * 2^17 + quotient) * run + remainder, 0 <= remainder < run.
  return highQuotient * (std::int64_t{1} << lowBits) + quotient + (2 * remainder >= run ? 1 : 0);
}

}  // namespace

int colourFromArgument(int colour) {
  const int lowByte = colour & 0xFF;
  return std::min(lowByte, maximumColour);
}

int coordinateFromReal(double value) {
  if (!std::isfinite(value)) {
    return 0;
  }
  // nearbyint rounds halves to even in the default rounding mode; fmod is exact, so the low
  // 16 bits survive even for values far beyond the range of an integer type.
  double low = std::fmod(std::nearbyint(value), 65536.0);
  if (low < 0) {
    low += 65536.0;
  }
  const auto bits = static_cast<std::uint16_t>(low);
  return static_cast<std::int16_t>(bits);
}

Point pointFromReals(double x, double y) {
  return {coordinateFromReal(x), coordinateFromReal(y)};
}

Screen::Screen(Host& host) : host_(host) {}

void Screen::setGraphicsMode() {
  if (graphicsMode_) {
    return;
  }
  if (!host_.openDisplay()) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  graphicsMode_ = true;
  drawingColour_ = defaultDrawingColour;
  clearScreen();
}

void Screen::clearScreen() {
  framebuffer_.pixels.fill(0);
  textRow_ = 1;
  textColumn_ = 1;
  framebuffer_.touch();
}

void Screen::hideKeyLine() {
  // The legend is never on in this program: there is nothing to hide.
}

void Screen::resetDrawingState() {
  drawingColour_ = defaultDrawingColour;
}

// Walks the line along its longer axis and rounds the other coordinate of each step, so every
// pixel is exact whatever the ends; only the steps that fall on the screen are visited, so a
// line from far off the screen costs no more than one across it.
void Screen::drawLine(Point first, Point second, int colour) {
  // A horizontal or vertical line is a box one pixel wide; the editor draws only these.
  if (first.x == second.x || first.y == second.y) {
    fillBox(first, second, colour);
    return;
  }
  requireGraphicsMode(*this);
  const auto value = static_cast<std::uint8_t>(colourFromArgument(colour));
  const std::int64_t dx = std::int64_t{second.x} - first.x;
  const std::int64_t dy = std::int64_t{second.y} - first.y;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  // Always step from the smaller end, so the order of the points never changes the pixels.
  if ((alongX && dx < 0) || (!alongX && dy < 0)) {
    std::swap(first, second);
  }
  const int start = alongX ? first.x : first.y;
  const int end = alongX ? second.x : second.y;
  const int across = alongX ? first.y : first.x;
  const std::int64_t major = std::abs(alongX ? dx : dy);
  const std::int64_t minor =
      alongX ? second.y - std::int64_t{first.y} : second.x - std::int64_t{first.x};
  const int limit = alongX ? screenWidth - 1 : screenHeight - 1;
  const int acrossLimit = alongX ? screenHeight - 1 : screenWidth - 1;

  for (std::int64_t step = std::max(start, 0); step <= std::min(end, limit); ++step) {
    const std::int64_t other = across + roundedShare(step - start, minor, major);
    if (other < 0 || other > acrossLimit) {
      continue;
    }
    const auto x = static_cast<int>(alongX ? step : other);
    const auto y = static_cast<int>(alongX ? other : step);
    framebuffer_.pixels[y * screenWidth + x] = value;
  }
  framebuffer_.touchRows(smaller(first.y, second.y), larger(first.y, second.y));
}

void Screen::drawBox(Point first, Point second, int colour) {
  drawLine({first.x, first.y}, {second.x, first.y}, colour);
  drawLine({first.x, second.y}, {second.x, second.y}, colour);
  drawLine({first.x, first.y}, {first.x, second.y}, colour);
  drawLine({second.x, first.y}, {second.x, second.y}, colour);
}

void Screen::fillBox(Point first, Point second, int colour) {
  requireGraphicsMode(*this);
  const int left = smaller(first.x, second.x);
  const int right = larger(first.x, second.x);
  const int top = smaller(first.y, second.y);
  const int bottom = larger(first.y, second.y);
  if (right < 0 || left >= screenWidth || bottom < 0 || top >= screenHeight) {
    return;
  }
  // The clipped edges are plain values computed once, before the loop.
  const int clampedLeft = larger(left, 0);
  const int clampedRight = smaller(right, screenWidth - 1);
  const int clampedTop = larger(top, 0);
  const int clampedBottom = smaller(bottom, screenHeight - 1);
  const auto width = static_cast<std::size_t>(clampedRight - clampedLeft + 1);
  const auto value = static_cast<std::uint8_t>(colourFromArgument(colour));
  std::uint8_t* row = framebuffer_.pixels.data() + clampedTop * screenWidth + clampedLeft;
  // Eight pixels a store rather than a memset a row: the editor's boxes are 9 x 9 cells and
  // lines one pixel wide, and an instrumented build's memset costs more than such a row. A row
  // of eight or more ends with a store of its last eight pixels, which may overlap the one
  // before it, rather than a pixel at a time (a cell's ninth pixel).
  const std::uint64_t eight = pixel_rows::repeated(value);
  for (int y = clampedTop; y <= clampedBottom; ++y, row += screenWidth) {
    if (width < 8) {
      for (std::size_t x = 0; x < width; ++x) {
        row[x] = value;
      }
      continue;
    }
    for (std::size_t x = 0; x + 8 < width; x += 8) {
      pixel_rows::storeEight(row + x, eight);
    }
    pixel_rows::storeEight(row + width - 8, eight);
  }
  framebuffer_.touchRows(clampedTop, clampedBottom);
}

void Screen::setPixel(Point point, int colour) {
  requireGraphicsMode(*this);
  if (!onScreen(point.x, point.y)) {
    return;
  }
  writePixel(point.x, point.y, colourFromArgument(colour));
  framebuffer_.touchRows(point.y, point.y);
}

int Screen::getPixel(Point point) const {
  requireGraphicsMode(*this);
  if (!onScreen(point.x, point.y)) {
    return -1;
  }
  return pixelAt(point.x, point.y);
}

}  // namespace pixboard
