// The page's PNG downloads and uploads: a drawing file as a picture of RGBA pixels, and RGBA
// pixels as a drawing file, through the converter's palette mapping and the services' channel.
// The page itself encodes and decodes the PNG (the browser has the codec; libpng is not here).
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "convert/drawing_file.hpp"
#include "convert/palette_mapping.hpp"
#include "convert/picture.hpp"
#include "host/host.hpp"

namespace pixboard {
namespace {

// What the last call has to tell: why it failed, or what the mapping changed.
std::string lastMessage;

// The picture of the drawing file at `path` as RGBA bytes the caller frees; null when the file
// cannot be used.
std::uint8_t* pictureOfDrawingFile(const char* path, int scale, bool transparent, int* width,
                                   int* height) {
  lastMessage.clear();
  try {
    const Picture picture =
        scaledPicture(pictureOfDrawing(readDrawingFile(path), Extent::picture), scale);
    const std::vector<std::uint8_t> pixels = rgbaOfPicture(picture, transparent);
    auto* rgba = static_cast<std::uint8_t*>(std::malloc(pixels.size()));
    if (rgba == nullptr) {
      lastMessage = "not enough memory";
      return nullptr;
    }
    std::memcpy(rgba, pixels.data(), pixels.size());
    *width = picture.width;
    *height = picture.height;
    return rgba;
  } catch (const ConversionError& error) {
    lastMessage = error.what();
    return nullptr;
  }
}

}  // namespace
}  // namespace pixboard

extern "C" {

// The picture of the drawing file at `path` (the 42 x 30 pixels the editor shows), each pixel a
// scale x scale square, as RGBA bytes the caller frees; null when the file cannot be used.
EMSCRIPTEN_KEEPALIVE std::uint8_t* pixboardPictureOfDrawing(const char* path, int scale, int* width,
                                                            int* height) {
  return pixboard::pictureOfDrawingFile(path, scale, false, width, height);
}

// The same with colour 0 fully transparent (alpha 0), for a transparent PNG download.
EMSCRIPTEN_KEEPALIVE std::uint8_t* pixboardTransparentPictureOfDrawing(const char* path, int scale,
                                                                       int* width, int* height) {
  return pixboard::pictureOfDrawingFile(path, scale, true, width, height);
}

// Writes the drawing of an uploaded picture (RGBA, a whole multiple of 42 x 30 or 43 x 31, the
// converter's size rule) to `path`, as the editor's Save writes it. Returns whether it was written.
EMSCRIPTEN_KEEPALIVE int pixboardDrawingOfPicture(const std::uint8_t* rgba, int width, int height,
                                                  const char* path) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    const RgbaImage image{width, height,
                          std::vector<std::uint8_t>(rgba, rgba + std::size_t(width) * height * 4)};
    const ImportedPicture imported =
        importPicture(image, std::nullopt, AcceptedExtents::pictureOrBlock);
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

// Whether the drawing file at `path` is one the converter reads, and so one the editor's Load
// shows; when it is not, the message says why.
EMSCRIPTEN_KEEPALIVE int pixboardCheckDrawing(const char* path) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    readDrawingFile(path);
    return 1;
  } catch (const ConversionError& error) {
    lastMessage = error.what();
    return 0;
  }
}

// The 401 words of the drawing file at `path`, into `words`; false (and the message) when the
// file is no drawing the converter reads.
EMSCRIPTEN_KEEPALIVE int pixboardWordsOfDrawing(const char* path, std::int16_t* words) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    const Drawing drawing = readDrawingFile(path);
    std::copy(drawing.begin(), drawing.end(), words);
    return 1;
  } catch (const ConversionError& error) {
    lastMessage = error.what();
    return 0;
  }
}

// Writes 401 words to `path` as the editor's Save writes a drawing; false and the message when
// it cannot.
EMSCRIPTEN_KEEPALIVE int pixboardDrawingOfWords(const std::int16_t* words, const char* path) {
  using namespace pixboard;
  lastMessage.clear();
  try {
    Drawing drawing{};
    std::copy(words, words + drawing.size(), drawing.begin());
    writeDrawingFile(path, drawing);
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
