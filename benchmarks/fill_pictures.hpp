// Pictures for the fill benchmarks, and the plain per-pixel search that the fills are compared
// with: open screens, the editor's start-up screen, and pictures of thin walls drawn in the
// fill's colour.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "services/screen.hpp"

namespace pixboard::benchmarks {

using Pixels = decltype(Framebuffer::pixels);

// The fill stops at pixels of its own colour, so the walls are drawn in it.
inline constexpr int fillColour = 4;

struct FillPicture {
  Pixels pixels;
  Point seed;
};

struct NamedPicture {
  const char* name;
  FillPicture (*make)();
};

// Every picture the fill benchmarks time, in the order they are reported.
const std::vector<NamedPicture>& fillPictures();

// The plain 4-connected search with the fill's stop rule: a stack of pixel indices, each pixel
// painted when it is pushed and its four neighbours looked at when it is popped. The stack is
// the caller's, so that its memory is reused from one fill to the next.
void plainSearchFill(std::uint8_t* pixels, Point seed, std::uint8_t colour,
                     std::vector<std::int32_t>& stack);

// The picture as the plain search leaves it: what every fill must paint.
Pixels plainSearchResult(const FillPicture& picture);

// Times `fill(pixels, seed)` on a fresh copy of the picture in `pixels`, one fill an iteration,
// after checking that it paints exactly the pixels the plain search paints.
template <typename Fill>
void timeFill(benchmark::State& state, const FillPicture& picture, Pixels& pixels, Fill fill) {
  pixels = picture.pixels;
  fill(pixels, picture.seed);
  if (pixels != plainSearchResult(picture)) {
    state.SkipWithError("paints other pixels than the plain search");
    return;
  }
  for (auto _ : state) {
    pixels = picture.pixels;
    benchmark::ClobberMemory();
    const auto begin = std::chrono::steady_clock::now();
    fill(pixels, picture.seed);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    benchmark::DoNotOptimize(pixels.data());
  }
  std::size_t painted = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    painted += pixels[i] != picture.pixels[i];
  }
  state.counters["pixelsPainted"] = static_cast<double>(painted);
}

// Registers one benchmark a picture, named "prefix/picture", that calls run(state, picture).
template <typename Run>
void registerForEveryPicture(const char* prefix, Run run) {
  for (const NamedPicture& named : fillPictures()) {
    benchmark::RegisterBenchmark(
        (std::string(prefix) + "/" + named.name).c_str(),
        [run, make = named.make](benchmark::State& state) { run(state, make()); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace pixboard::benchmarks
