// When a key script's events reach a program as it waits, on a virtual clock that moves only
// while the program waits: what the headless host and the page's replay both type.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/headless/key_script.hpp"
#include "host/host.hpp"

namespace pixboard {

class ScriptTimeline {
 public:
  // What the events do as they fall due.
  class Events {
   public:
    virtual ~Events() = default;
    virtual void clockMovedTo(double seconds) = 0;
    virtual void keyTyped(KeyEvent key) = 0;
    virtual void shotTaken(const std::string& path) = 0;
  };

  // Reads the whole script once first (checkShot sees each screenshot's path), so that a
  // malformed script throws std::invalid_argument before the run begins. The script's text must
  // outlive the timeline.
  ScriptTimeline(std::string_view script, double gapSeconds, Events& events,
                 const std::function<void(const std::string&)>& checkShot = {});
  ScriptTimeline(const ScriptTimeline&) = delete;
  ScriptTimeline& operator=(const ScriptTimeline&) = delete;

  double now() const { return now_; }
  // The time of day at the start that the script's <clock> gives, if it does.
  const std::optional<std::int32_t>& clockStartHundredths() const { return clockStart_; }
  // One wait of the program: the clock jumps to the deadline or to the script's next event,
  // whichever comes first, and the events due are delivered. A key ends the wait at once.
  // Throws SessionEnd when the script ran out or a recording's stop came.
  void pump(double deadlineSeconds);
  // Keys of the script not yet typed.
  std::size_t keysLeft() const { return keysLeft_; }
  // Where the script stands, for messages: "after the key y of <at 1234 56>" (or "at 1234 ms"
  // in a script of typed keys), or "before its first key".
  std::string whereabouts() const;

 private:
  void moveClockTo(double seconds);
  bool deliverDueEvents();
  void deliver(const ScriptEvent& event);
  [[noreturn]] void endSession();

  Events& events_;
  KeyScriptReader script_;
  std::optional<ScriptEvent> nextEvent_;
  std::optional<std::int32_t> clockStart_;
  std::size_t keysLeft_ = 0;
  std::uint64_t waits_ = 0;  // the program's calls of pump() so far
  std::optional<ScriptEvent> lastKey_;
  double runOutSeconds_ = 1;  // when the script runs out: a second after its last key
  double now_ = 0;
  bool ended_ = false;
};

}  // namespace pixboard
