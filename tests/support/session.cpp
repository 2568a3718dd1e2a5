// A whole headless session run from a key script, for scenario tests.
#include "tests/support/session.hpp"

#include <filesystem>
#include <stdexcept>

#include "app/run_program.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/scripted.hpp"

namespace pixboard::testing {
namespace {

// C: is the folder the session runs in, so that no name typed in it reaches outside.
DrivePointer currentFolderDrive() {
  return std::make_shared<HostFolderDrive>(std::filesystem::current_path().string());
}

}  // namespace

Session::Session(std::string keyScript, HeadlessOptions options)
    : Session(std::move(keyScript), currentFolderDrive(), std::move(options)) {}

// The members are built in their declaration order (host, services, program), which must stay so
// because each is constructed from the one before it.
Session::Session(std::string keyScript, DrivePointer drive, HeadlessOptions options)
    : host(scripted(std::move(keyScript), std::move(options))),
      services(host, std::move(drive)),
      program(services) {}

int Session::run() {
  int status = runProgram(program);
  host.finish();
  return status;
}

void Session::watchPasses() {
  // The hook keeps a pointer to this session, so the session must not move while the program can
  // still call it. Setting it replaces a hook the test assigned earlier.
  program.onEditPass = [this](const Program& watched) {
    const auto& pixels = watched.services.screen.framebuffer().pixels;
    passes.push_back({host.nowSeconds(), watched.state.keyText, watched.state, watched.cursorSprite,
                      std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
                      watched.trap.errorCode()});
  };
}

// The result refers into `passes`, so recording another pass may invalidate it.
const PassView& Session::passAt(double seconds) const {
  for (const PassView& pass : passes) {
    // The slack absorbs rounding: asked for 0.1 + 0.2, which is slightly more than 0.3 in binary,
    // a pass recorded at 0.3 still counts.
    if (pass.seconds >= seconds - 1e-9) {
      return pass;
    }
  }
  throw std::out_of_range("no pass at " + std::to_string(seconds) + " s");
}

std::size_t Session::passAfterKey(const std::string& keyText, std::size_t from) const {
  // The pass at `from` is itself examined, so to look beyond a match at index 4, start again from
  // 5.
  for (std::size_t i = from; i < passes.size(); ++i) {
    if (passes[i].keyText == keyText) {
      return i;
    }
  }
  throw std::out_of_range("no pass after the key \"" + keyText + "\"");
}

std::string Session::textAt(int row, int column, int length) const {
  // The qualifier is needed because the member textAt hides the free function of the same name.
  return testing::textAt(services.screen.framebuffer(), row, column, length);
}

}  // namespace pixboard::testing
