// The keyboard buffer, filled by the host as it pumps events and read by a poll that never
// waits (readKey) and a wait for one key (waitKey).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "host/host.hpp"

namespace pixboard {

class Sound;

// Every wait goes through host.pump(), which delivers typed keys to keyTyped(). Keys in the
// buffer are stored as read: an extended key always has character 0 (the separate cursor
// block's prefix 224 is folded into it) and keys with neither character nor scan code are gone.
class Keyboard : public KeySink {
 public:
  static constexpr std::size_t capacity = 15;

  Keyboard(Host& host, Sound& sound) : host_(host), sound_(sound) {}

  // Never waits: "" when no key waits; one character; or character 0 followed by the scan
  // character.
  std::string readKey();
  // Waits for a key and returns its character (character 0 alone for an extended key).
  std::string waitKey();

  // The key itself, for the line input: waits for one / takes one if any, without waiting.
  KeyEvent waitKeyEvent();
  std::optional<KeyEvent> takeKeyEvent();
  // Waits until a key is waiting or the host clock has reached the deadline; true when a key
  // waits.
  bool waitForKeyUntil(double deadlineSeconds);
  bool keyWaiting() const { return !buffer_.empty(); }

  // From the host. A key that finds the buffer full is dropped with a beep.
  void keyTyped(KeyEvent key) override;

 private:
  KeyEvent takeFront();

  Host& host_;
  Sound& sound_;
  std::deque<KeyEvent> buffer_;
};

}  // namespace pixboard
