// Pictures and drawings meet on a screen of their own: the services' put and capture of image
// blocks do the packing, so the layout of a drawing is written in one place only.
#include "convert/picture.hpp"

#include <cassert>
#include <memory>

#include "editor/editor_state.hpp"
#include "services/image_block.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

// A machine with a display and nothing else: the screen needs a host to enter its mode.
class ScreenOnlyHost : public Host {
 public:
  double nowSeconds() override { return 0; }
  std::int32_t timeOfDayHundredths() override { return 0; }
  void pump(double) override {}
  void writeToTerminal(std::string_view) override {}
  void waitForTerminalKey() override {}
  void attach(const Framebuffer&, KeySink&) override {}
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  void scheduleTone(const Tone&) override {}
  void silenceFrom(double) override {}
};

// The screen position of the picture's top-left pixel.
Point origin(Extent extent) {
  return extent == Extent::block ? geometry::captureTopLeft : geometry::previewPixel(1, 1);
}

Extent extentOf(const Picture& picture) {
  if (picture.width == extentWidth(Extent::block)) {
    return Extent::block;
  }
  return Extent::picture;
}

}  // namespace

int extentWidth(Extent extent) {
  return extent == Extent::block ? geometry::columns + 1 : geometry::columns;
}

int extentHeight(Extent extent) {
  return extent == Extent::block ? geometry::rows + 1 : geometry::rows;
}

Picture pictureOfDrawing(const Drawing& drawing, Extent extent) {
  ScreenOnlyHost host;
  const auto screenObject = std::make_unique<Screen>(host);  // 224 KB: not on the stack
  Screen& screen = *screenObject;
  screen.setGraphicsMode();
  putImageXor(screen, geometry::captureTopLeft, drawing);

  Picture picture{extentWidth(extent), extentHeight(extent), {}};
  picture.colours.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  const Point topLeft = origin(extent);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.colours.push_back(screen.pixelAt(topLeft.x + x, topLeft.y + y));
    }
  }
  return picture;
}

Drawing drawingOfPicture(const Picture& picture) {
  const Extent extent = extentOf(picture);
  assert(picture.width == extentWidth(extent) && picture.height == extentHeight(extent));
  ScreenOnlyHost host;
  const auto screenObject = std::make_unique<Screen>(host);
  Screen& screen = *screenObject;
  screen.setGraphicsMode();
  const Point topLeft = origin(extent);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      screen.writePixel(topLeft.x + x, topLeft.y + y, picture.at(x, y) & 15);
    }
  }
  Drawing drawing{};
  captureImage(screen, geometry::captureTopLeft, geometry::captureBottomRight, drawing);
  return drawing;
}

}  // namespace pixboard
