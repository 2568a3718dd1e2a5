// Sessions killed with SIGKILL at random moments: each time the journal recovers the picture of
// at most a second before the kill, its drawing's bytes those of a save made at that moment (the
// last wait the journal holds whole).
// The sessions run on the machine's clock (the kill must land inside them), the checks do not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/recovery.hpp"
#include "app/undoable_editor.hpp"
#include "host/common/key_names.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "host/common/undo_keys.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "host/pc_keys.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using Clock = std::chrono::steady_clock;

// The loop takes 1.5 s, so that a third of the kills come after its first second, when the
// journal must already hold keys typed a second before.
constexpr double keyGapSeconds = 0.0075;

// A machine whose keys come at their moments on its own clock: key i at (i + 1) gaps.
class PacedMachine : public Host {
 public:
  explicit PacedMachine(std::vector<KeyEvent> keys) : keys_(std::move(keys)) {}

  double nowSeconds() override {
    return std::chrono::duration<double>(Clock::now() - start_).count();
  }
  std::int32_t timeOfDayHundredths() override { return 12 * 360000; }
  void pump(double deadlineSeconds) override {
    const double next = keyGapSeconds * static_cast<double>(next_ + 1);
    const double until = std::min(deadlineSeconds, next);
    if (until > nowSeconds() && until != noDeadline) {
      std::this_thread::sleep_for(std::chrono::duration<double>(until - nowSeconds()));
    }
    for (; next_ < keys_.size() && keyGapSeconds * static_cast<double>(next_ + 1) <= nowSeconds();
         ++next_) {
      sink_->keyTyped(keys_[next_]);
    }
    if (next_ == keys_.size() && deadlineSeconds == noDeadline) {
      throw SessionEnd{};
    }
  }
  void writeToTerminal(std::string_view) override {}
  void waitForTerminalKey() override {}
  void attach(const Framebuffer&, KeySink& keys) override { sink_ = &keys; }
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  void scheduleTone(const Tone&) override {}
  void silenceFrom(double) override {}

 private:
  std::vector<KeyEvent> keys_;
  std::size_t next_ = 0;
  Clock::time_point start_ = Clock::now();
  KeySink* sink_ = nullptr;
};

// The loop of 200 keys: moves, painting, AUTO runs, fills and steps back and forward. No colour
// key: its redraw throws away the keys typed meanwhile, which a paced replay would not.
std::vector<KeyEvent> loopKeys() {
  const std::string cycle =
      " <Right> <Down>a<Right><Right><Down>a<Left> <undo><PgDn> <redo><Home>p<End> <undo><Up>";
  std::vector<KeyEvent> keys;
  while (keys.size() < 200) {
    for (std::size_t i = 0; i < cycle.size() && keys.size() < 200; ++i) {
      if (cycle[i] == '<') {
        const std::size_t end = cycle.find('>', i);
        keys.push_back(keyForName(cycle.substr(i + 1, end - i - 1)));
        i = end;
      } else {
        keys.push_back(pc_keys::characterKey(cycle[i]));
      }
    }
  }
  return keys;
}

// The keys of a journal, wait by wait, as the script items that type them ("a", "<Right>"); an
// item cut off at the end is left out.
std::vector<std::vector<std::string>> journaledWaits(const std::string& journal) {
  std::vector<std::vector<std::string>> waits;
  std::istringstream lines(journal);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("<at ")) {
      continue;
    }
    std::size_t at = 0;
    while (line.compare(at, 4, "<at ") == 0) {
      at = line.find('>', at) + 1;
    }
    std::vector<std::string> keys;
    for (; at < line.size(); ++at) {
      const std::size_t end = line[at] == '<' ? line.find('>', at) : at;
      if (end == std::string::npos) {
        break;
      }
      keys.push_back(line.substr(at, end - at + 1));
      at = end;
    }
    waits.push_back(keys);
  }
  return waits;
}

// The session the child runs: journaled as the window journals it, until it is killed.
[[noreturn]] void runJournaled(const std::string& journal, const DrivePointer& folder) {
  PacedMachine machine(loopKeys());
  RecordingOptions options;
  options.syncEverySecond = true;
  options.onFailure = [](const std::string&) { _exit(3); };
  RecordingHost recording(machine, journal, options);
  auto drive = std::make_shared<RecordingDrive>(
      folder, [&recording](const std::string& line) { recording.writeLine(line); });
  UndoableEditor editor(drive, "");
  UndoHost undo(recording, editor);
  undo.run();
  _exit(0);
}

// The journal up to its last whole line, and without its last `dropped` waits of keys.
std::string wholeLines(const std::string& journal, int dropped) {
  std::string text = journal.substr(0, journal.rfind('\n') + 1);
  for (int i = 0; i < dropped; ++i) {
    text.resize(text.rfind("\n<at ") + 1);
  }
  return text;
}

// The bytes the program saves after the journal's keys: the journal replayed as it was typed, on
// a folder, and a save typed at waits after its last.
std::string savedAfter(const std::string& journal) {
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  const std::size_t lastAt = journal.rfind("<at ");
  long long milliseconds = 0;
  long long wait = 0;
  std::istringstream(journal.substr(lastAt + 4)) >> milliseconds >> wait;
  std::string script = journal;
  for (const char* key : {"s", "y", "s", "a", "v", "e", "d", "<Enter>", "<Esc>"}) {
    milliseconds += 10000;
    wait += 4;  // the idle editing loop waits twice a second
    script += "<at " + std::to_string(milliseconds) + " " + std::to_string(wait) + ">" + key + "\n";
  }
  HeadlessOptions options;
  options.keyScript = script;
  HeadlessHost host(options);
  UndoableEditor editor(folder.drive(), "");
  UndoHost undo(host, editor);
  undo.run();
  return folder.readFile("SAVED.DRW");
}

TEST(JournalKill, EveryKillRecoversTheLastSecond) {
  testing::TempDirectory work;
  const std::filesystem::path state = work.path() / "state";
  const std::filesystem::path sessions = state / "pixboard" / "sessions";
  const std::filesystem::path session = work.path() / "session";
  std::filesystem::create_directories(sessions);
  work.installSpriteFiles("session");
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string restore = oldState != nullptr ? oldState : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);

  std::mt19937 random(19);
  std::uniform_real_distribution<double> moment(0.05, 200 * keyGapSeconds);
  for (int kill = 0; kill < 50; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    std::filesystem::remove_all(sessions);
    std::filesystem::create_directories(sessions);
    const std::string journal = (sessions / "20261221-120000.000-1.keys").string();
    const double killSeconds = moment(random);
    const Clock::time_point forked = Clock::now();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      std::filesystem::current_path(session);
      runJournaled(journal, driveMappedTo(session.string()));
    }
    std::this_thread::sleep_until(forked + std::chrono::duration<double>(killSeconds));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const double killedAfter = std::chrono::duration<double>(Clock::now() - forked).count();

    std::ifstream file(journal);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<std::vector<std::string>> waits = journaledWaits(text.str());
    std::size_t keys = 0;
    for (const auto& wait : waits) {
      keys += wait.size();
    }
    // Every key due a second before the kill is in the journal.
    const double dueBefore = (killedAfter - 1.0) / keyGapSeconds;
    EXPECT_GE(static_cast<double>(keys), std::min(dueBefore, 200.0) - 1) << text.str();

    std::filesystem::current_path(work.path());
    std::filesystem::remove("RECOVER.DRW");
    HostOptions options;
    options.recover = true;
    options.recoverSession = 1;
    std::ostringstream out;
    std::ostringstream errors;
    ASSERT_EQ(recoverCommand(options, "", out, errors), 0) << errors.str() << text.str();
    // A kill between a key and the disk's answers it brought leaves the journal without them:
    // the recovery then stops at the wait before.
    const std::string recovered = work.readFile("RECOVER.DRW");
    if (recovered != savedAfter(wholeLines(text.str(), 0))) {
      EXPECT_EQ(recovered, savedAfter(wholeLines(text.str(), 1))) << keys << " keys\n"
                                                                  << text.str();
    }
  }
  if (oldState != nullptr) {
    setenv("XDG_STATE_HOME", restore.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

}  // namespace
}  // namespace pixboard
