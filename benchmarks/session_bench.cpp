// Whole headless sessions replayed from key scripts: 10,000 keys of the soak's random mix
// (moves, painting, fills, questions, help, save and load dialogs), and 10,000 keys of plain
// moving and painting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/drawing_fixtures.hpp"
#include "tests/support/session.hpp"
#include "tests/support/soak_script.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

// Each benchmark prepares a key script and hands it to replay, which runs it in a fresh session on
// every iteration. The drawing files are written again with the timing paused, so what is measured
// is building the session and running it to its end.
constexpr std::size_t sessionKeys = 10000;

void replay(benchmark::State& state, const std::string& script,
            const testing::DrawingFiles& files) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  for (auto _ : state) {
    state.PauseTiming();
    // Starting again from 0 gives the files the seeds 1, 2 and 3 in every iteration, so a session
    // that saves over one of them does not change what the next session loads.
    std::uint32_t seed = 0;
    for (const auto& [name, kind] : files) {
      folder.writeFile(name, testing::drawingFileBytes(kind, ++seed));
    }
    state.ResumeTiming();
    testing::Session session(script);
    benchmark::DoNotOptimize(session.run());
  }
  state.counters["keys"] = static_cast<double>(sessionKeys);
}

void BM_SessionOfTenThousandMixedKeys(benchmark::State& state) {
  const testing::DrawingFiles files = {{"SEED.DRW", testing::DrawingKind::picture},
                                       {"SHORT.DRW", testing::DrawingKind::tooShort},
                                       {"EMPTY.DRW", testing::DrawingKind::empty}};
  replay(state, testing::makeSoakScript(1, sessionKeys, files).text, files);
}
BENCHMARK(BM_SessionOfTenThousandMixedKeys)->Unit(benchmark::kMillisecond);

void BM_SessionOfTenThousandMovesAndPaints(benchmark::State& state) {
  std::string script;
  const char* keys[] = {"<Right>", "<Space>", "<Down>", "<Space>", "<PgDn>", "<Left>"};
  // Stops two short to leave room for the closing q and y: 9,998 keys from the cycle and these 2
  // make the 10,000 reported.
  for (std::size_t i = 0; i + 2 < sessionKeys; ++i) {
    script += keys[i % 6];
  }
  script += "qy";
  replay(state, script, {});
}
BENCHMARK(BM_SessionOfTenThousandMovesAndPaints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixboard
