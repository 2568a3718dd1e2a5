// A whole headless session run from a key script, for scenario tests.
#include "tests/support/session.hpp"

#include "app/run_program.hpp"
#include "assets/glyphs.hpp"

namespace pixboard::testing {
namespace {

HeadlessOptions withScript(HeadlessOptions options, std::string keyScript) {
  options.keyScript = std::move(keyScript);
  return options;
}

}  // namespace

Session::Session(std::string keyScript, HeadlessOptions options)
    : host(withScript(std::move(options), std::move(keyScript))),
      services(host),
      program(services) {}

int Session::run() {
  int status = runProgram(program);
  host.finish();
  return status;
}

char characterAt(const Framebuffer& framebuffer, int row, int column) {
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 14;
  for (int code = 32; code < 127; ++code) {
    const auto& rows = glyphFor(static_cast<char>(code));
    bool same = true;
    for (int y = 0; y < 14 && same; ++y) {
      for (int x = 0; x < 8 && same; ++x) {
        const bool ink = (rows[y] >> (7 - x)) & 1;
        const int colour = framebuffer.pixels[(top + y) * screenWidth + left + x];
        same = colour == (ink ? 15 : 0);
      }
    }
    if (same) {
      return static_cast<char>(code);
    }
  }
  return '\0';
}

std::string Session::textAt(int row, int column, int length) const {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += characterAt(services.screen.framebuffer(), row, column + i);
  }
  return text;
}

}  // namespace pixboard::testing
