// A whole headless session run from a key script, for scenario tests.
#include "tests/support/session.hpp"

#include "app/run_program.hpp"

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

std::string Session::textAt(int row, int column, int length) const {
  return testing::textAt(services.screen.framebuffer(), row, column, length);
}

}  // namespace pixboard::testing
