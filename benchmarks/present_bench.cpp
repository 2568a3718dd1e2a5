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

// For comparison, SDL's own way to a whole frame: the indexed framebuffer converted to 32 bits
// by SDL_BlitSurface, then SDL_BlitScaled (nearest pixel) into the letterbox of a window-sized
// surface, whose margins are filled black.
void BM_SdlBlitScaledWholeFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Framebuffer framebuffer = patterned();
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormatFrom(
      framebuffer.pixels.data(), screenWidth, screenHeight, 8, screenWidth, SDL_PIXELFORMAT_INDEX8);
  SDL_Color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {static_cast<Uint8>(paletteRgb[i] >> 16), static_cast<Uint8>(paletteRgb[i] >> 8),
                  static_cast<Uint8>(paletteRgb[i]), 255};
  }
  SDL_SetPaletteColors(indexed->format->palette, colours, 0, 16);
  // The window surface's usual format: without an alpha channel the scaled blit is a plain
  // nearest-pixel copy, SDL's quickest.
  SDL_Surface* converted =
      SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* window =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  const PixelRect box = letterboxRect(width, height);
  SDL_Rect picture{box.x, box.y, box.width, box.height};
  const std::uint32_t black = SDL_MapRGB(window->format, 0, 0, 0);
  for (auto _ : state) {
    SDL_BlitSurface(indexed, nullptr, converted, nullptr);
    SDL_Rect margins[] = {{0, 0, width, box.y},
                          {0, box.y + box.height, width, height - box.y - box.height},
                          {0, box.y, box.x, box.height},
                          {box.x + box.width, box.y, width - box.x - box.width, box.height}};
    SDL_FillRects(window, margins, 4, black);
    SDL_BlitScaled(converted, nullptr, window, &picture);
    benchmark::DoNotOptimize(window->pixels);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(window);
  SDL_FreeSurface(converted);
  SDL_FreeSurface(indexed);
}
BENCHMARK(BM_SdlBlitScaledWholeFrame)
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
