// Scales the 640x350 framebuffer to a window's pixels in the "sharp bilinear" way: enlarged
// nearest-neighbour by a whole multiple, then resampled linearly to the 4:3 output rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A caller's 32-bit pixels, row by row; the pitch is counted in pixels.
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitchPixels = 0;
};

// The largest 4:3 rectangle that fits a window of this size, centred.
PixelRect letterboxRect(int windowWidth, int windowHeight);

// Blends two 32-bit pixels channel by channel (four 8-bit channels in any order); `weight` is
// the second pixel's share in 256ths, 0..255.
inline std::uint32_t blendPixels(std::uint32_t first, std::uint32_t second, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t evenChannels =
      (((first & 0x00FF00FFu) * keep + (second & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const std::uint32_t oddChannels =
      (((first >> 8) & 0x00FF00FFu) * keep + ((second >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
  return evenChannels | oddChannels;
}

class FrameScaler {
 public:
  // Which two source pixels one output column (or row) blends, and the second one's weight.
  struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };

  // The column taps run by run: one source column copied to `copies` output columns from
  // `firstOutput` on, then, where it meets the next one, perhaps one column blending it with
  // `second` (weight not 0).
  struct ColumnRun {
    int firstOutput = 0;
    int source = 0;
    int copies = 0;
    int second = 0;
    std::uint32_t weight = 0;
  };

  // Builds the blend tables for a window of this size; the colours stay.
  void resize(int windowWidth, int windowHeight);
  // The 16 colours, and the black of the margins, as pixel values of the target's format.
  void setColours(const std::array<std::uint32_t, 16>& colourValues, std::uint32_t black);

  PixelRect outputRect() const { return output_; }
  const std::vector<Tap>& columnTaps() const { return columns_; }
  const std::vector<Tap>& rowTaps() const { return rows_; }

  // The window pixels whose colour depends on some framebuffer pixel inside `source`.
  PixelRect affectedRect(PixelRect source) const;
  // Renders the window pixels that depend on `source` (framebuffer coordinates) into `target`,
  // which has the window's size; returns the rectangle written, in window coordinates.
  PixelRect renderRect(const std::uint8_t* framebufferPixels, PixelRect source,
                       const PixelTarget& target);
  // Renders the whole window: the picture and the black margins around it.
  void renderAll(const std::uint8_t* framebufferPixels, const PixelTarget& target);

 private:
  // One framebuffer row scaled horizontally over the output columns being rendered, with room
  // either side for whole column runs that start before or end after them.
  struct ScaledRow {
    int sourceRow = -1;
    std::vector<std::uint32_t> store;
  };

  const std::uint32_t* scaledRow(const std::uint8_t* framebufferPixels, int sourceRow,
                                 int firstColumn, int lastColumn);
  void scaleRow(const std::uint8_t* sourceRow, int firstColumn, int lastColumn,
                std::uint32_t* out) const;

  int windowWidth_ = 0;
  int windowHeight_ = 0;
  PixelRect output_;
  std::vector<Tap> columns_;  // one per output column
  std::vector<Tap> rows_;     // one per output row
  int columnMultiple_ = 1;
  bool columnsReplicate_ = false;  // every output column copies one source column
  std::vector<ColumnRun> columnRuns_;
  int rowMargin_ = 0;  // pixels of room in a scaled row before (and after) the columns rendered
  std::array<std::uint32_t, 16> colours_{};
  std::uint32_t black_ = 0;
  std::array<ScaledRow, 2> cache_;
};

}  // namespace pixboard
