// The flood fill on the whole 640x350 screen, on every benchmark picture, beside the plain
// per-pixel search that paints the same pixels.
#include <vector>

#include "benchmarks/fill_pictures.hpp"
#include "host/headless/headless_host.hpp"
#include "services/border_fill.hpp"
#include "services/screen.hpp"

namespace pixboard {
namespace {

void borderFillOn(benchmark::State& state, const benchmarks::FillPicture& picture) {
  HeadlessHost host(HeadlessOptions{});
  Screen screen(host);
  screen.setGraphicsMode();
  benchmarks::timeFill(state, picture, screen.framebuffer().pixels,
                       [&screen](benchmarks::Pixels&, Point seed) {
                         borderFill(screen, seed, benchmarks::fillColour);
                       });
}

void plainSearchOn(benchmark::State& state, const benchmarks::FillPicture& picture) {
  benchmarks::Pixels pixels;
  std::vector<std::int32_t> stack;
  benchmarks::timeFill(state, picture, pixels, [&stack](benchmarks::Pixels& pixels, Point seed) {
    benchmarks::plainSearchFill(pixels.data(), seed, benchmarks::fillColour, stack);
  });
}

const bool registered = [] {
  benchmarks::registerForEveryPicture("BorderFill", borderFillOn);
  benchmarks::registerForEveryPicture("PlainSearch", plainSearchOn);
  return true;
}();

}  // namespace
}  // namespace pixboard
