// Recorded sessions replayed headless: a session on a machine whose clock runs on while the
// program computes, whose waits overshoot and wake early, and whose keys arrive in bursts, is
// recorded and replayed; at every key the replay shows the screen the user saw.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/run_program.hpp"
#include "host/common/recording_host.hpp"
#include "host/host.hpp"
#include "host/pc_keys.hpp"
#include "tests/support/full_drive.hpp"
#include "tests/support/recorded_session.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/session.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard {
namespace {

using testing::Press;
using testing::SessionView;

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
    testing::BusyMachine machine(drawingSession(), 12.0, startHundredths);
    const SessionView view = testing::recordOn(machine, "session.keys", folder.drive());
    saved = folder.readFile("AB.DRW");
    std::filesystem::remove("AB.DRW");
    return view;
  }

  SessionView replay(const std::string& recording) const {
    return testing::replayRecording(recording, folder.drive());
  }

  std::string saved;
};

void expectSameAtEveryKey(const SessionView& original, const SessionView& replayed,
                          std::size_t keys) {
  const std::optional<std::string> difference = testing::firstDifference(original, replayed, keys);
  EXPECT_FALSE(difference) << *difference;
}

TEST_F(RecordReplay, ReplayShowsTheSameScreenAtEveryKeyAndSavesTheSameFile) {
  const SessionView original = record();
  const std::string recording = folder.readFile("session.keys");
  EXPECT_TRUE(recording.starts_with("<clock 23:59:52.50>\n")) << recording;
  // The keys pressed together went in together.
  EXPECT_NE(recording.find(">zzzz\n"), std::string::npos) << recording;

  // The same screen at every key, and the same tones at the same moments.
  const SessionView replayed = replay(recording);
  expectSameAtEveryKey(original, replayed, original.keys.size());
  EXPECT_TRUE(replayed.last == original.last) << "the last screen";
  EXPECT_FALSE(original.last.empty());
  EXPECT_FALSE(original.tones.empty());  // the beeps of the full buffer, the questions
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

// A window left alone for longer than a replay lets one moment follow another: the pause is
// written in steps, and the replay still shows the same screens.
TEST_F(RecordReplay, PauseOfHoursReplaysInSteps) {
  const double afterPauseSeconds = 2.5 * 3600;
  std::vector<Press> presses;
  press(presses, 0.5, 0.2, characters("zz"));
  press(presses, afterPauseSeconds, 0.2, characters("zx"));
  testing::BusyMachine machine(presses, afterPauseSeconds + 1, startHundredths);
  const SessionView original = testing::recordOn(machine, "pause.keys", folder.drive());
  const std::string recording = folder.readFile("pause.keys");
  EXPECT_NE(recording.find("><at "), std::string::npos) << recording;  // a keyless step
  const SessionView replayed = replay(recording);
  expectSameAtEveryKey(original, replayed, original.keys.size());
  EXPECT_TRUE(replayed.last == original.last) << "the last screen";
}

// A disk that fills up while the session is recorded: the recording stops with the bytes that
// fit, says so once, and the session goes on to save its drawing.
TEST_F(RecordReplay, RecordingThatCannotBeWrittenStopsAndTheSessionGoesOn) {
  testing::WatchingHost host(testing::scripted("z<Right>z<Right>z<Right>z<Right>z sypic<Enter>"));
  std::vector<std::string> told;
  RecordingOptions options;
  options.drive = std::make_shared<testing::FullDrive>(folder.drive(), 60);
  options.onFailure = [&told](const std::string& reason) { told.push_back(reason); };
  int status = 0;
  {
    RecordingHost recording(host, "r.keys", options);
    Services services(recording, folder.drive());
    Program program(services);
    status = runProgram(program);
  }
  EXPECT_EQ(status, ExitStatus::scriptRanOut);
  EXPECT_TRUE(folder.exists("PIC.DRW"));
  EXPECT_EQ(told, std::vector<std::string>{"cannot write --record r.keys: the disk is full, or "
                                           "the file would pass a size limit"});
  const std::string recording = folder.readFile("r.keys");
  EXPECT_EQ(recording.size(), 60u);
  EXPECT_TRUE(recording.starts_with("<clock 12:00:00.00>\n<at ")) << recording;
}

}  // namespace
}  // namespace pixboard
