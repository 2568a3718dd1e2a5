// The band-limited square wave of the speaker's timeline.
//
// Every change of level of the ideal wave (a note starting, each half period, a note ending) is
// drawn as a band-limited step: the integral of a Kaiser-windowed sinc, tabulated finely and
// interpolated at the edge's exact fractional position. Each step is added as its correction
// against an instant jump into a ring of coming samples, so the cost is per edge, not per sample.
#include "host/common/tone_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pixboard {
namespace {

// With 64 taps, a cutoff of 21 kHz and beta 9 the step passes up to about 19 kHz and stops
// (by about 90 dB) from about 23 kHz on, so nothing above 24 kHz folds back into the output.
constexpr int stepHalfWidth = ToneRenderer::delaySamples;  // samples either side of an edge
constexpr int stepResolution = 256;                        // table points per sample
constexpr double cutoffPerSampleRate = 0.4375;
constexpr double kaiserBeta = 9.0;
constexpr double highestToneHz = 20000;

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; term > 1e-17 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The windowed-sinc impulse at x samples from its centre.
double impulse(double x) {
  double relative = x / stepHalfWidth;
  if (std::abs(relative) >= 1) {
    return 0;
  }
  double window = besselI0(kaiserBeta * std::sqrt(1 - relative * relative)) / besselI0(kaiserBeta);
  double argument = 2 * cutoffPerSampleRate * x;
  double sinc =
      argument == 0 ? 1 : std::sin(std::numbers::pi * argument) / (std::numbers::pi * argument);
  return 2 * cutoffPerSampleRate * sinc * window;
}

// The band-limited step from -stepHalfWidth to +stepHalfWidth samples, 0 rising to exactly 1:
// the running integral of the impulse (Simpson's rule per table interval), normalised.
const std::vector<double>& bandLimitedStep() {
  static const std::vector<double> table = [] {
    const int intervals = 2 * stepHalfWidth * stepResolution;
    const double width = 1.0 / stepResolution;
    std::vector<double> values(intervals + 1, 0.0);
    for (int j = 0; j < intervals; ++j) {
      double left = -stepHalfWidth + j * width;
      double area =
          (impulse(left) + 4 * impulse(left + width / 2) + impulse(left + width)) * width / 6;
      values[j + 1] = values[j] + area;
    }
    double total = values.back();
    for (double& value : values) {
      value /= total;
    }
    return values;
  }();
  return table;
}

double stepAt(const std::vector<double>& table, double x) {
  double position = (x + stepHalfWidth) * stepResolution;
  if (position <= 0) {
    return 0;
  }
  if (position >= static_cast<double>(table.size() - 1)) {
    return 1;
  }
  auto index = static_cast<std::size_t>(position);
  double fraction = position - static_cast<double>(index);
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

// The level of the wave after the k-th half-period edge of a note (edge 0 is its start).
double levelAfterHalfPeriod(std::int64_t k) {
  return k % 2 == 0 ? ToneRenderer::amplitude : -ToneRenderer::amplitude;
}

}  // namespace

ToneRenderer::ToneRenderer(int sampleRate)
    : sampleRate_(sampleRate),
      maxToneHz_(std::min(highestToneHz, 0.45 * sampleRate)),
      stepTable_(bandLimitedStep()) {}

void ToneRenderer::schedule(const Tone& tone) {
  std::lock_guard lock(mutex_);
  if (tone.endSeconds > tone.startSeconds) {
    tones_.push_back(tone);
  }
}

void ToneRenderer::silenceFrom(double seconds) {
  std::lock_guard lock(mutex_);
  // A note already started stays so that its end brings the level back to 0.
  std::size_t keep = frontStarted_ ? 1 : 0;
  while (tones_.size() > keep && tones_.back().startSeconds >= seconds) {
    tones_.pop_back();
  }
  for (Tone& tone : tones_) {
    tone.endSeconds = std::min(tone.endSeconds, seconds);
  }
}

double ToneRenderer::lastEndSeconds() {
  std::lock_guard lock(mutex_);
  return tones_.empty() ? 0 : tones_.back().endSeconds;
}

void ToneRenderer::render(float* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t sample = nextSample_ + i;
    applyDueEdges(sample);
    double& correction = pending_[sample & (ringSize - 1)];
    samples[i] = static_cast<float>(level_ + correction);
    correction = 0;
  }
  nextSample_ += count;
}

double ToneRenderer::playableHz(const Tone& tone) const {
  return tone.frequencyHz > 0 && tone.frequencyHz <= maxToneHz_ ? tone.frequencyHz : 0;
}

// Applies every edge of the timeline that falls before the end of this sample. Edges already
// behind it (a note scheduled or cut late) are applied at the sample itself; of a run of such
// half-period edges only the latest is drawn, so that the wave picks up where it stands now.
void ToneRenderer::applyDueEdges(std::uint64_t sample) {
  const double now = static_cast<double>(sample);
  while (!tones_.empty()) {
    const Tone& tone = tones_.front();
    const double start = tone.startSeconds * sampleRate_;
    const double end = tone.endSeconds * sampleRate_;
    if (!frontStarted_) {
      if (end <= now) {
        tones_.pop_front();
        continue;
      }
      if (start >= now + 1) {
        return;
      }
      frontStarted_ = true;
      nextHalfPeriod_ = 1;
      addStep(sample, std::max(start, now), playableHz(tone) > 0 ? amplitude : 0);
      continue;
    }
    const double hz = playableHz(tone);
    double half = std::numeric_limits<double>::infinity();
    if (hz > 0) {
      const double halfPeriodSamples = sampleRate_ / (2 * hz);
      half = start + static_cast<double>(nextHalfPeriod_) * halfPeriodSamples;
      if (half < now) {
        auto passed = static_cast<std::int64_t>(std::floor((now - start) / halfPeriodSamples));
        nextHalfPeriod_ = std::max(nextHalfPeriod_, passed);
        half = start + static_cast<double>(nextHalfPeriod_) * halfPeriodSamples;
      }
    }
    if (half < end) {
      if (half >= now + 1) {
        return;
      }
      addStep(sample, std::max(half, now), levelAfterHalfPeriod(nextHalfPeriod_));
      ++nextHalfPeriod_;
      continue;
    }
    if (end >= now + 1) {
      return;
    }
    addStep(sample, std::max(end, now), 0);
    tones_.pop_front();
    frontStarted_ = false;
  }
}

// Adds a band-limited step to `level` at edgeSamples (within this sample). The level jumps
// at once; the ring holds the step's shape minus that jump for the coming samples, delayed by
// delaySamples so that the step's leading ripple is not cut off.
void ToneRenderer::addStep(std::uint64_t sample, double edgeSamples, double level) {
  const double delta = level - level_;
  if (delta == 0) {
    return;
  }
  level_ = level;
  const double firstOffset = static_cast<double>(sample) - edgeSamples - stepHalfWidth;
  for (int k = 0; k <= 2 * stepHalfWidth; ++k) {
    pending_[(sample + k) & (ringSize - 1)] += delta * (stepAt(stepTable_, firstOffset + k) - 1);
  }
}

std::int16_t sixteenBitSample(float sample) {
  const double scaled = std::round(sample * 32767.0);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace pixboard
