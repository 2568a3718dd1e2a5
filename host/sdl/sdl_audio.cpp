// The speaker on an SDL audio device. The device pulls samples from the tone renderer on its own
// thread; the program's tones are moved onto the renderer's clock, late by the device's buffer so
// that a tone scheduled now has not already been rendered past.
#include "host/sdl/sdl_audio.hpp"

#include <algorithm>

#include "host/sdl/quiet_standard_error.hpp"

namespace pixboard {

SdlAudio::~SdlAudio() {
  close();
}

bool SdlAudio::open(double hostNowSeconds) {
  // The sound library tells why it found no device in many lines; the host says it in one.
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  renderer_ = std::make_unique<ToneRenderer>(audioSampleRate);
  SDL_AudioSpec wanted{};
  wanted.freq = audioSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlAudio::callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    renderer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  hostStart_ = hostNowSeconds;
  // Two buffers: the one playing and the one the device asks for next.
  delay_ = 2.0 * obtained.samples / audioSampleRate;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    renderer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
  auto& audio = *static_cast<SdlAudio*>(self);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  audio.renderer_->render(reinterpret_cast<float*>(stream), count);
  audio.samplesRendered_ += count;
}

double SdlAudio::rendererSeconds(double hostSeconds) {
  const double rendered =
      static_cast<double>(samplesRendered_.load() + ToneRenderer::delaySamples) / audioSampleRate;
  const double seconds = hostSeconds - hostStart_ + delay_;
  if (seconds < rendered) {
    delay_ += rendered - seconds;
    return rendered;
  }
  return seconds;
}

void SdlAudio::schedule(const Tone& tone) {
  if (device_ == 0) {
    return;
  }
  const double start = rendererSeconds(tone.startSeconds);
  renderer_->schedule(Tone{start, start + (tone.endSeconds - tone.startSeconds), tone.frequencyHz});
}

void SdlAudio::silenceFrom(double hostSeconds) {
  if (device_ != 0) {
    renderer_->silenceFrom(std::max(0.0, hostSeconds - hostStart_ + delay_));
  }
}

}  // namespace pixboard
