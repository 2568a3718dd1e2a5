// The one boundary between the program and the machine: clock, events, the presented screen and
// the speaker. The SDL window and the headless runner both implement it; nothing above it knows
// which.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pixboard {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 350;

// The live picture: one colour number 0..15 per pixel, row by row from the top. Whoever draws
// calls touch() so that the host presents a frame only when something changed.
struct Framebuffer {
  std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
  std::uint64_t generation = 0;

  void touch() { ++generation; }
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

// The PC keyboard's scan codes and the key events it reports, for every host and the keyboard
// service alike.
namespace pc_keys {

// Scan codes of the keys that report one, as the keyboard controller numbers them.
inline constexpr std::uint8_t escScan = 1;
inline constexpr std::uint8_t backspaceScan = 14;
inline constexpr std::uint8_t tabScan = 15;
inline constexpr std::uint8_t enterScan = 28;
inline constexpr std::uint8_t spaceScan = 57;
inline constexpr std::uint8_t f1Scan = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t f11Scan = 133;
inline constexpr std::uint8_t f12Scan = 134;
inline constexpr std::uint8_t homeScan = 71;
inline constexpr std::uint8_t upScan = 72;
inline constexpr std::uint8_t pageUpScan = 73;
inline constexpr std::uint8_t leftScan = 75;
inline constexpr std::uint8_t rightScan = 77;
inline constexpr std::uint8_t endScan = 79;
inline constexpr std::uint8_t downScan = 80;
inline constexpr std::uint8_t pageDownScan = 81;
inline constexpr std::uint8_t insertScan = 82;
inline constexpr std::uint8_t deleteScan = 83;
inline constexpr std::uint8_t controlLeftScan = 115;
inline constexpr std::uint8_t controlRightScan = 116;
inline constexpr std::uint8_t controlEndScan = 117;
inline constexpr std::uint8_t controlPageDownScan = 118;
inline constexpr std::uint8_t controlHomeScan = 119;

// The scan codes of the keys that type the printable ASCII characters on a US keyboard
// (shifted or not), by character code; 0 for anything else.
constexpr std::array<std::uint8_t, 128> makeScanCodeTable() {
  constexpr const char* rows[] = {
      "1!2@3#4$5%6^7&8*9(0)-_=+",   // scan 2..13, two characters per key
      "qQwWeErRtTyYuUiIoOpP[{]}",   // scan 16..27
      "aAsSdDfFgGhHjJkKlL;:'\"`~",  // scan 30..41
      "\\|zZxXcCvVbBnNmM,<.>/?",    // scan 43..53
  };
  constexpr std::uint8_t firstScan[] = {2, 16, 30, 43};
  std::array<std::uint8_t, 128> table{};
  table[' '] = spaceScan;
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; rows[row][i] != '\0'; ++i) {
      table[static_cast<unsigned char>(rows[row][i])] =
          static_cast<std::uint8_t>(firstScan[row] + i / 2);
    }
  }
  return table;
}

inline constexpr std::array<std::uint8_t, 128> scanCodeTable = makeScanCodeTable();

// The scan code of the key that types a printable ASCII character; 0 for anything else. A
// table, as the key scripts and the line input ask this for every key.
constexpr std::uint8_t scanCodeForCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < scanCodeTable.size() ? scanCodeTable[code] : 0;
}

// Whether a scan code is one of the 26 letter keys' (Alt with a letter reports only this).
constexpr bool isLetterScan(std::uint8_t scanCode) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (scanCodeForCharacter(letter) == scanCode) {
      return true;
    }
  }
  return false;
}

// A printable character as the keyboard reports it: the character and its key's scan code.
constexpr KeyEvent characterKey(char c) {
  return KeyEvent{static_cast<std::uint8_t>(c), scanCodeForCharacter(c)};
}

// An extended key: character 0 and the scan code.
constexpr KeyEvent extendedKey(std::uint8_t scanCode) {
  return KeyEvent{0, scanCode};
}

// Ctrl with a letter: the control character 1..26 and the letter's scan code.
constexpr KeyEvent controlLetterKey(char letter) {
  const char lower =
      letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  return KeyEvent{static_cast<std::uint8_t>(lower - 'a' + 1), scanCodeForCharacter(lower)};
}

// Alt with a letter: character 0 and the letter's scan code.
constexpr KeyEvent altLetterKey(char letter) {
  return extendedKey(scanCodeForCharacter(letter));
}

// The function keys F1..F12.
constexpr KeyEvent functionKey(int number) {
  if (number <= 10) {
    return extendedKey(static_cast<std::uint8_t>(f1Scan + number - 1));
  }
  return extendedKey(number == 11 ? f11Scan : f12Scan);
}

inline constexpr KeyEvent enterKey{13, enterScan};
inline constexpr KeyEvent escKey{27, escScan};
inline constexpr KeyEvent tabKey{9, tabScan};
inline constexpr KeyEvent backspaceKey{8, backspaceScan};
inline constexpr KeyEvent spaceKey{32, spaceScan};

}  // namespace pc_keys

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

// The longest gap between a headless run's keys, and the longest single wait its key script may
// ask for: an hour, so that no one option or item holds the virtual clock for days.
inline constexpr int maximumGapMilliseconds = 3600 * 1000;

// The process's exit statuses: the ways a session can end.
struct ExitStatus {
  static constexpr int ended = 0;           // End, or the window closed
  static constexpr int untrappedError = 1;  // the untrapped-error report ended it
  static constexpr int badOption = 2;       // a host option or its file was unusable
  static constexpr int scriptRanOut = 3;    // the key script ran out while the program ran
};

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
  // Without a display the untrapped-error report is written to standard output; this then
  // waits for one key on the machine's terminal, or returns at once when there is none.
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
