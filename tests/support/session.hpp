// A whole headless session run from a key script, for scenario tests, the soak and the session
// fuzzer, with optional watchers of the host's pumps and of the editing loop's passes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/program.hpp"
#include "host/headless/headless_host.hpp"
#include "services/services.hpp"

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

// What a pass of the editing loop found at its top.
struct PassView {
  double seconds;
  std::string keyText;  // the key of the pass before (or a question's answer)
  EditorState state;
  CursorSprite cursorSprite;
  std::vector<std::uint8_t> pixels;
  int errorCode = 0;  // the error the trap handled last
};

// Runs the program on the headless host in the current directory (a test's own temporary
// folder), which is its C: drive. The session's objects stay alive after run() so that tests can
// look at the final screen, state, files and tones. A test watches every pass of the editing loop
// by setting program.onEditPass before run(), or has watchPasses() record them.
class Session {
 public:
  explicit Session(std::string keyScript, HeadlessOptions options = {});
  // The same with C: mapped to `drive`, a folder at or above the current directory.
  Session(std::string keyScript, DrivePointer drive, HeadlessOptions options = {});

  // Runs until the program ends; returns the exit status.
  int run();

  // Records every pass's view in `passes`; call before run().
  void watchPasses();
  // The first pass that began at or after the moment; throws when there is none.
  const PassView& passAt(double seconds) const;
  // The index of the first pass from `from` on whose key text at its top is `keyText`; throws
  // when there is none.
  std::size_t passAfterKey(const std::string& keyText, std::size_t from = 0) const;

  const Screen& screen() const { return services.screen; }
  // The colour of a screen pixel.
  int pixel(int x, int y) const { return services.screen.pixelAt(x, y); }
  // The characters shown in text row `row`, columns `column` onwards (read back from the glyphs).
  std::string textAt(int row, int column, int length) const;
  double now() { return host.nowSeconds(); }

  WatchingHost host;
  Services services;
  Program program;
  std::vector<PassView> passes;
};

}  // namespace pixboard::testing
