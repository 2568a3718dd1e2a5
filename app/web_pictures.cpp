// The page's PNG downloads and uploads: a drawing file as a picture of RGBA pixels, and RGBA
// pixels as a drawing file, through the converter's palette mapping and the services' channel.
// The page itself encodes and decodes the PNG (the browser has the codec; libpng is not here).
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/drawing_file.hpp"
#include "convert/palette_mapping.hpp"
#include "convert/picture.hpp"
#include "host/host.hpp"

namespace pixboard {
namespace {

// What the last call has to tell: why it failed, or what the mapping changed.
std::string lastMessage;

// The scale of an upload: the one at which its width is a picture's or a block's. A size that
// fits neither is refused by the import, with the sizes it accepts.
int uploadScale(int width) {
  for (const Extent extent : {Extent::picture, Extent::block}) {
    if (width >= extentWidth(extent) && width % extentWidth(extent) == 0) {
      return width / extentWidth(extent);
    }
  }
  return 1;
}

}  // namespace
}  // namespace pixboard

extern "C" {

// The picture of the drawing file at `path` (the 42 x 30 pixels the editor shows), each pixel a
// scale x scale square, as RGBA bytes the caller frees; null when the file cannot be used.
EMSCRIPTEN_KEEPALIVE std::uint8_t* pixboardPictureOfDrawing(const char* path, int scale, int* width,
                                                            int* height) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    const Picture picture =
        scaledPicture(pictureOfDrawing(readDrawingFile(path), Extent::picture), scale);
    auto* rgba = static_cast<std::uint8_t*>(std::malloc(picture.colours.size() * 4));
    if (rgba == nullptr) {
      lastMessage = "not enough memory";
      return nullptr;
    }
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
      const std::uint32_t rgb = paletteRgb[picture.colours[i]];
      rgba[i * 4] = static_cast<std::uint8_t>(rgb >> 16);
      rgba[i * 4 + 1] = static_cast<std::uint8_t>(rgb >> 8);
      rgba[i * 4 + 2] = static_cast<std::uint8_t>(rgb);
      rgba[i * 4 + 3] = 0xFF;
    }
    *width = picture.width;
    *height = picture.height;
    return rgba;
  } catch (const ConversionError& error) {
    lastMessage = error.what();
    return nullptr;
  }
}

// Writes the drawing of an uploaded picture (RGBA, 42 x 30 or 43 x 31 pixels at any whole
// scale) to `path`, as the editor's Save writes it. Returns whether it was written.
EMSCRIPTEN_KEEPALIVE int pixboardDrawingOfPicture(const std::uint8_t* rgba, int width, int height,
                                                  const char* path) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    const RgbaImage image{width, height,
                          std::vector<std::uint8_t>(rgba, rgba + std::size_t(width) * height * 4)};
    const ImportedPicture imported =
        importPicture(image, uploadScale(width), AcceptedExtents::pictureOrBlock);
    writeDrawingFile(path, drawingOfPicture(imported.picture));
    if (imported.inexactPixels > 0) {
      lastMessage = std::to_string(imported.inexactPixels) +
                    " pixels of no palette colour took the nearest of the 16 colours";
    }
    return 1;
  } catch (const ConversionError& error) {
    lastMessage = error.what();
    return 0;
  }
}

EMSCRIPTEN_KEEPALIVE const char* pixboardConversionMessage() {
  return pixboard::lastMessage.c_str();
}
}
