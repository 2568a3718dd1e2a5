// Pictures for the fill benchmarks.
#include "benchmarks/fill_pictures.hpp"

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

// The start-up screen of the editor, as the program draws it.
Pixels startupScreen() {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  testing::Session session("");
  session.run();
  return session.services.screen.framebuffer().pixels;
}

// Walls every fourth column, open at the bottom and the top in turn: one path that winds
// through the whole screen.
Pixels serpentinePixels() {
  Pixels pixels{};
  for (int x = 3; x < screenWidth; x += 4) {
    const int gap = (x / 4) % 2 == 0 ? screenHeight - 1 : 0;
    for (int y = 0; y < screenHeight; ++y) {
      pixels[y * screenWidth + x] = y == gap ? 0 : wall;
    }
  }
  return pixels;
}

// A perfect maze of 2-pixel passages (a random depth-first carving), seeded.
Pixels mazePixels() {
  constexpr int cellsAcross = screenWidth / 4;
  constexpr int cellsDown = screenHeight / 4;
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
  open(1, 1, 2, 2);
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
    open(std::min(cx, nx) * 4 + 1, std::min(cy, ny) * 4 + 1, (std::abs(nx - cx) * 4) + 2,
         (std::abs(ny - cy) * 4) + 2);
    stack.push_back({nx, ny});
  }
  return pixels;
}

// Random specks of wall on 30 % of the pixels: many short runs and look-backs.
Pixels specksPixels() {
  Pixels pixels{};
  std::mt19937 random(777);
  for (auto& pixel : pixels) {
    pixel = random() % 10 < 3 ? wall : 0;
  }
  // Open ground around the seed, so that it lies in the large connected part.
  for (int y = 170; y <= 180; ++y) {
    for (int x = 315; x <= 325; ++x) {
      pixels[y * screenWidth + x] = 0;
    }
  }
  return pixels;
}

}  // namespace

FillPicture blankScreen() {
  return {blank(), {320, 175}};
}
FillPicture editorScreen() {
  return {startupScreen(), {531, 161}};
}
FillPicture serpentine() {
  return {serpentinePixels(), {0, 0}};
}
FillPicture maze() {
  return {mazePixels(), {1, 1}};
}
FillPicture specks() {
  return {specksPixels(), {320, 175}};
}

}  // namespace pixboard::benchmarks
