// Journaled sessions recovered: the last picture written as the save at that moment would write
// it, beside and never over a file, replayed without touching the session's folder, and told
// apart from a picture the session saved.
#include "app/recovery.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/switching_drive.hpp"
#include "app/undoable_editor.hpp"
#include "host/common/journal_folder.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "host/headless/resume_host.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

class RecoveryTest : public SpriteFolderTest {
 protected:
  RecoveryTest() {
    const char* old = std::getenv("XDG_STATE_HOME");
    oldState_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    std::filesystem::create_directories(state_.path() / "pixboard" / "sessions");
    setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    std::filesystem::current_path(folder.path());
  }
  ~RecoveryTest() override {
    if (oldState_) {
      setenv("XDG_STATE_HOME", oldState_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }

  // A session typed in the folder and journaled as the window journals it, named to come after
  // the ones before; resumed from `resumed`, a journal's text, when given. Returns its journal.
  std::string journal(const std::string& keys, const std::string& resumed = "") {
    const std::filesystem::path path =
        state_.path() / "pixboard" / "sessions" /
        ("20261221-1000" + std::to_string(10 + journals_++) + ".000-1.keys");
    HeadlessHost host(scripted(keys));
    std::optional<ResumeHost> resume;
    DrivePointer base = folder.drive();
    if (!resumed.empty()) {
      resume.emplace(host, resumed);
      auto switching = std::make_shared<SwitchingDrive>(
          std::make_shared<ReplayDrive>(resumed, [] { return std::string(); }), base);
      resume->onLive = [switching] { switching->goLive(); };
      base = switching;
    }
    RecordingHost recording(resume ? static_cast<Host&>(*resume) : host, path.string());
    if (resume) {
      resume->waitNumber = [&recording] { return recording.waits(); };
    }
    auto drive = std::make_shared<RecordingDrive>(
        base, [&recording](const std::string& line) { recording.writeLine(line); });
    UndoableEditor editor(drive, "");
    UndoHost undo(recording, editor);
    undo.run();
    return folder.readFile(path.string());
  }

  int recover(HostOptions options, std::string& out) {
    options.recover = true;
    std::ostringstream text;
    std::ostringstream errors;
    const int status = recoverCommand(options, "", text, errors);
    out = text.str() + errors.str();
    return status;
  }

  // The bytes the session's own save writes once the keys are typed, in a folder of its own.
  std::string savedAfter(const std::string& keys, const std::string& picture = "") {
    TempDirectory elsewhere;
    elsewhere.installSpriteFiles();
    if (!picture.empty()) {
      elsewhere.writeFile("PIC.DRW", picture);
    }
    HeadlessHost host(scripted(keys + "sysaved<Enter><Esc>"));
    UndoableEditor editor(elsewhere.drive(), "");
    UndoHost undo(host, editor);
    undo.run();
    return elsewhere.readFile("SAVED.DRW");
  }

 private:
  TempDirectory state_;
  std::optional<std::string> oldState_;
  int journals_ = 0;
};

const std::string paintSome = " <Right>z <Down>z ";

TEST_F(RecoveryTest, TheLastPictureIsWrittenAsItsSaveBesideAnyFile) {
  journal(paintSome + "<undo>");
  EXPECT_TRUE(lastSessionLeftAPicture(""));
  const std::vector<std::string> before = namesIn(folder.path());
  std::string out;
  HostOptions options;
  options.recoverSession = 1;
  EXPECT_EQ(recover(options, out), 0) << out;
  EXPECT_EQ(folder.readFile("RECOVER.DRW"), savedAfter(" <Right>z <Down>z"));
  EXPECT_EQ(recover(options, out), 0) << out;
  EXPECT_NE(out.find("written to RECOVER2.DRW"), std::string::npos) << out;
  EXPECT_EQ(folder.readFile("RECOVER2.DRW"), folder.readFile("RECOVER.DRW"));
  // The replays wrote nothing else into the session's folder.
  std::vector<std::string> after = before;
  after.insert(after.end(), {"RECOVER.DRW", "RECOVER2.DRW"});
  std::sort(after.begin(), after.end());
  EXPECT_EQ(namesIn(folder.path()), after);
}

// The journal carries the disk as the session found it: a drawing it loaded and that has changed
// since is loaded as it was.
TEST_F(RecoveryTest, TheReplayLoadsWhatTheSessionLoaded) {
  const std::string picture = drawingFileText(drawingWords({{5, 5, 12}, {6, 7, 9}}));
  folder.writeFile("PIC.DRW", picture);
  const std::string keys = "lypic<Enter><Esc><Right>z ";
  journal(keys);
  folder.writeFile("PIC.DRW", drawingFileText(drawingWords({{1, 1, 3}})));
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::string out;
  HostOptions options;
  options.recoverSession = 1;
  options.recoverPath = (folder.path() / "BACK.DRW").string();
  EXPECT_EQ(recover(options, out), 0) << out;
  EXPECT_EQ(folder.readFile("BACK.DRW"), savedAfter(keys, picture));
}

// Only the lines of keys, "<at MS N>..." (the disk lines and the stop left out).
std::vector<std::string> keyLines(const std::string& journal) {
  std::vector<std::string> lines;
  std::istringstream text(journal);
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("<at ")) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A resumed session is the journaled one going on: the same keys at the same waits first, and
// an undo that takes back the journaled session's last step.
TEST_F(RecoveryTest, AResumedSessionGoesOnWithItsUndoSteps) {
  const std::string first = journal(paintSome);
  const std::string resumed = journal("<undo>", first);
  const std::vector<std::string> before = keyLines(first);
  const std::vector<std::string> after = keyLines(resumed);
  ASSERT_EQ(after.size(), before.size() + 1) << resumed;
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_TRUE(after.back().ends_with("<undo>")) << after.back();
  std::string out;
  HostOptions options;
  options.recoverSession = 1;
  EXPECT_EQ(recover(options, out), 0) << out;
  EXPECT_EQ(folder.readFile("RECOVER.DRW"), savedAfter(" <Right>z <Down>z"));
}

TEST_F(RecoveryTest, TheListTellsASavedPictureFromOneThatWasNot) {
  journal(paintSome + "sysaved<Enter><Esc>");
  journal(paintSome + "<Right>z ");
  journal("");
  std::string out;
  EXPECT_EQ(recover({}, out), 0);
  // Newest first: the start-up picture, a painting never saved, one saved.
  std::istringstream lines(out);
  std::string line;
  std::vector<std::string> states;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    states.push_back(line.substr(line.rfind("  ") + 2));
  }
  EXPECT_EQ(states, (std::vector<std::string>{"saved", "NOT SAVED", "saved"})) << out;
  EXPECT_FALSE(lastSessionLeftAPicture(""));
  HostOptions options;
  options.recoverSession = 4;
  EXPECT_EQ(recover(options, out), 2);
}

// Beside files that hold the names already, the number takes the base name's last places, so the
// name stays one the editor can load.
TEST_F(RecoveryTest, AFreeNameStaysAnEightDotThreeName) {
  const std::string wanted = (folder.path() / "RECOVER.DRW").string();
  const struct {
    int taken;  // how many recoveries have taken their names already
    const char* expected;
  } cases[] = {{0, "RECOVER.DRW"}, {1, "RECOVER2.DRW"}, {9, "RECOVE10.DRW"}, {99, "RECOV100.DRW"}};
  for (const auto& row : cases) {
    // Each name taken in turn, as that many recoveries would take them.
    for (int number = 1; number <= row.taken; ++number) {
      folder.writeFile(std::filesystem::path(freeDrawingName(wanted)).filename(), "x");
    }
    EXPECT_EQ(std::filesystem::path(freeDrawingName(wanted)).filename(), row.expected)
        << row.taken << " taken";
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().extension() == ".DRW") {
        std::filesystem::remove(entry.path());
      }
    }
  }
}

}  // namespace
}  // namespace pixboard::testing
