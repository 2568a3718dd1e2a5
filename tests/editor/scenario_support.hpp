// Helpers for scenario tests of the editor and its commands: a headless session whose pumps can
// be watched, and checks of the picture (cell interiors against their preview pixels).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/headless/headless_host.hpp"
#include "services/services.hpp"

namespace pixboard::testing {

// The headless host, with a hook called at every pump before the clock moves.
class WatchingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void pump(double deadlineSeconds) override {
    if (onPump) {
      onPump(nowSeconds());
    }
    HeadlessHost::pump(deadlineSeconds);
  }

  std::function<void(double nowSeconds)> onPump;
};

inline HeadlessOptions scripted(std::string keyScript, HeadlessOptions options = {}) {
  options.keyScript = std::move(keyScript);
  return options;
}

// A whole run of the program on the watching host, in the current directory.
struct WatchedSession {
  explicit WatchedSession(std::string keyScript, HeadlessOptions options = {})
      : host(scripted(std::move(keyScript), std::move(options))),
        services(host),
        program(services) {}

  int run() { return runProgram(program); }
  const Screen& screen() const { return services.screen; }
  double now() { return host.nowSeconds(); }

  WatchingHost host;
  Services services;
  Program program;
};

// The colour of pixel (x, y) of an image block, read straight from its planar rows.
inline int blockPixel(std::span<const std::int16_t> block, int x, int y) {
  const int bytesPerPlaneRow = (block[0] + 7) / 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    const int byteIndex = 4 + (y * 4 + plane) * bytesPerPlaneRow + x / 8;
    const auto word = static_cast<std::uint16_t>(block[byteIndex / 2]);
    const int byte = byteIndex % 2 == 0 ? word & 0xFF : word >> 8;
    colour |= ((byte >> (7 - x % 8)) & 1) << plane;
  }
  return colour;
}

inline int previewColour(const Screen& screen, int column, int row) {
  return screen.getPixel(geometry::previewPixel(column, row));
}

// The pixels of the capture rectangle (530, 160)-(572, 190), row by row.
inline std::vector<int> captureArea(const Screen& screen) {
  std::vector<int> pixels;
  for (int y = geometry::captureTopLeft.y; y <= geometry::captureBottomRight.y; ++y) {
    for (int x = geometry::captureTopLeft.x; x <= geometry::captureBottomRight.x; ++x) {
      pixels.push_back(screen.getPixel({x, y}));
    }
  }
  return pixels;
}

enum class CursorShown { yes, no };

// Every cell interior shows its preview pixel's colour; the cursor's cell shows it combined
// with the cursor sprite when the sprite is shown there.
inline ::testing::AssertionResult gridShowsPreview(const Program& program, CursorShown shown) {
  const Screen& screen = program.services.screen;
  for (int row = 1; row <= geometry::rows; ++row) {
    for (int column = 1; column <= geometry::columns; ++column) {
      const bool cursorHere = column == program.state.column && row == program.state.row;
      const int colour = previewColour(screen, column, row);
      for (int dy = 0; dy < 9; ++dy) {
        for (int dx = 0; dx < 9; ++dx) {
          int expected = colour;
          if (cursorHere && shown == CursorShown::yes) {
            expected ^= blockPixel(program.images.cursorSprite, dx, dy);
          }
          const int x = geometry::cursorXForColumn(column) + dx;
          const int y = geometry::cursorYForRow(row) + dy;
          if (screen.getPixel({x, y}) != expected) {
            return ::testing::AssertionFailure()
                   << "cell (" << column << ", " << row << ") pixel (" << x << ", " << y << ") is "
                   << screen.getPixel({x, y}) << ", expected " << expected;
          }
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The whole screen, for comparing two moments of a run.
inline std::vector<std::uint8_t> screenPixels(const Screen& screen) {
  const auto& pixels = screen.framebuffer().pixels;
  return {pixels.begin(), pixels.end()};
}

// Whether the text-cell rectangle of text row `row` holds pixel (x, y).
inline bool inTextRow(int row, int y) {
  return y >= (row - 1) * 14 && y < row * 14;
}

}  // namespace pixboard::testing
