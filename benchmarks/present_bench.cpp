// Presenting one frame: the indexed framebuffer turned into window pixels by the SDL host's
// scaler (whole frames at three window sizes, and the one cell a typical pass changes), the
// change finder that picks what to send, and the SDL display's whole present with SDL's
// offscreen video driver.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/common/frame_changes.hpp"
#include "host/common/frame_scaler.hpp"
#include "host/host.hpp"
#include "host/sdl/sdl_display.hpp"

namespace pixboard {
namespace {

Framebuffer patterned() {
  Framebuffer framebuffer;
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    framebuffer.pixels[i] = static_cast<std::uint8_t>((i * 7 + i / screenWidth) % 16);
  }
  return framebuffer;
}

struct Window {
  FrameScaler scaler;
  std::vector<std::uint32_t> pixels;
  PixelTarget target;

  Window(int width, int height) : pixels(static_cast<std::size_t>(width) * height) {
    scaler.resize(width, height);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
      colours[i] = 0xFF000000u | paletteRgb[i];
    }
    scaler.setColours(colours, 0xFF000000u);
    target = {pixels.data(), width, height, width};
  }
};

// The whole framebuffer into a window of width x height (the arguments).
void BM_ScaleWholeFrame(benchmark::State& state) {
  Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Framebuffer framebuffer = patterned();
  for (auto _ : state) {
    window.scaler.renderAll(framebuffer.pixels.data(), window.target);
    benchmark::DoNotOptimize(window.pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleWholeFrame)
    ->Args({640, 480})
    ->Args({1280, 960})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// What a blink of the cursor changes: one 9 x 9 cell, in a 1280 x 960 window.
void BM_ScaleOneCell(benchmark::State& state) {
  Window window(1280, 960);
  const Framebuffer framebuffer = patterned();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        window.scaler.renderRect(framebuffer.pixels.data(), {211, 111, 9, 9}, window.target));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleOneCell)->Unit(benchmark::kMicrosecond);

// Finding the changed rectangles between two frames that differ in one cell.
void BM_FindChangedCell(benchmark::State& state) {
  const Framebuffer previous = patterned();
  Framebuffer current = previous;
  for (int y = 111; y < 120; ++y) {
    for (int x = 211; x < 220; ++x) {
      current.pixels[y * screenWidth + x] ^= 5;
    }
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(changedRects(previous.pixels.data(), current.pixels.data()));
  }
}
BENCHMARK(BM_FindChangedCell)->Unit(benchmark::kMicrosecond);

// A whole present through the SDL display: every pixel changed (argument 1), or one cell (0),
// in a window of scale 2.
void BM_SdlDisplayPresent(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SdlDisplay display;
  if (!display.open(2, false)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  Framebuffer framebuffer = patterned();
  const bool everything = state.range(0) == 1;
  for (auto _ : state) {
    if (everything) {
      for (auto& pixel : framebuffer.pixels) {
        pixel ^= 1;
      }
    } else {
      for (int y = 111; y < 120; ++y) {
        for (int x = 211; x < 220; ++x) {
          framebuffer.pixels[y * screenWidth + x] ^= 5;
        }
      }
    }
    framebuffer.touch();
    display.presentIfNeeded(framebuffer);
  }
  display.close();
}
BENCHMARK(BM_SdlDisplayPresent)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pixboard
