// The timelapse of a session: the picture each time it changed, as an animated GIF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor_state.hpp"
#include "editor/program.hpp"
#include "host/host.hpp"
#include "timelapse/gif_animation.hpp"

namespace pixboard {

// Every field is given: the command line holds the defaults.
struct TimelapseOptions {
  std::string path;
  int framesPerSecond;
  int scale;  // each picture pixel a square of this many GIF pixels
};

// Looks at the preview whenever the editing screen shows it and adds a frame when the picture
// differs from the last frame; only the rectangle that changed is written. The last frame is
// held for two seconds. A session whose picture never showed gets one blank frame.
class Timelapse {
 public:
  static constexpr int holdLastCentiseconds = 200;

  // Throws HostOutputError when the file cannot be created.
  // The GIF is written on `drive`, the machine's when none. Throws HostOutputError when the
  // drive refuses it.
  explicit Timelapse(TimelapseOptions options, DrivePointer drive = nullptr);

  // Captures the picture at the top of every pass of the program's editing loop, where the
  // editing screen shows it; help, dialogs and the trap never do. Call before the run.
  void watch(Program& program);
  // After the run: a session that ended inside a pass of the editing loop (its window closed
  // or its script ran out there) still shows that pass's change.
  void sessionEnded(const Program& program, int exitStatus);
  // The editing screen is showing: the preview holds the picture.
  void capture(const Screen& screen);
  // Writes the last frame and ends the file. Throws HostOutputError when it cannot be written.
  void finish();

  // Frames so far, the one still to be written included.
  std::size_t frames() const { return writtenFrames_ + (pending_ ? 1 : 0); }

 private:
  using Picture = std::array<std::uint8_t, geometry::columns * geometry::rows>;

  void writePending(int delayCentiseconds);
  int nextDelayCentiseconds() const;

  TimelapseOptions options_;
  DrivePointer drive_;
  GifAnimation gif_;
  std::optional<std::uint64_t> seenGeneration_;
  Picture shown_{};    // the picture of the last frame
  Picture written_{};  // the picture as the GIF shows it so far
  bool pending_ = false;
  std::size_t writtenFrames_ = 0;
};

}  // namespace pixboard
