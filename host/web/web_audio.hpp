// The speaker's timeline played with Web Audio: one square-wave oscillator per note, started
// and stopped on the audio clock. Browsers hold audio back until the user has acted on the
// page, so the output starts with the first key; notes scheduled before that wait here.
#pragma once

#include <vector>

#include "host/host.hpp"

namespace pixboard {

class WebAudio {
 public:
  // Starts the audio output (from inside a key event, which lets the page make sound).
  void start(double nowSeconds);
  void schedule(const Tone& tone, double nowSeconds);
  void silenceFrom(double seconds);

 private:
  void play(const Tone& tone, double nowSeconds);

  bool started_ = false;
  std::vector<Tone> waiting_;  // scheduled before the output started
};

}  // namespace pixboard
