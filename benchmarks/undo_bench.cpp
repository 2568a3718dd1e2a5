// The undo of the last step at the end of a long session of moves and painting: the time from
// the undo key to the first live wait of the program that replayed the session. And the cost of
// the window's journal on such a session.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/undoable_editor.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using Clock = std::chrono::steady_clock;

// The headless host, timing the gap between the wait that typed the script's last key (the
// undo) and the next wait that reaches it: the replay in between.
class TimingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void pump(double deadlineSeconds) override {
    if (undoTypedAt_ && !undoSeconds) {
      undoSeconds = std::chrono::duration<double>(Clock::now() - *undoTypedAt_).count();
    }
    HeadlessHost::pump(deadlineSeconds);
    if (keysLeft() == 0 && !undoTypedAt_) {
      undoTypedAt_ = Clock::now();
    }
  }

  std::optional<double> undoSeconds;

 private:
  std::optional<Clock::time_point> undoTypedAt_;
};

void BM_UndoOfTheLastStep(benchmark::State& state) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  const auto keys = static_cast<std::size_t>(state.range(0));
  std::string script;
  const char* cycle[] = {"<Right>", "<Space>", "<Down>", "<Space>", "<PgDn>", "<Left>", "z"};
  for (std::size_t i = 0; i < keys; ++i) {
    script += cycle[i % 7];
  }
  script += "<undo>";
  for (auto _ : state) {
    TimingHost host(testing::scripted(script));
    UndoableEditor editor(folder.drive(), "");
    UndoHost undo(host, editor);
    benchmark::DoNotOptimize(undo.run());
    if (!host.undoSeconds || undo.history().position() + 1 != undo.history().steps()) {
      state.SkipWithError("the undo was not taken");
      break;
    }
    state.SetIterationTime(*host.undoSeconds);
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_UndoOfTheLastStep)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same session of moves and painting with and without the window's journal: its keys and
// its disk's answers written line by line, or handed to the sync thread as the window's journal
// does (it writes and syncs them within 0.9 s of the machine's clock: here once or twice, as
// the whole session runs in less than a second).
void BM_SessionJournaled(benchmark::State& state) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  std::string script;
  const char* cycle[] = {"<Right>", "<Space>", "<Down>", "<Space>", "<PgDn>", "<Left>", "z"};
  for (std::size_t i = 0; i < 10000; ++i) {
    script += cycle[i % 7];
  }
  const bool journaled = state.range(0) != 0;
  const bool synced = state.range(0) == 2;
  for (auto _ : state) {
    HeadlessHost host(testing::scripted(script));
    RecordingOptions options;
    options.syncEverySecond = synced;
    std::optional<RecordingHost> journal;
    if (journaled) {
      journal.emplace(host, (folder.path() / "session.keys").string(), options);
    } else {
      journal.emplace(host);
    }
    DrivePointer drive = folder.drive();
    if (journaled) {
      drive = std::make_shared<RecordingDrive>(
          drive, [&journal](const std::string& line) { journal->writeLine(line); });
    }
    UndoableEditor editor(drive, "");
    UndoHost undo(*journal, editor);
    benchmark::DoNotOptimize(undo.run());
  }
  state.counters["keys"] = 10000;
}
// 0: no journal; 1: journaled line by line, never synced; 2: journaled as the window does.
BENCHMARK(BM_SessionJournaled)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixboard
