// Recorded sessions replayed headless: a session on a machine whose clock runs on while the
// program computes, whose waits overshoot and wake early, and whose keys arrive in bursts, is
// recorded and replayed; at every key the replay shows the screen the user saw.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/common/recording_host.hpp"
#include "host/headless/headless_host.hpp"
#include "host/time_of_day.hpp"
#include "services/screen.hpp"
#include "services/services.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard {
namespace {

using Screen = std::vector<std::uint8_t>;

Screen copyOf(const Framebuffer& framebuffer) {
  return Screen(framebuffer.pixels.begin(), framebuffer.pixels.end());
}

// What a session showed: the screen at the moment each key reached the keyboard, the keys, the
// tones and the last screen.
struct SessionView {
  std::vector<Screen> screens;
  std::vector<KeyEvent> keys;
  std::vector<Tone> tones;
  Screen last;
  int status = -1;
};

// Passes keys on to the keyboard, noting the screen each one found.
class KeyWatch : public KeySink {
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

// A key the user presses, and when.
struct Press {
  double atSeconds;
  KeyEvent key;
};

// A machine as a real one behaves: each reading of its clock finds it a little later (the
// program computes), a wait overshoots its deadline by a few milliseconds and every fifth one
// wakes early with nothing to show, a key arrives at the first pump after it was pressed (with
// others pressed meanwhile), its time of day is a clock of its own, and its window is closed
// at the end.
class BusyMachine : public Host {
 public:
  BusyMachine(std::vector<Press> presses, double closeSeconds, std::int32_t startHundredths)
      : presses_(std::move(presses)), closeSeconds_(closeSeconds), start_(startHundredths) {}

  double nowSeconds() override {
    const double now = clock_;
    clock_ += 0.0003;
    return now;
  }
  std::int32_t timeOfDayHundredths() override { return timeOfDayAfter(start_, clock_ + 0.0042); }

  void pump(double deadlineSeconds) override {
    ++pumps_;
    deliverPressed();
    if (deadlineSeconds <= clock_) {
      return;
    }
    const double nextPress = next_ < presses_.size() ? presses_[next_].atSeconds : closeSeconds_;
    if (pumps_ % 5 == 0 && deadlineSeconds != noDeadline) {
      clock_ += (deadlineSeconds - clock_) / 2;
    } else if (nextPress < deadlineSeconds) {
      clock_ = std::max(clock_, nextPress) + 0.0007;
    } else {
      clock_ = deadlineSeconds + 0.001 * static_cast<double>(pumps_ % 4);
    }
    deliverPressed();
  }

  void waitForTerminalKey() override {}
  void attach(const Framebuffer& framebuffer, KeySink& keys) override {
    framebuffer_ = &framebuffer;
    keys_ = &keys;
  }
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  void scheduleTone(const Tone& tone) override { view.tones.push_back(tone); }
  void silenceFrom(double) override {}

  SessionView view;

 private:
  void deliverPressed() {
    while (next_ < presses_.size() && presses_[next_].atSeconds <= clock_) {
      view.screens.push_back(copyOf(*framebuffer_));
      view.keys.push_back(presses_[next_].key);
      keys_->keyTyped(presses_[next_++].key);
    }
    if (next_ == presses_.size() && clock_ >= closeSeconds_) {
      view.last = copyOf(*framebuffer_);
      throw SessionEnd{ExitStatus::ended};
    }
  }

  std::vector<Press> presses_;
  double closeSeconds_;
  std::int32_t start_;
  double clock_ = 0;
  std::size_t next_ = 0;
  std::uint64_t pumps_ = 0;
  const Framebuffer* framebuffer_ = nullptr;
  KeySink* keys_ = nullptr;
};

// The replay's host: the headless host, each key watched on its way to the keyboard.
class WatchedHeadless : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void attach(const Framebuffer& framebuffer, KeySink& keys) override {
    watch_.emplace(keys, framebuffer, view);
    HeadlessHost::attach(framebuffer, *watch_);
  }

  SessionView view;

 private:
  std::optional<KeyWatch> watch_;
};

// The C: drive is the test's own folder.
Drive testDrive() {
  return Drive{std::filesystem::current_path().string()};
}

int runOn(Host& host) {
  Services services(host, testDrive());
  Program program(services);
  return runProgram(program);
}

SessionView replay(const std::string& recording) {
  WatchedHeadless host(testing::scripted(recording));
  Services services(host, testDrive());
  Program program(services);
  SessionView view;
  view.status = runProgram(program);
  host.view.last = copyOf(services.screen.framebuffer());
  host.view.status = view.status;
  host.view.tones = host.tones();
  return host.view;
}

// Presses the characters of `keys` one after another from `atSeconds`, `apartSeconds` apart.
void press(std::vector<Press>& presses, double atSeconds, double apartSeconds,
           const std::vector<KeyEvent>& keys) {
  for (KeyEvent key : keys) {
    presses.push_back({atSeconds, key});
    atSeconds += apartSeconds;
  }
}

std::vector<KeyEvent> characters(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char c : text) {
    keys.push_back(pc_keys::characterKey(c));
  }
  return keys;
}

// Moves, AUTO, colour keys pressed faster than their redraw (the keys pressed meanwhile are
// discarded), more keys at once than the buffer holds (the rest beep), a fill, the help screen
// across midnight, and a save.
std::vector<Press> drawingSession() {
  using namespace pc_keys;
  const KeyEvent right = extendedKey(rightScan);
  const KeyEvent down = extendedKey(downScan);
  std::vector<Press> presses;
  press(presses, 0.5, 0.2, {right, down, spaceKey, characterKey('a'), right, right});
  press(presses, 1.7, 0.2, {characterKey('a')});
  press(presses, 2.0, 0, characters("zzzz"));
  press(presses, 2.5, 0.002, characters("[]]"));
  press(presses, 3.0, 0, std::vector<KeyEvent>(18, down));
  press(presses, 6.0, 0.1, characters("p"));
  press(presses, 7.4, 0, characters("h"));
  press(presses, 7.7, 0.1, {escKey});
  press(presses, 8.5, 0.2, characters("sy"));
  press(presses, 9.2, 0.001, characters("AB"));
  press(presses, 9.21, 0, {enterKey});
  press(presses, 10.5, 0.1, {spaceKey, characterKey('x'), extendedKey(leftScan), spaceKey});
  return presses;
}

// The time of day at the start: the help screen's pause begins shortly before midnight.
constexpr std::int32_t startHundredths = 23 * 360000 + 59 * 6000 + 52 * 100 + 50;

class RecordReplay : public testing::SpriteFolderTest {
 protected:
  // Runs the drawing session on the busy machine, recorded; keeps what it saved in `saved` and
  // leaves the folder as it was at the start, so that the replay lists the same files.
  SessionView record() {
    BusyMachine machine(drawingSession(), 12.0, startHundredths);
    {
      RecordingHost recording(machine, "session.keys");
      machine.view.status = runOn(recording);
    }
    saved = folder.readFile("AB.DRW");
    std::filesystem::remove("AB.DRW");
    return machine.view;
  }

  std::string saved;
};

// The screen without the free space of the disk, which the file listing shows as the disk has
// it at the time (other programs write to it between the session and its replay).
Screen withoutFreeSpace(const Screen& screen) {
  Framebuffer framebuffer;
  std::copy(screen.begin(), screen.end(), framebuffer.pixels.begin());
  for (int row = 1; row <= textRows; ++row) {
    if (testing::textAt(framebuffer, row, 1, textColumns).find(" Bytes free") !=
        std::string::npos) {
      auto rowPixels = framebuffer.pixels.begin() + (row - 1) * cellHeight * screenWidth;
      std::fill(rowPixels, rowPixels + cellHeight * screenWidth, 0);
    }
  }
  return copyOf(framebuffer);
}

void expectSameAtEveryKey(const SessionView& original, const SessionView& replayed,
                          std::size_t keys) {
  ASSERT_GE(original.keys.size(), keys);
  ASSERT_EQ(replayed.keys.size(), keys);
  for (std::size_t i = 0; i < keys; ++i) {
    ASSERT_EQ(replayed.keys[i], original.keys[i]) << "key " << i;
    ASSERT_TRUE(withoutFreeSpace(replayed.screens[i]) == withoutFreeSpace(original.screens[i]))
        << "the screen at key " << i;
  }
}

TEST_F(RecordReplay, ReplayShowsTheSameScreenAtEveryKeyAndSavesTheSameFile) {
  const SessionView original = record();
  const std::string recording = folder.readFile("session.keys");
  EXPECT_TRUE(recording.starts_with("<clock 23:59:52.50>\n")) << recording;
  // The keys pressed together went in together.
  EXPECT_NE(recording.find(">zzzz\n"), std::string::npos) << recording;

  const SessionView replayed = replay(recording);
  expectSameAtEveryKey(original, replayed, original.keys.size());
  EXPECT_TRUE(replayed.last == original.last) << "the last screen";
  ASSERT_EQ(replayed.tones.size(), original.tones.size());
  for (std::size_t i = 0; i < original.tones.size(); ++i) {
    EXPECT_EQ(replayed.tones[i].startSeconds, original.tones[i].startSeconds) << "tone " << i;
    EXPECT_EQ(replayed.tones[i].endSeconds, original.tones[i].endSeconds) << "tone " << i;
    EXPECT_EQ(replayed.tones[i].frequencyHz, original.tones[i].frequencyHz) << "tone " << i;
  }
  // The window closed; the replay stops at the same wait, as its script ends there.
  EXPECT_EQ(original.status, ExitStatus::ended);
  EXPECT_EQ(replayed.status, ExitStatus::scriptRanOut);
  EXPECT_EQ(folder.readFile("AB.DRW"), saved);
}

// A session killed while it wrote its recording leaves part of a line; the replay types every
// whole key before the cut and shows the same screens there.
TEST_F(RecordReplay, CutRecordingReplaysUpToItsLastWholeKey) {
  const SessionView original = record();
  const std::string recording = folder.readFile("session.keys");
  const std::size_t fillLine = recording.find(">p\n");
  ASSERT_NE(fillLine, std::string::npos) << recording;
  const std::size_t lineStart = recording.rfind('\n', fillLine) + 1;
  const std::size_t keysBefore = 6 + 1 + 4 + 3 + 18;
  struct Cut {
    std::size_t length;
    std::size_t keys;
    const char* where;
  };
  const Cut cuts[] = {
      {lineStart, keysBefore, "after a whole line"},
      {lineStart + 3, keysBefore, "inside <at"},
      {fillLine + 1, keysBefore, "after <at ...>"},
      {fillLine + 2, keysBefore + 1, "after the key"},
      {recording.find("<Esc>") + 3, keysBefore + 2, "inside a key's name"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    const SessionView replayed = replay(recording.substr(0, cut.length));
    EXPECT_EQ(replayed.status, ExitStatus::scriptRanOut);
    expectSameAtEveryKey(original, replayed, cut.keys);
  }
}

}  // namespace
}  // namespace pixboard
