// Fills each fill benchmark picture with borderFill and with the plain search, each a given
// number of times in a function of its own, so that callgrind counts the instructions of one
// fill (--inclusive=yes; a first fill of each picture, which sets up the fill's stores, is not
// counted). Exits 1 if the two paint other pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/fill_pictures.hpp"
#include "services/border_fill.hpp"
#include "services/surface.hpp"

namespace pixboard::benchmarks {

[[gnu::noinline]] void countedBorderFill(Surface& surface, Point seed) {
  borderFill(surface, seed, fillColour);
}

[[gnu::noinline]] void countedPlainSearch(Pixels& pixels, Point seed,
                                          std::vector<std::int32_t>& stack) {
  plainSearchFill(pixels.data(), seed, fillColour, stack);
}

}  // namespace pixboard::benchmarks

// Usage: pixboard_fill_instructions PICTURE|all [FILLS]
int main(int argc, char** argv) {
  using namespace pixboard;
  using namespace pixboard::benchmarks;
  const std::string only = argc > 1 ? argv[1] : "all";
  const int fills = argc > 2 ? std::atoi(argv[2]) : 2;
  for (const NamedPicture& named : fillPictures()) {
    if (only != "all" && only != named.name) {
      continue;
    }
    const FillPicture picture = named.make();
    Surface surface(screenWidth, screenHeight);
    std::memcpy(surface.row(0), picture.pixels.data(), picture.pixels.size());
    borderFill(surface, picture.seed, fillColour);
    Pixels pixels;
    std::vector<std::int32_t> stack;
    for (int i = 0; i < fills; ++i) {
      std::memcpy(surface.row(0), picture.pixels.data(), picture.pixels.size());
      countedBorderFill(surface, picture.seed);
      pixels = picture.pixels;
      countedPlainSearch(pixels, picture.seed, stack);
      if (std::memcmp(surface.row(0), pixels.data(), pixels.size()) != 0) {
        std::fprintf(stderr, "%s: borderFill paints other pixels than the plain search\n",
                     named.name);
        return 1;
      }
    }
  }
  return 0;
}
