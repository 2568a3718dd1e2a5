// Renders the speaker's timeline as a band-limited square wave: each edge is placed at its exact
// time as a band-limited step, so the output has no aliasing and no clicks at note boundaries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

inline constexpr int audioSampleRate = 48000;

// Thread safety: schedule() and silenceFrom() may be called from one thread (the program's)
// while render() runs on another (the audio device's); a mutex guards the tone list and the
// rendering state, and render() holds it only for the block it renders.
//
// A note sounds as a square wave of +-amplitude starting high at its start; between notes and
// during rests the output is 0. Notes above the audible range sound as silence. A note that
// arrives (or is cut) after the moment it concerns has already been rendered takes effect at
// the next sample rendered.
class ToneRenderer {
 public:
  static constexpr double amplitude = 0.25;
  // The band-limited steps reach this many samples ahead of their edges, so render() gives the
  // timeline this much later: output sample n shows time (n - delaySamples) / sampleRate.
  static constexpr int delaySamples = 32;

  explicit ToneRenderer(int sampleRate = audioSampleRate);

  // Appends notes (in time order) / cuts everything from a moment on.
  void schedule(const Tone& tone);
  void silenceFrom(double seconds);
  // The end of the last note not yet wholly rendered, or 0.
  double lastEndSeconds();
  // Renders the next samples, continuing on from the last call.
  void render(float* samples, std::size_t count);

 private:
  // The ring of step corrections still to be added to the coming samples.
  static constexpr std::size_t ringSize = 128;
  static_assert(ringSize > 2 * delaySamples + 1 && (ringSize & (ringSize - 1)) == 0);

  void applyDueEdges(std::uint64_t sample);
  void addStep(std::uint64_t sample, double edgeSamples, double level);
  double playableHz(const Tone& tone) const;

  std::mutex mutex_;
  int sampleRate_;
  double maxToneHz_;
  const std::vector<double>& stepTable_;
  std::deque<Tone> tones_;  // the front one is sounding or next; finished ones are dropped
  bool frontStarted_ = false;
  std::int64_t nextHalfPeriod_ = 0;  // the front note's next edge within it, counted from 1
  std::uint64_t nextSample_ = 0;
  double level_ = 0;  // the ideal square wave's level after the edges applied so far
  std::array<double, ringSize> pending_{};
};

// A rendered sample at 16 bits, rounded and clipped to full scale.
std::int16_t sixteenBitSample(float sample);

}  // namespace pixboard
