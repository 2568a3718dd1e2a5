// Sessions recorded on a machine that behaves as a real one, and their headless replays, with
// what each showed at every key: for the record-and-replay tests and the recording fuzzer.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "host/host.hpp"
#include "services/file_names.hpp"

namespace pixboard::testing {

using ScreenPixels = std::vector<std::uint8_t>;

// What a session showed: the screen at the moment each key reached the keyboard, the keys, the
// tones as scheduled and the moments the speaker was silenced, the last screen, and how it
// ended.
struct SessionView {
  std::vector<ScreenPixels> screens;
  std::vector<KeyEvent> keys;
  std::vector<Tone> tones;
  std::vector<double> silences;
  ScreenPixels last;
  int status = -1;
};

// A key the user presses, and when (seconds on the machine's clock).
struct Press {
  double atSeconds;
  KeyEvent key;
};

// How the machine's clock and waits stray from the program's deadlines.
struct MachineHabits {
  double readingSeconds = 0.0003;  // each reading of the clock finds it this much later
  std::vector<double> overshootSeconds = {0, 0.001, 0.002, 0.003};  // a wait's, in turn
  int spuriousEvery = 5;  // every n-th wait wakes halfway with nothing (0 or 1: never)
};

// A machine as a real one behaves: its clock runs on while the program computes, a wait
// overshoots its deadline and now and then wakes early for nothing, a key arrives at the first
// pump after it was pressed (with the others pressed meanwhile), its time of day runs on a clock
// of its own, and its window is closed at `closeSeconds`, once every key was pressed.
class BusyMachine : public Host {
 public:
  BusyMachine(std::vector<Press> presses, double closeSeconds, std::int32_t startHundredths,
              MachineHabits habits = {});

  double nowSeconds() override;
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  void writeToTerminal(std::string_view) override {}
  void waitForTerminalKey() override {}
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  void scheduleTone(const Tone& tone) override { view.tones.push_back(tone); }
  void silenceFrom(double seconds) override { view.silences.push_back(seconds); }

  SessionView view;

 private:
  void deliverPressed();

  std::vector<Press> presses_;
  double closeSeconds_;
  std::int32_t startHundredths_;
  MachineHabits habits_;
  double clock_ = 0;
  std::size_t next_ = 0;
  std::uint64_t waits_ = 0;
  const Framebuffer* framebuffer_ = nullptr;
  KeySink* keys_ = nullptr;
};

// Runs the program on the machine through a recording written to `recordingPath`, with C: the
// folder `drive`, the drive's answers recorded beside the keys; returns what the machine showed.
SessionView recordOn(BusyMachine& machine, const std::string& recordingPath,
                     const DrivePointer& drive);

// Replays a recording headless with C: the folder `drive`.
SessionView replayRecording(const std::string& recording, const DrivePointer& drive);

// Replays a recording on the disk it carries; `saved` gets the files the replay saved.
SessionView replayOnItsDisk(const std::string& recording,
                            std::map<std::string, std::string>& saved);

// The screen without the free space of the disk, which the file listing shows as the disk has
// it at the time (other programs write to it between a session and its replay).
ScreenPixels withoutFreeSpace(const ScreenPixels& screen);

// The first difference between what a session showed and what its replay showed, over the
// first `keys` keys (all of the replay's, which must have that many), and in the whole sound
// when `keys` is all the session's; nothing when none.
std::optional<std::string> firstDifference(const SessionView& original, const SessionView& replayed,
                                           std::size_t keys);

}  // namespace pixboard::testing
