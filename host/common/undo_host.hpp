// Undo and redo by re-execution: the host takes a step back by running a fresh program on the
// session's keys up to that step, at full speed and silent, and carries on live from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/undo_history.hpp"
#include "host/forwarding_host.hpp"

namespace pixboard {

// What the host needs of the program it runs, without knowing what the program is: the launch
// wires it.
class UndoableProgram {
 public:
  // Runs a fresh program from its start on `host` until it ends; returns the exit status. A
  // program that replays keys first must keep the files it writes away from the user's disk
  // until it goes live: drawings saved before stay as they were saved.
  virtual int run(Host& host, bool replays) = 0;
  // The program that replayed keys runs live from now on.
  virtual void goesLive() = 0;
  // Whether the program now waits at its editing screen with no key waiting: the only moment a
  // step can be taken back or forward.
  virtual bool readyForUndo() = 0;
  // A digest of the picture the program shows now.
  virtual std::uint64_t pictureDigest() = 0;

 protected:
  ~UndoableProgram() = default;
};

// Stands between the program and the host below it, whose clock moves only while the program
// waits (a recording host or the headless host), and keeps the session's keys. The undo and redo
// keys never reach the program: at the editing screen they end the program and run a fresh one
// that is typed the keys up to the step, each at its wait and moment as before, its clock
// jumping as the headless host's does, then left to wait on its own until the moment of the
// undo; from there it runs live. To the program it is a session in which the undone keys were
// never typed. Keys that came after an undo key in the same wait reach the fresh program.
class UndoHost : public ForwardingHost, private KeySink {
 public:
  UndoHost(Host& host, UndoableProgram& program);
  UndoHost(const UndoHost&) = delete;
  UndoHost& operator=(const UndoHost&) = delete;

  // Runs the session until the program ends; returns its exit status.
  int run();

  // Told "undo N of M" after each undo or redo key taken at the editing screen.
  std::function<void(const std::string&)> onMessage;
  // Whether the program now replays keys instead of running live.
  bool replaying() const { return replayKeys_.has_value(); }
  const UndoHistory& history() const { return history_; }

  double nowSeconds() override;
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  void writeToTerminal(std::string_view text) override {
    if (!replaying()) {
      host_.writeToTerminal(text);
    }
  }
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

 private:
  struct Restart {};

  void keyTyped(KeyEvent key) override;
  bool replayPump(double deadlineSeconds);
  void livePump(double deadlineSeconds);
  void takeStep(KeyEvent key);

  UndoableProgram& program_;
  UndoHistory history_;
  KeySink* keys_ = nullptr;
  std::int32_t startHundredths_;  // the time of day at the start, for the replay's clock
  std::uint64_t waits_ = 0;       // the program's calls of pump() since it started
  // While replaying: the keys of the history to type, the next one, the program's clock, and
  // the moment on the host's clock where the replay goes live.
  std::optional<std::size_t> replayKeys_;
  std::size_t nextKey_ = 0;
  double replaySeconds_ = 0;
  double liveSeconds_ = 0;
  // An undo or redo taken in this wait: the keys to replay, and the keys that followed it.
  std::optional<std::size_t> restartKeys_;
  std::vector<KeyEvent> carried_;
};

}  // namespace pixboard
