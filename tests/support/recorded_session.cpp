// The busy machine, the recorded run and its replay, and their comparison key by key.
#include "tests/support/recorded_session.hpp"

#include <algorithm>
#include <utility>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/common/recording_host.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "host/time_of_day.hpp"
#include "services/screen.hpp"
#include "services/services.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/scripted.hpp"

namespace pixboard::testing {
namespace {

// Runs the program on a simulated machine while recording it, replays the recording headless, and
// compares the two runs. Both fill a SessionView: the screen is copied before its key is passed
// on, so screens[i] is what key i found, not what it caused. BusyMachine moves its clock with
// every reading and wait, hands over the keys that have come due, and ends the session by throwing
// SessionEnd. firstDifference then walks the two views side by side.
ScreenPixels copyOf(const Framebuffer& framebuffer) {
  return ScreenPixels(framebuffer.pixels.begin(), framebuffer.pixels.end());
}

// Passes keys on to the keyboard, noting the screen each one found.
class KeyWatch final : public KeySink {
 public:
  KeyWatch(KeySink& keyboard, const Framebuffer& framebuffer, SessionView& view)
      : keyboard_(keyboard), framebuffer_(framebuffer), view_(view) {}

  void keyTyped(KeyEvent key) override {
    view_.screens.push_back(copyOf(framebuffer_));
    view_.keys.push_back(key);
    keyboard_.keyTyped(key);
  }

 private:
  KeySink& keyboard_;
  const Framebuffer& framebuffer_;
  SessionView& view_;
};

// The replay's host: the headless host, each key watched on its way to the keyboard.
class WatchedHeadless : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void attach(const Framebuffer& framebuffer, KeySink& keys) override {
    // The headless host is given the watch in place of the keyboard. The watch is a member so that
    // it outlives this call, and attaching again replaces it.
    watch_.emplace(keys, framebuffer, view);
    HeadlessHost::attach(framebuffer, *watch_);
  }
  void scheduleTone(const Tone& tone) override {
    view.tones.push_back(tone);
    HeadlessHost::scheduleTone(tone);
  }
  void silenceFrom(double seconds) override {
    view.silences.push_back(seconds);
    HeadlessHost::silenceFrom(seconds);
  }

  SessionView view;

 private:
  std::optional<KeyWatch> watch_;
};

}  // namespace

BusyMachine::BusyMachine(std::vector<Press> presses, double closeSeconds,
                         std::int32_t startHundredths, MachineHabits habits)
    : presses_(std::move(presses)),
      closeSeconds_(closeSeconds),
      startHundredths_(startHundredths),
      habits_(std::move(habits)) {}

// The first reading is 0, so that the program's clock and the machine's start together.
double BusyMachine::nowSeconds() {
  // Returns the time before moving it on: with the default habits and no waits between, the
  // readings are 0, 0.0003, 0.0006.
  const double now = clock_;
  clock_ += habits_.readingSeconds;
  return now;
}

// Its own clock: a little ahead of the monotonic one.
std::int32_t BusyMachine::timeOfDayHundredths() {
  return timeOfDayAfter(startHundredths_, clock_ + 0.0042);
}

void BusyMachine::attach(const Framebuffer& framebuffer, KeySink& keys) {
  framebuffer_ = &framebuffer;
  keys_ = &keys;
}

// Hands over keys already due, moves the clock once, then hands over those that came due
// meanwhile. A deadline already reached leaves the clock alone. Either delivery may throw
// SessionEnd, so a call need not return.
void BusyMachine::pump(double deadlineSeconds) {
  ++waits_;
  deliverPressed();
  if (deadlineSeconds <= clock_) {
    return;
  }
  const double nextPress = next_ < presses_.size() ? presses_[next_].atSeconds : closeSeconds_;
  // Never every wait: a machine whose every wait wakes early never reaches a deadline.
  const bool spurious = habits_.spuriousEvery > 1 && waits_ % habits_.spuriousEvery == 0;
  // From 2.0 with a deadline of 2.4 the wait ends at 2.2. A wait without a deadline has no halfway
  // point and is left to the cases below.
  if (spurious && deadlineSeconds != noDeadline) {
    clock_ += (deadlineSeconds - clock_) / 2;
  } else if (nextPress < deadlineSeconds) {
    // Wakes just after the press, or after the closing time once no press is left: a press at 1.5
    // is found at 1.5007.
    clock_ = std::max(clock_, nextPress) + 0.0007;
  } else {
    const std::vector<double>& overshoots = habits_.overshootSeconds;
    // The overshoots take turns by the number of the wait: with the four defaults, wait 6 picks
    // index 2 and ends 0.002 late.
    clock_ = deadlineSeconds + (overshoots.empty() ? 0 : overshoots[waits_ % overshoots.size()]);
  }
  deliverPressed();
}

void BusyMachine::deliverPressed() {
  // Stops at the first press still to come, so the presses must be given in order of time.
  while (next_ < presses_.size() && presses_[next_].atSeconds <= clock_) {
    view.screens.push_back(copyOf(*framebuffer_));
    view.keys.push_back(presses_[next_].key);
    keys_->keyTyped(presses_[next_++].key);
  }
  // A closing time that passes while presses remain does not end the session; the last press is
  // delivered first.
  if (next_ == presses_.size() && clock_ >= closeSeconds_) {
    // The screen must be copied before the throw, which ends the run.
    view.last = copyOf(*framebuffer_);
    throw SessionEnd{ExitStatus::ended};
  }
}

SessionView recordOn(BusyMachine& machine, const std::string& recordingPath,
                     const DrivePointer& drive) {
  {
    // Declared before the drive, whose callback holds a reference to it, and before the services
    // that run on it, so that it is destroyed after the services.
    RecordingHost recording(machine, recordingPath);
    const auto recorded = std::make_shared<RecordingDrive>(
        drive, [&recording](const std::string& line) { recording.writeLine(line); });
    Services services(recording, recorded);
    Program program(services);
    machine.view.status = runProgram(program);
    // Still empty when the program ended by itself and not by the window closing. The screen is
    // then taken here, while the services that own it exist.
    if (machine.view.last.empty()) {
      machine.view.last = copyOf(services.screen.framebuffer());
    }
  }
  return machine.view;
}

SessionView replayRecording(const std::string& recording, const DrivePointer& drive) {
  WatchedHeadless host(scripted(recording));
  Services services(host, drive);
  Program program(services);
  const int status = runProgram(program);
  host.view.last = copyOf(services.screen.framebuffer());
  host.view.status = status;
  return host.view;
}

SessionView replayOnItsDisk(const std::string& recording,
                            std::map<std::string, std::string>& saved) {
  WatchedHeadless host(scripted(recording));
  const auto drive =
      std::make_shared<ReplayDrive>(recording, [&host] { return host.whereabouts(); });
  {
    Services services(host, drive);
    Program program(services);
    host.view.status = runProgram(program);
    host.view.last = copyOf(services.screen.framebuffer());
  }
  // Collected after the block above has destroyed the program and its services.
  saved = drive->savedFiles();
  return host.view;
}

ScreenPixels withoutFreeSpace(const ScreenPixels& screen) {
  Framebuffer framebuffer;
  std::copy(screen.begin(), screen.end(), framebuffer.pixels.begin());
  // Blackens the full width of each text row that holds the words, so other text on that row drops
  // out of the comparison too. The screen goes through a Framebuffer because textAt reads from
  // one.
  for (int row = 1; row <= textRows; ++row) {
    if (textAt(framebuffer, row, 1, textColumns).find(" Bytes free") != std::string::npos) {
      auto rowPixels = framebuffer.pixels.begin() + (row - 1) * cellHeight * screenWidth;
      std::fill(rowPixels, rowPixels + cellHeight * screenWidth, 0);
    }
  }
  return copyOf(framebuffer);
}

// Checks the number of keys first, which makes indexing both views up to `keys` valid. The last
// screens and the statuses are not compared here.
std::optional<std::string> firstDifference(const SessionView& original, const SessionView& replayed,
                                           std::size_t keys) {
  if (original.keys.size() < keys || replayed.keys.size() != keys) {
    return "the replay typed " + std::to_string(replayed.keys.size()) + " keys, not " +
           std::to_string(keys) + " of the session's " + std::to_string(original.keys.size());
  }
  for (std::size_t i = 0; i < keys; ++i) {
    if (!(replayed.keys[i] == original.keys[i])) {
      return "key " + std::to_string(i) + " differs";
    }
    // The masked copies are made only when the exact screens differ, which spares that work for
    // each key that matches.
    if (replayed.screens[i] != original.screens[i] &&
        withoutFreeSpace(replayed.screens[i]) != withoutFreeSpace(original.screens[i])) {
      return "the screen at key " + std::to_string(i) + " differs";
    }
  }
  // A replay of the first 5 of 8 keys stops here: its sound cannot be held against that of the
  // whole session.
  if (keys < original.keys.size()) {
    return std::nullopt;
  }
  if (replayed.tones.size() != original.tones.size()) {
    return "the replay sounded " + std::to_string(replayed.tones.size()) + " tones, not " +
           std::to_string(original.tones.size());
  }
  for (std::size_t i = 0; i < original.tones.size(); ++i) {
    const Tone& a = original.tones[i];
    const Tone& b = replayed.tones[i];
    // Times and pitch must be exactly equal, with no tolerance.
    if (a.startSeconds != b.startSeconds || a.endSeconds != b.endSeconds ||
        a.frequencyHz != b.frequencyHz) {
      return "tone " + std::to_string(i) + " differs";
    }
  }
  if (replayed.silences != original.silences) {
    return "the speaker was silenced at other moments";
  }
  return std::nullopt;
}

}  // namespace pixboard::testing
