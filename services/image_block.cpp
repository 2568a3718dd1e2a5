// Capture of a surface's rectangle into an image block, and its exclusive-or put back.
//
// Block layout, as bytes packed two to a signed 16-bit word, the earlier byte in the low half:
//   bytes 0-1   width w in pixels
//   bytes 2-3   height h in pixels
//   bytes 4..   h rows, top first; each row is four plane-rows, planes 0, 1, 2, 3
//   plane-row   B = ceil(w / 8) bytes; pixel i is bit 7 - (i mod 8) of byte i / 8, and holds bit p
//               of the pixel's colour for plane p; the unused low bits of the last byte are 0
#include "services/image_block.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "services/error.hpp"
#include "services/pixel_rows.hpp"

namespace pixboard {
namespace {

constexpr int planes = 4;
constexpr int headerWords = 2;

std::int64_t bytesPerPlaneRow(std::int64_t width) {
  return (width + 7) / 8;
}

std::int64_t blockWords(std::int64_t width, std::int64_t height) {
  return headerWords + 2 * bytesPerPlaneRow(width) * height;
}

std::uint8_t byteAt(std::span<const std::int16_t> array, std::int64_t byteIndex) {
  const auto word = static_cast<std::uint16_t>(array[byteIndex / 2]);
  return static_cast<std::uint8_t>(byteIndex % 2 == 0 ? word & 0xFF : word >> 8);
}

// Writes the block's byte stream into the words of the array, low half first.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::int16_t> array) : array_(array) {}

  void put(std::uint8_t byte) {
    if (lowHalf_) {
      pending_ = byte;
    } else {
      array_[word_++] = static_cast<std::int16_t>(static_cast<std::uint16_t>(pending_ | byte << 8));
    }
    lowHalf_ = !lowHalf_;
  }

 private:
  std::span<std::int16_t> array_;
  std::size_t word_ = headerWords;
  std::uint8_t pending_ = 0;
  bool lowHalf_ = true;
};

using pixel_rows::spreadTable;  // four of these, shifted by the plane, give eight colours

// Whether a block of this header fits the array and, from the point, an extent of this size.
bool blockFits(int extentWidth, int extentHeight, Point topLeft,
               std::span<const std::int16_t> array) {
  if (array.size() < headerWords) {
    return false;
  }
  const std::int64_t width = array[0];
  const std::int64_t height = array[1];
  return width > 0 && height > 0 && topLeft.x >= 0 && topLeft.x < extentWidth && topLeft.y >= 0 &&
         topLeft.y < extentHeight && topLeft.x + width - 1 < extentWidth &&
         topLeft.y + height - 1 < extentHeight &&
         blockWords(width, height) <= static_cast<std::int64_t>(array.size());
}

void requireGraphicsMode(const Screen& screen) {
  if (!screen.inGraphicsMode()) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
}

}  // namespace

int imageBlockWords(int width, int height) {
  return static_cast<int>(blockWords(width, height));
}

void captureImage(const Screen& screen, Point corner1, Point corner2,
                  std::span<std::int16_t> array) {
  requireGraphicsMode(screen);
  captureImage(screen.surface(), corner1, corner2, array);
}

void captureImage(const Surface& surface, Point corner1, Point corner2,
                  std::span<std::int16_t> array) {
  const int left = std::min(corner1.x, corner2.x);
  const int right = std::max(corner1.x, corner2.x);
  const int top = std::min(corner1.y, corner2.y);
  const int bottom = std::max(corner1.y, corner2.y);
  if (!surface.contains(left, top) || !surface.contains(right, bottom)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  if (blockWords(width, height) > static_cast<std::int64_t>(array.size())) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }

  array[0] = static_cast<std::int16_t>(width);
  array[1] = static_cast<std::int16_t>(height);
  ByteWriter writer(array);
  // The rows are read through a plain pointer: the corners were checked above, and a checked
  // index per pixel cost more than the capture itself.
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* row = surface.row(y) + left;
    for (int plane = 0; plane < planes; ++plane) {
      for (int i = 0; i < width; i += 8) {
        const int count = std::min(8, width - i);
        std::uint8_t byte = 0;
        for (int k = 0; k < count; ++k) {
          byte |= static_cast<std::uint8_t>(((row[i + k] >> plane) & 1) << (7 - k));
        }
        writer.put(byte);
      }
    }
  }
}

bool canPutImage(Point topLeft, std::span<const std::int16_t> array) {
  return blockFits(screenWidth, screenHeight, topLeft, array);
}

bool canPutImage(const Surface& surface, Point topLeft, std::span<const std::int16_t> array) {
  return blockFits(surface.width(), surface.height(), topLeft, array);
}

void checkImagePut(Point topLeft, std::span<const std::int16_t> array) {
  if (!canPutImage(topLeft, array)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
}

void putImageXor(Screen& screen, Point topLeft, std::span<const std::int16_t> array) {
  requireGraphicsMode(screen);
  putImageXor(screen.surface(), topLeft, array);
  screen.touchRows(topLeft.y, topLeft.y + array[1] - 1);
}

// Works a byte of each plane at a time: the four plane bytes give the colours of eight pixels
// at once, and bytes that are zero in every plane leave their pixels alone.
void putImageXor(Surface& surface, Point topLeft, std::span<const std::int16_t> array) {
  if (!canPutImage(surface, topLeft, array)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  const int width = array[0];
  const int height = array[1];
  const std::int64_t rowBytes = bytesPerPlaneRow(width);

  std::int64_t rowStart = 2 * headerWords;
  for (int j = 0; j < height; ++j, rowStart += planes * rowBytes) {
    std::uint8_t* surfaceRow = surface.row(topLeft.y + j) + topLeft.x;
    for (std::int64_t k = 0; k < rowBytes; ++k) {
      std::uint64_t colours = 0;
      for (int plane = 0; plane < planes; ++plane) {
        colours |= spreadTable[byteAt(array, rowStart + plane * rowBytes + k)] << plane;
      }
      if (colours == 0) {
        continue;
      }
      const int count = static_cast<int>(std::min<std::int64_t>(8, width - 8 * k));
      std::uint8_t* pixel = surfaceRow + 8 * k;
      for (int i = 0; i < count; ++i) {
        pixel[i] ^= static_cast<std::uint8_t>((colours >> (8 * i)) & 0x0F);
      }
    }
  }
}

}  // namespace pixboard
