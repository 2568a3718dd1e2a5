// The headless run's recording of the speaker, rendered block by block behind the clock.
#include "host/headless/speaker_recorder.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace pixboard {
namespace {

// Nothing past what a WAV file holds is rendered, however far the clock jumps; one sample more
// is, so that the file learns that the recording was too long.
constexpr double mostRenderedSamples =
    static_cast<double>(mostWavSamples + ToneRenderer::delaySamples + 1);

std::uint64_t renderedSamples(double samples) {
  return static_cast<std::uint64_t>(std::min(std::max(samples, 0.0), mostRenderedSamples));
}

}  // namespace

SpeakerRecorder::SpeakerRecorder(Drive& drive, const std::string& path) : file_(drive, path) {}

void SpeakerRecorder::advanceTo(double seconds) {
  // Edges at or after the moment may still be scheduled or cut; all before it are final.
  renderUntil(renderedSamples(std::floor(seconds * audioSampleRate)));
}

void SpeakerRecorder::finish(double seconds) {
  const double endSeconds = std::max(seconds, renderer_.lastEndSeconds());
  renderUntil(
      renderedSamples(std::round(endSeconds * audioSampleRate) + ToneRenderer::delaySamples));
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
