// The one boundary between the program and the machine: clock, events, the presented screen and
// the speaker. The SDL window and the headless runner both implement it; nothing above it knows
// which.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/exit_status.hpp"

namespace pixboard {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 350;

// The live picture: one colour number 0..15 per pixel, row by row from the top. Whoever draws
// calls touch() so that the host presents a frame only when something changed, or touchRows()
// with the rows it drew in, so that whoever looks again and again (the session fuzzer's check of
// the grid after every key) looks again only at rows drawn in since.
struct Framebuffer {
  // Rows are marked a band of eight at a time: marking the rows of a cell or a line of text costs
  // two or three stores.
  static constexpr int bandRows = 8;

  std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
  std::uint64_t generation = 0;
  // The generation at which a row of each band was last drawn in.
  std::array<std::uint64_t, (screenHeight + bandRows - 1) / bandRows> bandGenerations{};

  void touch() {
    ++generation;
    bandGenerations.fill(generation);
  }
  // Rows top..bottom, clipped to the screen. Clipped by plain comparisons: std::max and std::min
  // take their arguments by reference, which instrumented builds keep on a guarded stack frame.
  void touchRows(int top, int bottom) {
    ++generation;
    const int first = (top < 0 ? 0 : top) / bandRows;
    const int last = (bottom > screenHeight - 1 ? screenHeight - 1 : bottom) / bandRows;
    for (int band = first; band <= last; ++band) {
      bandGenerations[static_cast<std::size_t>(band)] = generation;
    }
  }
  // Whether row y (on the screen) may have been drawn in after the generation `since`.
  bool rowDrawnSince(int y, std::uint64_t since) const {
    return bandGenerations[static_cast<std::size_t>(y / bandRows)] > since;
  }
};

// The 16 colours as shown on the monitor, 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> paletteRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A key as the keyboard controller reports it: a character code (0 for extended keys) and the
// key's scan code.
struct KeyEvent {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Receives the keys the host collects while it pumps events.
class KeySink {
 public:
  virtual void keyTyped(KeyEvent key) = 0;

 protected:
  ~KeySink() = default;
};

// One note on the speaker's timeline, in host seconds; frequencyHz 0 is a rest.
struct Tone {
  double startSeconds = 0;
  double endSeconds = 0;
  double frequencyHz = 0;
};

// Cuts a list of notes at `seconds`, as silenceFrom does the speaker's: notes that start then or
// later go, and notes still sounding then end then.
inline void cutTonesFrom(std::vector<Tone>& tones, double seconds) {
  std::erase_if(tones, [seconds](const Tone& tone) { return tone.startSeconds >= seconds; });
  for (Tone& tone : tones) {
    tone.endSeconds = std::min(tone.endSeconds, seconds);
  }
}

// Thrown out of pump() when the host ends the session (the window closed, the key script ran
// out). The program's trampoline turns it into the exit status; nothing else catches it.
struct SessionEnd {
  int exitStatus = ExitStatus::ended;
};

// Thrown when a file the host writes for the user (a screenshot, a recording) cannot be
// written; the process then ends as for a bad option. Out of pump() it passes the program by.
struct HostOutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Host {
 public:
  static constexpr double noDeadline = std::numeric_limits<double>::infinity();

  virtual ~Host() = default;

  // Monotonic seconds since the host started.
  virtual double nowSeconds() = 0;
  // Time of day in hundredths of a second since midnight, 0 .. 8,639,999.
  virtual std::int32_t timeOfDayHundredths() = 0;

  // Handles pending events: keys go to the sink, the framebuffer is presented if it changed.
  // When the deadline lies in the future, first waits for the next event or the deadline,
  // whichever comes first. May throw SessionEnd or HostOutputError.
  virtual void pump(double deadlineSeconds) = 0;
  // Without a display the untrapped-error report goes to the machine's terminal: this writes
  // its text there, and the next waits for one key on it, or returns at once when there is none.
  virtual void writeToTerminal(std::string_view text) = 0;
  virtual void waitForTerminalKey() = 0;

  // Connects the program's screen and keyboard. Called once, before anything else.
  virtual void attach(const Framebuffer& framebuffer, KeySink& keys) = 0;
  // Makes the 640x350 display available; false when the machine has none.
  virtual bool openDisplay() = 0;
  // Gives the display back (the program is ending).
  virtual void closeDisplay() = 0;

  // Adds a note to the speaker's timeline; notes arrive in time order and never overlap.
  virtual void scheduleTone(const Tone& tone) = 0;
  // Cuts every note from this moment on: the speaker falls silent then.
  virtual void silenceFrom(double seconds) = 0;
};

}  // namespace pixboard
