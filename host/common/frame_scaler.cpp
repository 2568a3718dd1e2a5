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

// The output indices [begin, end) whose taps read a source pixel in [low, high). Along the
// output both a tap's first and its last pixel read never decrease, so the span is contiguous.
std::pair<int, int> outputSpan(const std::vector<FrameScaler::Tap>& taps, int low, int high) {
  const auto begin =
      std::partition_point(taps.begin(), taps.end(), [&](const FrameScaler::Tap& tap) {
        return (tap.weight != 0 ? tap.second : tap.first) < low;
      });
  const auto end = std::partition_point(
      begin, taps.end(), [&](const FrameScaler::Tap& tap) { return tap.first < high; });
  return {static_cast<int>(begin - taps.begin()), static_cast<int>(end - taps.begin())};
}

// Four pixels at a time (the compiler's portable vector types: SSE2 on x86-64, NEON on ARM),
// each channel widened to 16 bits, where a product of a channel and a weight fits.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));
using SixteenChannels = std::uint8_t __attribute__((vector_size(16)));
using WideChannels = std::uint16_t __attribute__((vector_size(32)));

// Blends two scaled rows into the window, as blendPixels does pixel by pixel.
void blendRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
               int count, std::uint32_t weight) {
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  const auto share = static_cast<std::uint16_t>(weight);
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    SixteenChannels first;
    SixteenChannels second;
    std::memcpy(&first, upper + x, sizeof first);
    std::memcpy(&second, lower + x, sizeof second);
    const WideChannels sum = __builtin_convertvector(first, WideChannels) * keep +
                             __builtin_convertvector(second, WideChannels) * share;
    const SixteenChannels blended = __builtin_convertvector(sum >> 8, SixteenChannels);
    std::memcpy(out + x, &blended, sizeof blended);
  }
  for (; x < count; ++x) {
    out[x] = blendPixels(upper[x], lower[x], weight);
  }
}

// Each output column copies source column / multiple; with the multiple known at compile time
// the division is a multiplication.
template <int multiple>
void replicateRow(const std::uint8_t* sourceRow, const std::uint32_t* colours, int firstColumn,
                  int lastColumn, std::uint32_t* out) {
  for (int column = firstColumn; column < lastColumn; ++column) {
    *out++ = colours[sourceRow[column / multiple] & 15];
  }
}

void replicateRow(int multiple, const std::uint8_t* sourceRow, const std::uint32_t* colours,
                  int firstColumn, int lastColumn, std::uint32_t* out) {
  static constexpr std::array table = {&replicateRow<1>, &replicateRow<2>, &replicateRow<3>,
                                       &replicateRow<4>, &replicateRow<5>, &replicateRow<6>,
                                       &replicateRow<7>, &replicateRow<8>};
  static_assert(table.size() == largestMultiple);
  table[static_cast<std::size_t>(multiple - 1)](sourceRow, colours, firstColumn, lastColumn, out);
}

// Runs of output columns that copy one source column, each with the blend that may follow it.
std::vector<FrameScaler::ColumnRun> columnRunsOf(const std::vector<FrameScaler::Tap>& taps) {
  std::vector<FrameScaler::ColumnRun> runs;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const FrameScaler::Tap& tap = taps[i];
    if (runs.empty() || runs.back().source != tap.first || runs.back().weight != 0) {
      runs.push_back({static_cast<int>(i), tap.first, 0, tap.first, 0});
    }
    FrameScaler::ColumnRun& run = runs.back();
    if (tap.weight == 0) {
      ++run.copies;
    } else {
      run.second = tap.second;
      run.weight = tap.weight;
    }
  }
  return runs;
}

// Writes `count` copies of a pixel, four at a time: up to three more than asked, which the
// scaled rows' margins take.
constexpr int copiesAtOnce = 4;

void storeCopies(std::uint32_t* out, std::uint32_t pixel, int count) {
  const FourPixels four = {pixel, pixel, pixel, pixel};
  std::memcpy(out, &four, sizeof four);
  for (int i = copiesAtOnce; i < count; i += copiesAtOnce) {
    std::memcpy(out + i, &four, sizeof four);
  }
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
  columnRuns_ = columnRunsOf(columns_);
  int longestRun = 0;
  for (const ColumnRun& run : columnRuns_) {
    longestRun = std::max(longestRun, run.copies + 1);
  }
  rowMargin_ = longestRun + copiesAtOnce;
  for (ScaledRow& row : cache_) {
    row.store.assign(static_cast<std::size_t>(output_.width + 2 * rowMargin_), 0);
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

// Writes output columns [firstColumn, lastColumn) to out. Where the picture is a whole
// multiple of the framebuffer's width each column copies one source pixel; otherwise the
// column runs are written, the first perhaps beginning a little before firstColumn and the last
// ending after lastColumn, in the row's margins: each source pixel's colour is looked up once,
// and stored four at a time.
void FrameScaler::scaleRow(const std::uint8_t* sourceRow, int firstColumn, int lastColumn,
                           std::uint32_t* out) const {
  if (columnsReplicate_) {
    replicateRow(columnMultiple_, sourceRow, colours_.data(), firstColumn, lastColumn, out);
    return;
  }
  auto run =
      std::partition_point(columnRuns_.begin(), columnRuns_.end(),
                           [&](const ColumnRun& next) { return next.firstOutput <= firstColumn; });
  --run;
  out -= firstColumn - run->firstOutput;
  for (; run != columnRuns_.end() && run->firstOutput < lastColumn; ++run) {
    const std::uint32_t colour = colours_[sourceRow[run->source] & 15];
    storeCopies(out, colour, run->copies);
    out += run->copies;
    if (run->weight != 0) {
      *out++ = blendPixels(colour, colours_[sourceRow[run->second] & 15], run->weight);
    }
  }
}

// Rows are asked for in rising order, so two cached rows are enough: the victim is always the
// lower one, which the current output row no longer needs.
const std::uint32_t* FrameScaler::scaledRow(const std::uint8_t* framebufferPixels, int sourceRow,
                                            int firstColumn, int lastColumn) {
  for (const ScaledRow& row : cache_) {
    if (row.sourceRow == sourceRow) {
      return row.store.data() + rowMargin_;
    }
  }
  ScaledRow& victim = cache_[0].sourceRow <= cache_[1].sourceRow ? cache_[0] : cache_[1];
  victim.sourceRow = sourceRow;
  std::uint32_t* pixels = victim.store.data() + rowMargin_;
  scaleRow(framebufferPixels + static_cast<std::ptrdiff_t>(sourceRow) * screenWidth, firstColumn,
           lastColumn, pixels);
  return pixels;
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
    blendRows(upper, lower, out, affected.width, tap.weight);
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
