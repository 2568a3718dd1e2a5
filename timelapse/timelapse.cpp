// The timelapse: reads the 42x30 picture out of the preview, finds the rectangle that changed
// since the frame before, and writes each frame once the next one shows how long it lasts.
#include "timelapse/timelapse.hpp"

#include <algorithm>
#include <cmath>

#include "host/common/frame_changes.hpp"
#include "host/common/output_file.hpp"

namespace pixboard {

Timelapse::Timelapse(TimelapseOptions options, DrivePointer drive)
    : options_(std::move(options)),
      drive_(drive ? std::move(drive) : machineDrive()),
      gif_(*drive_, options_.path, geometry::columns, geometry::rows, options_.scale) {}

void Timelapse::watch(Program& program) {
  program.onEditPass = [this](const Program& shown) { capture(shown.services.screen); };
}

void Timelapse::sessionEnded(const Program& program, int exitStatus) {
  if (exitStatus != ExitStatus::untrappedError && program.entry == Entry::editLoop) {
    capture(program.services.screen);
  }
}

void Timelapse::capture(const Screen& screen) {
  const std::uint64_t generation = screen.framebuffer().generation;
  if (seenGeneration_ == generation) {
    return;
  }
  seenGeneration_ = generation;
  const Surface& surface = screen.surface();
  Picture picture;
  for (int row = 1; row <= geometry::rows; ++row) {
    const Point first = geometry::previewPixel(1, row);
    const std::uint8_t* line = surface.row(first.y) + first.x;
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
    rect = changedBounds(written_.data(), shown_.data(), geometry::columns, geometry::rows);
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
