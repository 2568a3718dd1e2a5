// A long headless session with saves and loads, the soak's mix of 100,000 keys, on a folder and
// on a drive in memory: the same program, the disk behind it swapped.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/drives/memory_drive.hpp"
#include "tests/support/drawing_fixtures.hpp"
#include "tests/support/session.hpp"
#include "tests/support/soak_script.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

constexpr std::size_t sessionKeys = 100000;

// Both benchmarks pass this list to the script maker and also put these files on their drive, so a
// change here reaches the keys and both disks together.
const testing::DrawingFiles startFiles = {{"PIC1.DRW", testing::DrawingKind::picture},
                                          {"PIC2.DRW", testing::DrawingKind::picture},
                                          {"SHORT.DRW", testing::DrawingKind::tooShort}};

void BM_HundredThousandKeysOnAFolder(benchmark::State& state) {
  // The final 0 keeps a value already set in the environment, so a caller can point the run at
  // other assets.
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  // Made once, outside the timed loop; the in-memory benchmark passes the same arguments.
  const testing::SoakScript script = testing::makeSoakScript(1, sessionKeys, startFiles);
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that it can be destroyed while the clock is stopped, not at the end of
    // the scope.
    auto folder = std::make_unique<testing::SpriteFolder>();
    for (const auto& [name, kind] : startFiles) {
      folder->writeFile(name, testing::drawingFileBytes(kind, 7));
    }
    state.ResumeTiming();
    testing::Session session(script.text, folder->drive());
    session.run();
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
  // A plain counter: the keys of one script, however many iterations ran.
  state.counters["keys"] = static_cast<double>(script.keyCount);
}
BENCHMARK(BM_HundredThousandKeysOnAFolder)->Unit(benchmark::kMillisecond);

void BM_HundredThousandKeysInMemory(benchmark::State& state) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  const testing::SoakScript script = testing::makeSoakScript(1, sessionKeys, startFiles);
  for (auto _ : state) {
    // A fresh drive each iteration, so no save carries over to the next; building it is timed
    // here, unlike the folder's set-up.
    const auto drive = std::make_shared<MemoryDrive>("/C");
    testing::installSpriteFiles(*drive, "/C");
    for (const auto& [name, kind] : startFiles) {
      drive->addFile("/C/" + name, testing::drawingFileBytes(kind, 7));
    }
    testing::Session session(script.text, drive);
    session.run();
  }
  state.counters["keys"] = static_cast<double>(script.keyCount);
}
BENCHMARK(BM_HundredThousandKeysInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixboard
