// Renders the speaker's timeline as a band-limited square wave: each edge is placed at its exact
// time as a band-limited step, so the output has no aliasing and no clicks at note boundaries.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

inline constexpr int audioSampleRate = 48000;

class ToneRenderer {
 public:
  explicit ToneRenderer(int sampleRate = audioSampleRate);

  // Appends notes (in time order) / cuts everything from a moment on.
  void schedule(const Tone& tone);
  void silenceFrom(double seconds);
  // Renders the next samples, continuing on from the last call; sample 0 is time 0.
  void render(float* samples, std::size_t count);

 private:
  int sampleRate_;
  std::vector<Tone> tones_;
  std::uint64_t nextSample_ = 0;
  // renderer state owned by the implementation
  std::vector<float> pending_;
  double phase_ = 0;
  float level_ = 0;
};

// A whole run's speaker output as 16-bit mono samples at 48 kHz, from time 0 to endSeconds.
std::vector<std::int16_t> renderTimeline(const std::vector<Tone>& tones, double endSeconds);
// Throws std::runtime_error when the file cannot be written.
void writeWav(const std::vector<std::int16_t>& samples, const std::string& path);

}  // namespace pixboard
