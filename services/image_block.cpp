// Capture of a screen rectangle into an image block, and its exclusive-or put back on the screen.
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

}  // namespace

int imageBlockWords(int width, int height) {
  return static_cast<int>(blockWords(width, height));
}

void captureImage(const Screen& screen, Point corner1, Point corner2,
                  std::span<std::int16_t> array) {
  const int left = std::min(corner1.x, corner2.x);
  const int right = std::max(corner1.x, corner2.x);
  const int top = std::min(corner1.y, corner2.y);
  const int bottom = std::max(corner1.y, corner2.y);
  if (!screen.inGraphicsMode() || !Screen::onScreen(left, top) ||
      !Screen::onScreen(right, bottom)) {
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
  const std::uint8_t* row = screen.framebuffer().pixels.data() + top * screenWidth + left;
  for (int y = top; y <= bottom; ++y, row += screenWidth) {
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
  if (array.size() < headerWords) {
    return false;
  }
  const std::int64_t width = array[0];
  const std::int64_t height = array[1];
  return width > 0 && height > 0 && Screen::onScreen(topLeft.x, topLeft.y) &&
         topLeft.x + width - 1 < screenWidth && topLeft.y + height - 1 < screenHeight &&
         blockWords(width, height) <= static_cast<std::int64_t>(array.size());
}

void checkImagePut(Point topLeft, std::span<const std::int16_t> array) {
  if (!canPutImage(topLeft, array)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
}

// Works a byte of each plane at a time: the four plane bytes give the colours of eight pixels
// at once, and bytes that are zero in every plane leave their pixels alone.
void putImageXor(Screen& screen, Point topLeft, std::span<const std::int16_t> array) {
  if (!screen.inGraphicsMode()) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  checkImagePut(topLeft, array);
  const int width = array[0];
  const int height = array[1];
  const std::int64_t rowBytes = bytesPerPlaneRow(width);
  auto& pixels = screen.framebuffer().pixels;

  std::int64_t rowStart = 2 * headerWords;
  for (int j = 0; j < height; ++j, rowStart += planes * rowBytes) {
    std::uint8_t* screenRow = &pixels[(topLeft.y + j) * screenWidth + topLeft.x];
    for (std::int64_t k = 0; k < rowBytes; ++k) {
      std::uint64_t colours = 0;
      for (int plane = 0; plane < planes; ++plane) {
        colours |= spreadTable[byteAt(array, rowStart + plane * rowBytes + k)] << plane;
      }
      if (colours == 0) {
        continue;
      }
      const int count = static_cast<int>(std::min<std::int64_t>(8, width - 8 * k));
      std::uint8_t* pixel = screenRow + 8 * k;
      for (int i = 0; i < count; ++i) {
        pixel[i] ^= static_cast<std::uint8_t>((colours >> (8 * i)) & 0x0F);
      }
    }
  }
  screen.touch();
}

}  // namespace pixboard
