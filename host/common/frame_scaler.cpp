// The sharp-bilinear scaler. Enlarging by a whole multiple k first and only then resampling
// linearly keeps each framebuffer pixel a solid block: an output pixel blends two source pixels
// only where its sample falls between two enlarged pixels of different source pixels, so blends
// appear only at the seams. Both passes are folded into one table per axis.
#include "host/common/frame_scaler.hpp"

#include <algorithm>
#include <cstring>

namespace pixboard {
namespace {

constexpr int largestMultiple = 8;

int ceilDivide(int a, int b) {
  return (a + b - 1) / b;
}

// For each output pixel along one axis: the source pixels either side of its sample point in
// the k-times enlarged picture, and the weight of the second one in 256ths.
std::vector<FrameScaler::Tap> makeTaps(int sourceSize, int outputSize) {
  const int multiple = std::clamp(ceilDivide(outputSize, sourceSize), 1, largestMultiple);
  const std::int64_t enlarged = static_cast<std::int64_t>(multiple) * sourceSize;
  std::vector<FrameScaler::Tap> taps(static_cast<std::size_t>(outputSize));
  for (int i = 0; i < outputSize; ++i) {
    // The output pixel's centre in enlarged pixels, less half a pixel (so that an integer is an
    // enlarged pixel's centre), in 256ths; left of the first centre it clamps to the edge.
    const std::int64_t position =
        std::max<std::int64_t>(0, ((2 * i + 1) * enlarged - outputSize) * 256 / (2 * outputSize));
    std::int64_t index = position >> 8;
    std::uint32_t weight = static_cast<std::uint32_t>(position & 255);
    if (index >= enlarged - 1) {
      index = enlarged - 1;
      weight = 0;
    }
    FrameScaler::Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(index / multiple);
    tap.second = static_cast<int>(std::min(index + 1, enlarged - 1) / multiple);
    tap.weight = tap.first == tap.second ? 0 : weight;
  }
  return taps;
}

// The output indices [begin, end) whose taps read a source pixel in [low, high).
std::pair<int, int> outputSpan(const std::vector<FrameScaler::Tap>& taps, int low, int high) {
  auto reads = [&](const FrameScaler::Tap& tap) {
    return (tap.first >= low && tap.first < high) ||
           (tap.weight != 0 && tap.second >= low && tap.second < high);
  };
  const int size = static_cast<int>(taps.size());
  int begin = 0;
  while (begin < size && !reads(taps[static_cast<std::size_t>(begin)])) {
    ++begin;
  }
  int end = size;
  while (end > begin && !reads(taps[static_cast<std::size_t>(end - 1)])) {
    --end;
  }
  return {begin, end};
}

void fill(const PixelTarget& target, int x, int y, int width, int height, std::uint32_t value) {
  for (int row = y; row < y + height; ++row) {
    std::uint32_t* line = target.pixels + static_cast<std::ptrdiff_t>(row) * target.pitchPixels;
    std::fill(line + x, line + x + width, value);
  }
}

}  // namespace

PixelRect letterboxRect(int windowWidth, int windowHeight) {
  PixelRect rect{0, 0, std::max(windowWidth, 0), std::max(windowHeight, 0)};
  if (rect.width * 3 > rect.height * 4) {
    rect.width = rect.height * 4 / 3;
  } else {
    rect.height = rect.width * 3 / 4;
  }
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

void FrameScaler::resize(int windowWidth, int windowHeight) {
  windowWidth_ = std::max(windowWidth, 0);
  windowHeight_ = std::max(windowHeight, 0);
  output_ = letterboxRect(windowWidth_, windowHeight_);
  columns_ = makeTaps(screenWidth, output_.width);
  rows_ = makeTaps(screenHeight, output_.height);
  columnMultiple_ = std::clamp(ceilDivide(output_.width, screenWidth), 1, largestMultiple);
  columnsReplicate_ = columnMultiple_ * screenWidth == output_.width;
  for (ScaledRow& row : cache_) {
    row.pixels.assign(static_cast<std::size_t>(output_.width), 0);
    row.sourceRow = -1;
  }
}

void FrameScaler::setColours(const std::array<std::uint32_t, 16>& colourValues,
                             std::uint32_t black) {
  colours_ = colourValues;
  black_ = black;
}

PixelRect FrameScaler::affectedRect(PixelRect source) const {
  const int left = std::max(source.x, 0);
  const int top = std::max(source.y, 0);
  const int right = std::min(source.x + source.width, screenWidth);
  const int bottom = std::min(source.y + source.height, screenHeight);
  if (left >= right || top >= bottom || output_.empty()) {
    return {};
  }
  const auto [firstColumn, endColumn] = outputSpan(columns_, left, right);
  const auto [firstRow, endRow] = outputSpan(rows_, top, bottom);
  if (firstColumn >= endColumn || firstRow >= endRow) {
    return {};
  }
  return {output_.x + firstColumn, output_.y + firstRow, endColumn - firstColumn,
          endRow - firstRow};
}

void FrameScaler::scaleRow(const std::uint8_t* sourceRow, int firstColumn, int lastColumn,
                           std::uint32_t* out) const {
  if (columnsReplicate_) {
    // Each source pixel becomes a run of columnMultiple_ equal pixels.
    int column = firstColumn;
    int source = column / columnMultiple_;
    while (column < lastColumn) {
      const std::uint32_t colour = colours_[sourceRow[source] & 15];
      const int runEnd = std::min(lastColumn, (source + 1) * columnMultiple_);
      out = std::fill_n(out, runEnd - column, colour);
      column = runEnd;
      ++source;
    }
    return;
  }
  for (int column = firstColumn; column < lastColumn; ++column) {
    const Tap& tap = columns_[static_cast<std::size_t>(column)];
    std::uint32_t colour = colours_[sourceRow[tap.first] & 15];
    if (tap.weight != 0) {
      colour = blendPixels(colour, colours_[sourceRow[tap.second] & 15], tap.weight);
    }
    *out++ = colour;
  }
}

// Rows are asked for in rising order, so two cached rows are enough: the victim is always the
// lower one, which the current output row no longer needs.
const std::uint32_t* FrameScaler::scaledRow(const std::uint8_t* framebufferPixels, int sourceRow,
                                            int firstColumn, int lastColumn) {
  for (const ScaledRow& row : cache_) {
    if (row.sourceRow == sourceRow) {
      return row.pixels.data();
    }
  }
  ScaledRow& victim = cache_[0].sourceRow <= cache_[1].sourceRow ? cache_[0] : cache_[1];
  victim.sourceRow = sourceRow;
  scaleRow(framebufferPixels + static_cast<std::ptrdiff_t>(sourceRow) * screenWidth, firstColumn,
           lastColumn, victim.pixels.data());
  return victim.pixels.data();
}

PixelRect FrameScaler::renderRect(const std::uint8_t* framebufferPixels, PixelRect source,
                                  const PixelTarget& target) {
  const PixelRect affected = affectedRect(source);
  if (affected.empty() || target.width < windowWidth_ || target.height < windowHeight_) {
    return {};
  }
  const int firstColumn = affected.x - output_.x;
  const int lastColumn = firstColumn + affected.width;
  const std::size_t rowBytes = static_cast<std::size_t>(affected.width) * sizeof(std::uint32_t);
  for (ScaledRow& row : cache_) {
    row.sourceRow = -1;  // the column range differs from the last call's
  }
  for (int y = affected.y; y < affected.y + affected.height; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y - output_.y)];
    std::uint32_t* out =
        target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitchPixels + affected.x;
    const std::uint32_t* upper = scaledRow(framebufferPixels, tap.first, firstColumn, lastColumn);
    if (tap.weight == 0) {
      std::memcpy(out, upper, rowBytes);
      continue;
    }
    const std::uint32_t* lower = scaledRow(framebufferPixels, tap.second, firstColumn, lastColumn);
    for (int x = 0; x < affected.width; ++x) {
      out[x] = blendPixels(upper[x], lower[x], tap.weight);
    }
  }
  return affected;
}

void FrameScaler::renderAll(const std::uint8_t* framebufferPixels, const PixelTarget& target) {
  if (target.width < windowWidth_ || target.height < windowHeight_) {
    return;
  }
  const PixelRect& picture = output_;
  const int below = picture.y + picture.height;
  const int right = picture.x + picture.width;
  fill(target, 0, 0, windowWidth_, picture.y, black_);
  fill(target, 0, below, windowWidth_, windowHeight_ - below, black_);
  fill(target, 0, picture.y, picture.x, picture.height, black_);
  fill(target, right, picture.y, windowWidth_ - right, picture.height, black_);
  renderRect(framebufferPixels, {0, 0, screenWidth, screenHeight}, target);
}

}  // namespace pixboard
