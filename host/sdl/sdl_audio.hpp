// The speaker on an SDL audio device: the tone timeline rendered at 48 kHz mono.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/common/tone_renderer.hpp"
#include "host/host.hpp"

namespace pixboard {

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens and starts the device; false when there is none. `hostNowSeconds` is the host clock's
  // reading at the start.
  bool open(double hostNowSeconds);
  void close();

  // Tones and cuts in host seconds.
  void schedule(const Tone& tone);
  void silenceFrom(double hostSeconds);

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  double rendererSeconds(double hostSeconds);

  SDL_AudioDeviceID device_ = 0;
  std::unique_ptr<ToneRenderer> renderer_;
  // Renderer time = host time - hostStart_ + delay_; the delay grows if a tone would otherwise
  // start before what the device has already taken.
  double hostStart_ = 0;
  double delay_ = 0;
  std::atomic<std::uint64_t> samplesRendered_ = 0;
};

}  // namespace pixboard
