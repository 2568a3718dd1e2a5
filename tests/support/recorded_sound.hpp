// A whole run's speaker output rendered at once, and WAV files written whole, for the tests that
// measure the sound: the hosts render and write it piece by piece as it plays.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/tone_renderer.hpp"
#include "host/common/wav_file.hpp"

namespace pixboard {

// A whole run's speaker output as 16-bit mono samples at 48 kHz, from time 0 to endSeconds.
inline std::vector<std::int16_t> renderTimeline(const std::vector<Tone>& tones, double endSeconds) {
  ToneRenderer renderer;
  for (const Tone& tone : tones) {
    renderer.schedule(tone);
  }
  const auto count =
      static_cast<std::size_t>(std::llround(std::max(endSeconds, 0.0) * audioSampleRate));
  std::vector<float> rendered(count + ToneRenderer::delaySamples);
  renderer.render(rendered.data(), rendered.size());
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = sixteenBitSample(rendered[i + ToneRenderer::delaySamples]);
  }
  return samples;
}

// Writes 16-bit mono 48 kHz samples as a RIFF WAVE file. Throws HostOutputError when the file
// cannot be written.
inline void writeWav(const std::vector<std::int16_t>& samples, Drive& drive,
                     const std::string& path) {
  WavFile file(drive, path);
  file.append(samples);
  file.close();
}

}  // namespace pixboard
