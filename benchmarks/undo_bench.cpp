// The undo of the last step at the end of a long session of moves and painting: the time from
// the undo key to the first live wait of the program that replayed the session.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/undoable_editor.hpp"
#include "host/common/undo_host.hpp"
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

}  // namespace
}  // namespace pixboard
