// Helpers for scenario tests of the editor and its commands: a headless session whose pumps can
// be watched, and checks of the picture (cell interiors against their preview pixels).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/headless/headless_host.hpp"
#include "services/services.hpp"
#include "tests/support/block_pixels.hpp"
#include "tests/support/session.hpp"

namespace pixboard::testing {

// The headless host, with a hook called at every pump before the clock moves, and a record of
// every tone as it was scheduled (before any cut).
class WatchingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void pump(double deadlineSeconds) override {
    if (onPump) {
      onPump(nowSeconds());
    }
    HeadlessHost::pump(deadlineSeconds);
  }

  void scheduleTone(const Tone& tone) override {
    scheduled.push_back(tone);
    HeadlessHost::scheduleTone(tone);
  }

  std::function<void(double nowSeconds)> onPump;
  std::vector<Tone> scheduled;
};

// The tones of a timeline near one frequency (the timer divides the pitch down a little).
inline std::vector<Tone> tonesNear(const std::vector<Tone>& tones, double frequencyHz) {
  std::vector<Tone> near;
  for (const Tone& tone : tones) {
    if (tone.frequencyHz > frequencyHz - 2 && tone.frequencyHz < frequencyHz + 2) {
      near.push_back(tone);
    }
  }
  return near;
}

// What a pass of the editing loop found at its top.
struct PassView {
  double seconds;
  std::string keyText;  // the key of the pass before (or a question's answer)
  EditorState state;
  std::vector<std::uint8_t> pixels;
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
  // Records every pass's view; call before run().
  void watchPasses() {
    program.onEditPass = [this](const Program& watched) {
      const auto& pixels = watched.services.screen.framebuffer().pixels;
      passes.push_back({host.nowSeconds(), watched.state.keyText, watched.state,
                        std::vector<std::uint8_t>(pixels.begin(), pixels.end())});
    };
  }
  // The first pass that began at or after the moment.
  const PassView& passAt(double seconds) const {
    for (const PassView& pass : passes) {
      if (pass.seconds >= seconds - 1e-9) {
        return pass;
      }
    }
    ADD_FAILURE() << "no pass at " << seconds << " s";
    return passes.back();
  }
  // The index of the first pass after `from` whose key text at its top is `keyText`.
  std::size_t passAfterKey(const std::string& keyText, std::size_t from = 0) const {
    for (std::size_t i = from; i < passes.size(); ++i) {
      if (passes[i].keyText == keyText) {
        return i;
      }
    }
    ADD_FAILURE() << "no pass after the key \"" << keyText << "\"";
    return passes.size() - 1;
  }
  const Screen& screen() const { return services.screen; }
  std::string textAt(int row, int column, int length) const {
    return testing::textAt(services.screen.framebuffer(), row, column, length);
  }
  double now() { return host.nowSeconds(); }

  WatchingHost host;
  Services services;
  Program program;
  std::vector<PassView> passes;
};

// The moment the last key of a script comes, with keys 0.1 s apart and no <wait> or <gap>.
inline double lastKeySeconds(std::string_view keyScript) {
  int keys = 0;
  for (std::size_t i = 0; i < keyScript.size(); ++i) {
    if (keyScript[i] == '<') {
      i = keyScript.find('>', i);
    }
    ++keys;
  }
  return 0.1 * keys;
}

// A screen's pixels, live or recorded: 640 x 350 colour numbers.
using Pixels = std::span<const std::uint8_t>;

inline Pixels pixelsOf(const Screen& screen) {
  return screen.framebuffer().pixels;
}
inline int pixelAt(Pixels pixels, int x, int y) {
  return pixels[y * screenWidth + x];
}

inline int previewColour(Pixels pixels, int column, int row) {
  const Point point = geometry::previewPixel(column, row);
  return pixelAt(pixels, point.x, point.y);
}
inline int previewColour(const Screen& screen, int column, int row) {
  return previewColour(pixelsOf(screen), column, row);
}

// The pixels of the capture rectangle (530, 160)-(572, 190), row by row.
inline std::vector<int> captureArea(Pixels pixels) {
  std::vector<int> area;
  for (int y = geometry::captureTopLeft.y; y <= geometry::captureBottomRight.y; ++y) {
    for (int x = geometry::captureTopLeft.x; x <= geometry::captureBottomRight.x; ++x) {
      area.push_back(pixelAt(pixels, x, y));
    }
  }
  return area;
}

enum class CursorShown { yes, no };

// Every cell interior shows its preview pixel's colour; the cell at `cursor` shows it combined
// with the cursor sprite when the sprite is shown there.
inline ::testing::AssertionResult gridShowsPreview(Pixels pixels, Point cursor,
                                                   std::span<const std::int16_t> sprite,
                                                   CursorShown shown) {
  for (int row = 1; row <= geometry::rows; ++row) {
    for (int column = 1; column <= geometry::columns; ++column) {
      const bool cursorHere = column == cursor.x && row == cursor.y;
      const int colour = previewColour(pixels, column, row);
      for (int dy = 0; dy < 9; ++dy) {
        for (int dx = 0; dx < 9; ++dx) {
          int expected = colour;
          if (cursorHere && shown == CursorShown::yes) {
            expected ^= blockPixel(sprite, dx, dy);
          }
          const int x = geometry::cursorXForColumn(column) + dx;
          const int y = geometry::cursorYForRow(row) + dy;
          if (pixelAt(pixels, x, y) != expected) {
            return ::testing::AssertionFailure()
                   << "cell (" << column << ", " << row << ") pixel (" << x << ", " << y << ") is "
                   << pixelAt(pixels, x, y) << ", expected " << expected;
          }
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult gridShowsPreview(const Program& program, CursorShown shown) {
  return gridShowsPreview(pixelsOf(program.services.screen),
                          {program.state.column, program.state.row}, program.images.cursorSprite,
                          shown);
}

inline ::testing::AssertionResult gridShowsPreview(const PassView& view, const Program& program,
                                                   CursorShown shown) {
  return gridShowsPreview(view.pixels, {view.state.column, view.state.row},
                          program.images.cursorSprite, shown);
}

// Whether pixel (x, y) lies in the text cells of row `row`, columns `first` to `last`.
inline bool inTextCells(int x, int y, int row, int first, int last) {
  return y >= (row - 1) * cellHeight && y < row * cellHeight && x >= (first - 1) * cellWidth &&
         x < last * cellWidth;
}

// Whether pixel (x, y) lies in the interior of some cell of the grid.
inline bool inCellInterior(int x, int y) {
  return x > geometry::gridLeft && x < geometry::gridRight && y > geometry::gridTop &&
         y < geometry::gridBottom && x % geometry::cellPitch != 0 && y % geometry::cellPitch != 0;
}

}  // namespace pixboard::testing
