// Pictures for the fill benchmarks, and the plain search they are checked and timed against.
#include "benchmarks/fill_pictures.hpp"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/session.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::benchmarks {
namespace {

constexpr int wall = fillColour;

Pixels blank() {
  return Pixels{};
}

// The start-up screen of the editor, as the program draws it, in two colours: the fill tells
// only its own colour from the others, and OpenCV's fill needs one colour to flood.
Pixels startupScreen() {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  testing::Session session("");
  session.run();
  Pixels pixels = session.services.screen.framebuffer().pixels;
  for (auto& pixel : pixels) {
    pixel = pixel == wall ? wall : 0;
  }
  return pixels;
}

// A wall on every `period`-th column, open at the bottom and the top in turn: one path,
// period - 1 pixels wide, that winds through the whole screen.
Pixels serpentinePixels(int period) {
  Pixels pixels{};
  for (int x = period - 1; x < screenWidth; x += period) {
    const int gap = (x / period) % 2 == 0 ? screenHeight - 1 : 0;
    for (int y = 0; y < screenHeight; ++y) {
      pixels[y * screenWidth + x] = y == gap ? 0 : wall;
    }
  }
  return pixels;
}

// A perfect maze of passages and walls `passage` pixels wide (a random depth-first carving),
// seeded.
Pixels mazePixels(int passage) {
  const int cell = 2 * passage;
  const int cellsAcross = screenWidth / cell;
  const int cellsDown = screenHeight / cell;
  Pixels pixels;
  pixels.fill(wall);
  std::vector<bool> visited(cellsAcross * cellsDown, false);
  std::mt19937 random(12345);
  auto open = [&](int x, int y, int width, int height) {
    for (int j = y; j < y + height; ++j) {
      for (int i = x; i < x + width; ++i) {
        pixels[j * screenWidth + i] = 0;
      }
    }
  };
  std::vector<std::pair<int, int>> stack = {{0, 0}};
  visited[0] = true;
  open(1, 1, passage, passage);
  while (!stack.empty()) {
    const auto [cx, cy] = stack.back();
    std::vector<std::pair<int, int>> next;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = cx + dx;
      const int ny = cy + dy;
      if (nx >= 0 && ny >= 0 && nx < cellsAcross && ny < cellsDown &&
          !visited[ny * cellsAcross + nx]) {
        next.push_back({nx, ny});
      }
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    const auto [nx, ny] = next[random() % next.size()];
    visited[ny * cellsAcross + nx] = true;
    open(std::min(cx, nx) * cell + 1, std::min(cy, ny) * cell + 1,
         (std::abs(nx - cx) * cell) + passage, (std::abs(ny - cy) * cell) + passage);
    stack.push_back({nx, ny});
  }
  return pixels;
}

// Random specks of wall on `percent` % of the pixels: many short runs and look-backs.
Pixels specksPixels(unsigned percent) {
  Pixels pixels{};
  std::mt19937 random(777);
  for (auto& pixel : pixels) {
    pixel = random() % 100 < percent ? wall : 0;
  }
  return pixels;
}

// 30 % specks with open ground around the seed, so that it lies in the large connected part.
Pixels noisePixels() {
  Pixels pixels = specksPixels(30);
  for (int y = 170; y <= 180; ++y) {
    for (int x = 315; x <= 325; ++x) {
      pixels[y * screenWidth + x] = 0;
    }
  }
  return pixels;
}

// Specks on 45 %, past the threshold where the open pixels hang together: the seed is the first
// pixel along the middle row whose region holds at least 200 pixels, most runs one or two
// pixels wide.
FillPicture smallRegionInNoise() {
  FillPicture picture{specksPixels(45), {0, screenHeight / 2}};
  for (; picture.seed.x < screenWidth; ++picture.seed.x) {
    const Pixels filled = plainSearchResult(picture);
    if (std::count(filled.begin(), filled.end(), wall) -
            std::count(picture.pixels.begin(), picture.pixels.end(), wall) >=
        200) {
      break;
    }
  }
  return picture;
}

// Square rings of 1-pixel walls around the screen's centre, one pixel apart (walls at the odd
// distances, counted in the larger of the two axes). With `openings`, each ring but the outermost
// has a one-pixel gap, at its top and its bottom in turn, so that the fill winds half way round
// every ring; without, every ring is closed.
constexpr Point ringCentre{320, 175};
constexpr int outermostRing = 173;

Pixels ringPixels(bool openings) {
  Pixels pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const int dx = x - ringCentre.x;
      const int dy = y - ringCentre.y;
      const int distance = std::max(std::abs(dx), std::abs(dy));
      if (distance % 2 == 0 || distance > outermostRing) {
        continue;
      }
      const int gapY = (distance / 2) % 2 == 0 ? -distance : distance;
      const bool gap = openings && distance < outermostRing && dx == 0 && dy == gapY;
      pixels[y * screenWidth + x] = gap ? 0 : wall;
    }
  }
  return pixels;
}

// Squares of `size` pixels, wall and open in turn: squares meeting only at corners stay apart,
// so the fill paints one square.
Pixels checkerboardPixels(int size) {
  Pixels pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      pixels[y * screenWidth + x] = (x / size + y / size) % 2 == 0 ? wall : 0;
    }
  }
  return pixels;
}

}  // namespace

const std::vector<NamedPicture>& fillPictures() {
  static const std::vector<NamedPicture> pictures = {
      {"EmptyScreen",
       [] {
         return FillPicture{blank(), {320, 175}};
       }},
      {"StartUpScreenFromThePreview",
       [] {
         return FillPicture{startupScreen(), {531, 161}};
       }},
      {"RingsWithOpenings",
       [] {
         return FillPicture{ringPixels(true), ringCentre};
       }},
      // Between the closed rings 43 and 45 pixels out: a loop of 352 pixels.
      {"ClosedRingsSeedOutside",
       [] {
         return FillPicture{ringPixels(false), {ringCentre.x + 44, ringCentre.y}};
       }},
      {"ThinSerpentine",
       [] {
         return FillPicture{serpentinePixels(2), {0, 0}};
       }},
      {"Serpentine3px",
       [] {
         return FillPicture{serpentinePixels(4), {0, 0}};
       }},
      {"Maze",
       [] {
         return FillPicture{mazePixels(2), {1, 1}};
       }},
      {"Maze1px",
       [] {
         return FillPicture{mazePixels(1), {1, 1}};
       }},
      {"Noise30Percent",
       [] {
         return FillPicture{noisePixels(), {320, 175}};
       }},
      {"SmallRegionInNoise45Percent", smallRegionInNoise},
      {"Checkerboard1px",
       [] {
         return FillPicture{checkerboardPixels(1), {1, 0}};
       }},
      {"Checkerboard8px",
       [] {
         return FillPicture{checkerboardPixels(8), {8, 0}};
       }},
  };
  return pictures;
}

void plainSearchFill(std::uint8_t* pixels, Point seed, std::uint8_t colour,
                     std::vector<std::int32_t>& stack) {
  const std::int32_t start = seed.y * screenWidth + seed.x;
  if (pixels[start] == colour) {
    return;
  }
  pixels[start] = colour;
  stack.assign(1, start);
  const auto visit = [&](std::int32_t neighbour) {
    if (pixels[neighbour] != colour) {
      pixels[neighbour] = colour;
      stack.push_back(neighbour);
    }
  };
  while (!stack.empty()) {
    const std::int32_t pixel = stack.back();
    stack.pop_back();
    const int x = pixel % screenWidth;
    if (x > 0) {
      visit(pixel - 1);
    }
    if (x < screenWidth - 1) {
      visit(pixel + 1);
    }
    if (pixel >= screenWidth) {
      visit(pixel - screenWidth);
    }
    if (pixel < screenWidth * (screenHeight - 1)) {
      visit(pixel + screenWidth);
    }
  }
}

Pixels plainSearchResult(const FillPicture& picture) {
  Pixels pixels = picture.pixels;
  std::vector<std::int32_t> stack;
  plainSearchFill(pixels.data(), picture.seed, fillColour, stack);
  return pixels;
}

}  // namespace pixboard::benchmarks
