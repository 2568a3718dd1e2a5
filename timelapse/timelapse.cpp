// The timelapse: reads the 42x30 picture out of the preview, finds the rectangle that changed
// since the frame before, and writes each frame once the next one shows how long it lasts.
#include "timelapse/timelapse.hpp"

#include <algorithm>
#include <cmath>

namespace pixboard {
namespace {

// The smallest rectangle holding every pixel in which the two pictures differ; empty when none.
PixelRect changedRect(const std::uint8_t* before, const std::uint8_t* after) {
  int left = geometry::columns;
  int right = -1;
  int top = geometry::rows;
  int bottom = -1;
  for (int y = 0; y < geometry::rows; ++y) {
    for (int x = 0; x < geometry::columns; ++x) {
      if (before[y * geometry::columns + x] != after[y * geometry::columns + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
  }
  if (right < 0) {
    return {};
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

Timelapse::Timelapse(TimelapseOptions options)
    : options_(std::move(options)),
      gif_(options_.path, geometry::columns, geometry::rows, options_.scale) {}

void Timelapse::watch(Program& program) {
  program.onEditPass = [this](const Program& shown) {
    capture(shown.services.screen.framebuffer());
  };
}

void Timelapse::sessionEnded(const Program& program, int exitStatus) {
  if (exitStatus != ExitStatus::untrappedError && program.entry == Entry::editLoop) {
    capture(program.services.screen.framebuffer());
  }
}

void Timelapse::capture(const Framebuffer& framebuffer) {
  if (seenGeneration_ == framebuffer.generation) {
    return;
  }
  seenGeneration_ = framebuffer.generation;
  Picture picture;
  for (int row = 1; row <= geometry::rows; ++row) {
    const Point first = geometry::previewPixel(1, row);
    const auto* line =
        &framebuffer.pixels[static_cast<std::size_t>(first.y * screenWidth + first.x)];
    std::copy_n(line, geometry::columns,
                &picture[static_cast<std::size_t>((row - 1) * geometry::columns)]);
  }
  if (frames() > 0 && picture == shown_) {
    return;
  }
  if (pending_) {
    writePending(nextDelayCentiseconds());
  }
  shown_ = picture;
  pending_ = true;
}

// Frame i ends at 100 (i + 1) / fps centiseconds, rounded, so that odd rates keep their pace.
int Timelapse::nextDelayCentiseconds() const {
  const double perFrame = 100.0 / options_.framesPerSecond;
  return static_cast<int>(std::lround(perFrame * static_cast<double>(writtenFrames_ + 1)) -
                          std::lround(perFrame * static_cast<double>(writtenFrames_)));
}

void Timelapse::writePending(int delayCentiseconds) {
  PixelRect rect{0, 0, geometry::columns, geometry::rows};
  if (writtenFrames_ > 0) {
    rect = changedRect(written_.data(), shown_.data());
  }
  gif_.addFrame(shown_, rect, delayCentiseconds);
  written_ = shown_;
  ++writtenFrames_;
  pending_ = false;
}

void Timelapse::finish() {
  if (frames() == 0) {
    // Nothing showed the picture: one blank frame keeps the file a picture.
    pending_ = true;
  }
  writePending(holdLastCentiseconds);
  gif_.close();
}

}  // namespace pixboard
