// The timelapse of a long session: 100,000 keys of drawing (moves, painting, AUTO, colours and
// the odd fill) replayed headless with and without its GIF, and the GIF's size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/session.hpp"
#include "tests/support/temp_directory.hpp"
#include "timelapse/timelapse.hpp"

namespace pixboard {
namespace {

// Both benchmarks replay the same script through run and differ only in whether a timelapse
// watches the session, so the gap between their times is the cost of the GIF. Watching, ending and
// finishing it all fall inside the timed loop.
constexpr std::size_t sessionKeys = 100000;

std::string drawingScript() {
  const char* keys[] = {"<Right>", "<Space>", "<Down>",  "z",      "<Space>", "<Left>",  "a",
                        "<Down>",  "<Down>",  "a",       "x",      "<PgDn>",  "<Right>", "<Space>",
                        "<Up>",    "z",       "<Space>", "<Home>", "[",       "<Right>"};
  std::string script;
  for (std::size_t i = 0; i < sessionKeys; ++i) {
    // Every 997th key is p in place of the cycle's own, the first at i = 996: 100 of them in
    // 100,000 keys. As 997 mod 20 is 17, each p falls on another place of the 20-key cycle than
    // the one before.
    script += i % 997 == 996 ? "p" : keys[i % std::size(keys)];
  }
  return script;
}

void run(benchmark::State& state, bool withTimelapse) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::SpriteFolder folder;
  const std::string script = drawingScript();
  std::size_t frames = 0;
  for (auto _ : state) {
    testing::Session session(script);
    // Declared after the session so that it is destroyed first, while the program it watches still
    // exists.
    std::optional<Timelapse> timelapse;
    if (withTimelapse) {
      timelapse.emplace(TimelapseOptions{"t.gif", 10, 8});
      timelapse->watch(session.program);
    }
    const int status = session.run();
    if (timelapse) {
      timelapse->sessionEnded(session.program, status);
      timelapse->finish();
      // Set afresh by each iteration, so the counter shows the last session's frames and not a
      // sum.
      frames = timelapse->frames();
    }
  }
  state.counters["keys"] = static_cast<double>(sessionKeys);
  if (withTimelapse) {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size("t.gif"));
  }
}

void BM_HundredThousandKeysWithTimelapse(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_HundredThousandKeysWithTimelapse)->Unit(benchmark::kMillisecond);

void BM_HundredThousandKeysWithoutTimelapse(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_HundredThousandKeysWithoutTimelapse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixboard
