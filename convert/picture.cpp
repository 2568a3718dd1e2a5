// Pictures and drawings meet on a surface of their own, the size of the block: the services'
// put and capture of image blocks do the packing, so the layout of a drawing is written in one
// place only.
#include "convert/picture.hpp"

#include <algorithm>
#include <cassert>

#include "editor/editor_state.hpp"
#include "services/image_block.hpp"
#include "services/surface.hpp"

namespace pixboard {
namespace {

// Where the picture's top-left pixel lies in the block: the preview starts a column and a row
// in, past the margin.
Point origin(Extent extent) {
  const Point preview = geometry::previewPixel(1, 1);
  if (extent == Extent::block) {
    return {0, 0};
  }
  return {preview.x - geometry::captureTopLeft.x, preview.y - geometry::captureTopLeft.y};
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
  // The load's own check: the block must fit the screen from the capture rectangle's corner.
  checkImagePut(geometry::captureTopLeft, drawing);
  // A block larger than the capture rectangle still shows only its part inside it.
  Surface surface(std::max<int>(drawing[0], extentWidth(Extent::block)),
                  std::max<int>(drawing[1], extentHeight(Extent::block)));
  putImageXor(surface, {0, 0}, drawing);

  Picture picture{extentWidth(extent), extentHeight(extent), {}};
  picture.colours.reserve(static_cast<std::size_t>(picture.width) * picture.height);
  const Point topLeft = origin(extent);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.colours.push_back(surface.at(topLeft.x + x, topLeft.y + y));
    }
  }
  return picture;
}

Drawing drawingOfPicture(const Picture& picture) {
  const Extent extent = extentOf(picture);
  assert(picture.width == extentWidth(extent) && picture.height == extentHeight(extent));
  Surface surface(extentWidth(Extent::block), extentHeight(Extent::block));
  const Point topLeft = origin(extent);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      surface.set(topLeft.x + x, topLeft.y + y, picture.at(x, y) & 15);
    }
  }
  Drawing drawing{};
  captureImage(surface, {0, 0}, {surface.width() - 1, surface.height() - 1}, drawing);
  return drawing;
}

}  // namespace pixboard
