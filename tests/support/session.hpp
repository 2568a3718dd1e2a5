// A whole headless session run from a key script, for scenario tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/program.hpp"
#include "host/headless/headless_host.hpp"
#include "services/services.hpp"
#include "tests/support/screen_text.hpp"

namespace pixboard::testing {

// Runs the program on the headless host in the current directory. The session's objects stay
// alive after run() so that tests can look at the final screen, state, files and tones.
class Session {
 public:
  explicit Session(std::string keyScript, HeadlessOptions options = {});

  // Runs until the program ends; returns the exit status.
  int run();

  HeadlessHost host;
  Services services;
  Program program;

  // The colour of a screen pixel after the run.
  int pixel(int x, int y) const { return services.screen.pixelAt(x, y); }
  // The characters shown in text row `row`, columns `column` onwards (read back from the glyphs).
  std::string textAt(int row, int column, int length) const;
};

}  // namespace pixboard::testing
