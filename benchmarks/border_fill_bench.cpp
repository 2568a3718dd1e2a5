// The flood fill on the whole 640x350 screen: a blank screen, the editor's own screen with a
// fill that escapes the preview, and maze-like pictures that make many short runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "benchmarks/fill_pictures.hpp"
#include "host/headless/headless_host.hpp"
#include "services/border_fill.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

void fillFrom(benchmark::State& state, const benchmarks::FillPicture& picture) {
  const benchmarks::Pixels& start = picture.pixels;
  HeadlessHost host(HeadlessOptions{});
  Screen screen(host);
  screen.setGraphicsMode();
  std::size_t painted = 0;
  for (auto _ : state) {
    screen.framebuffer().pixels = start;
    const auto begin = std::chrono::steady_clock::now();
    borderFill(screen, picture.seed, benchmarks::fillColour);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    benchmark::DoNotOptimize(screen.framebuffer().pixels.data());
  }
  for (std::size_t i = 0; i < start.size(); ++i) {
    painted += screen.framebuffer().pixels[i] != start[i];
  }
  state.counters["pixelsPainted"] = static_cast<double>(painted);
}

void BM_BorderFillBlankScreen(benchmark::State& state) {
  fillFrom(state, benchmarks::blankScreen());
}
void BM_BorderFillEditorScreenFromThePreview(benchmark::State& state) {
  fillFrom(state, benchmarks::editorScreen());
}
void BM_BorderFillSerpentine(benchmark::State& state) {
  fillFrom(state, benchmarks::serpentine());
}
void BM_BorderFillMaze(benchmark::State& state) {
  fillFrom(state, benchmarks::maze());
}
void BM_BorderFillSpecks(benchmark::State& state) {
  fillFrom(state, benchmarks::specks());
}

BENCHMARK(BM_BorderFillBlankScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BorderFillEditorScreenFromThePreview)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BorderFillSerpentine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BorderFillMaze)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BorderFillSpecks)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pixboard
