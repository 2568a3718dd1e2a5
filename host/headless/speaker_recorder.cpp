// The headless run's recording of the speaker, rendered block by block behind the clock.
#include "host/headless/speaker_recorder.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace pixboard {

SpeakerRecorder::SpeakerRecorder(const std::string& path) : file_(path) {}

void SpeakerRecorder::advanceTo(double seconds) {
  // Edges at or after the moment may still be scheduled or cut; all before it are final.
  renderUntil(static_cast<std::uint64_t>(std::floor(std::max(seconds, 0.0) * audioSampleRate)));
}

void SpeakerRecorder::finish(double seconds) {
  const double endSeconds = std::max(seconds, renderer_.lastEndSeconds());
  renderUntil(samplesUntil(endSeconds) + ToneRenderer::delaySamples);
  file_.close();
}

// The renderer's output runs delaySamples behind the timeline; those first samples are dropped.
void SpeakerRecorder::renderUntil(std::uint64_t renderedSamples) {
  while (rendered_ < renderedSamples) {
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>(block_.size(), renderedSamples - rendered_));
    renderer_.render(block_.data(), count);
    const std::size_t skip = static_cast<std::size_t>(std::min<std::uint64_t>(
        count,
        rendered_ < ToneRenderer::delaySamples ? ToneRenderer::delaySamples - rendered_ : 0));
    for (std::size_t i = skip; i < count; ++i) {
      samples_[i - skip] = sixteenBitSample(block_[i]);
    }
    file_.append(std::span(samples_.data(), count - skip));
    rendered_ += count;
  }
}

}  // namespace pixboard
