// The band-limited square wave: its spectrum (no energy outside the harmonics), the exact levels
// and times of its edges, late and cut notes.
#include "host/common/tone_renderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "tests/support/fourier.hpp"
#include "tests/support/recorded_sound.hpp"

namespace pixboard {
namespace {

constexpr int delay = ToneRenderer::delaySamples;
constexpr double amplitude = ToneRenderer::amplitude;

std::vector<float> renderSamples(const std::vector<Tone>& tones, std::size_t count) {
  ToneRenderer renderer;
  for (const Tone& tone : tones) {
    renderer.schedule(tone);
  }
  std::vector<float> samples(count);
  renderer.render(samples.data(), count);
  return samples;
}

// The spectrum of 65,536 samples from `first` on (zeros past the end) under a Blackman-Harris
// window, whose side lobes lie 92 dB down.
constexpr std::size_t spectrumSize = 65536;
constexpr double binHz = double{audioSampleRate} / spectrumSize;

std::vector<double> powerSpectrum(const std::vector<float>& samples, std::size_t first) {
  std::vector<std::complex<double>> spectrum(spectrumSize);
  for (std::size_t i = 0; i < spectrumSize; ++i) {
    spectrum[i] = (first + i < samples.size() ? samples[first + i] : 0.0f) *
                  testing::blackmanHarris(i, spectrumSize);
  }
  testing::fourierTransform(spectrum);
  std::vector<double> power(spectrumSize / 2 + 1);
  for (std::size_t bin = 0; bin < power.size(); ++bin) {
    power[bin] = std::norm(spectrum[bin]);
  }
  return power;
}

// How many dB less energy lies outside the odd harmonics of frequencyHz below 24 kHz (each
// +-10 Hz) than in them.
double harmonicSeparationDb(const std::vector<float>& samples, std::size_t first,
                            double frequencyHz) {
  std::vector<double> power = powerSpectrum(samples, first);
  double inside = 0, outside = 0;
  for (std::size_t bin = 0; bin < power.size(); ++bin) {
    double hz = static_cast<double>(bin) * binHz;
    double harmonic = std::round((hz / frequencyHz - 1) / 2) * 2 + 1;
    bool nearHarmonic = harmonic >= 1 && std::abs(hz - harmonic * frequencyHz) <= 10 &&
                        harmonic * frequencyHz < audioSampleRate / 2.0;
    (nearHarmonic ? inside : outside) += power[bin];
  }
  return 10 * std::log10(inside / outside);
}

// How many dB less energy lies above 23.2 kHz, where the steps have no content, than in all.
double topBandSeparationDb(const std::vector<float>& samples) {
  std::vector<double> power = powerSpectrum(samples, 0);
  double total = 0, top = 0;
  for (std::size_t bin = 0; bin < power.size(); ++bin) {
    total += power[bin];
    if (static_cast<double>(bin) * binHz >= 23200) {
      top += power[bin];
    }
  }
  return 10 * std::log10(total / top);
}

// The timeline with each sample simply +-amplitude or 0: what the measures see of aliasing.
std::vector<float> unfilteredWave(const std::vector<Tone>& tones, std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    double seconds = static_cast<double>(i) / audioSampleRate;
    for (const Tone& tone : tones) {
      if (tone.frequencyHz > 0 && seconds >= tone.startSeconds && seconds < tone.endSeconds) {
        double phase = (seconds - tone.startSeconds) * tone.frequencyHz;
        samples[i] = phase - std::floor(phase) < 0.5 ? amplitude : -amplitude;
      }
    }
  }
  return samples;
}

TEST(ToneRenderer, TonesCarryAtLeast55DbLessEnergyOutsideTheirHarmonics) {
  for (double hz : {440.0, 3729.0}) {
    std::vector<float> samples = renderSamples({Tone{0, 2, hz}}, 72000);
    double separation = harmonicSeparationDb(samples, 4800, hz);
    EXPECT_GE(separation, 55) << hz << " Hz";
    RecordProperty(hz == 440 ? "separationDb440" : "separationDb3729", std::to_string(separation));
    // The measure itself sees the aliasing of an unfiltered square wave.
    EXPECT_LT(harmonicSeparationDb(unfilteredWave({Tone{0, 2, hz}}, 72000), 4800, hz), 30)
        << hz << " Hz";
  }
}

TEST(ToneRenderer, NoteStartsAndStopsAreBandLimitedToo) {
  // Short notes and rests starting and stopping between samples, as the program sounds them.
  std::vector<Tone> tones;
  double seconds = 0.0123;
  for (double hz : {100.0, 0.0, 400.0, 700.0, 0.0, 1000.0, 1300.0, 262.0, 0.0, 494.0}) {
    tones.push_back(Tone{seconds, seconds + 0.0567, hz});
    seconds += 0.0567 + 0.0031;
  }
  EXPECT_GE(topBandSeparationDb(renderSamples(tones, 65536)), 110);
  // A single unfiltered note start brings this below 100 dB, a wholly unfiltered timeline to 30.
  EXPECT_LT(topBandSeparationDb(unfilteredWave(tones, 65536)), 40);
}

TEST(ToneRenderer, EdgesSitAtTheirExactTimesBehindTheFixedDelay) {
  // 100 Hz from 0.01 s to 0.03 s: edges at samples 480, 720, 960, 1200, 1440.
  std::vector<float> samples = renderSamples({Tone{0.01, 0.03, 100}}, 2000);
  auto at = [&](int sample) { return samples[sample + delay]; };
  EXPECT_EQ(at(480 - delay - 1), 0.0f);
  EXPECT_NEAR(at(480), amplitude / 2, 1e-6);  // an edge is half way up its step
  EXPECT_EQ(at(600), static_cast<float>(amplitude));
  EXPECT_NEAR(at(720), 0, 1e-6);
  EXPECT_EQ(at(840), static_cast<float>(-amplitude));
  EXPECT_EQ(at(1080), static_cast<float>(amplitude));
  EXPECT_EQ(at(1320), static_cast<float>(-amplitude));
  EXPECT_NEAR(at(1440), -amplitude / 2, 1e-6);
  EXPECT_EQ(at(1440 + delay + 1), 0.0f);
}

TEST(ToneRenderer, EdgesBetweenSamplesAreBandLimitedStepsNotJumps) {
  // A start at sample 480.5: the two samples either side sit symmetrically about half way.
  std::vector<float> samples = renderSamples({Tone{480.5 / audioSampleRate, 1, 100}}, 800);
  EXPECT_NEAR(samples[480 + delay] + samples[481 + delay], amplitude, 1e-6);
  EXPECT_GT(samples[480 + delay], 0.02);
  EXPECT_LT(samples[480 + delay], amplitude / 2);
}

TEST(ToneRenderer, BackToBackNotesAndRestsJoinWithoutGaps) {
  // 100 Hz for one half period, a rest, then 200 Hz: levels +a, 0, +a, -a.
  std::vector<float> samples =
      renderSamples({Tone{0, 0.0025, 100}, Tone{0.0025, 0.005, 0}, Tone{0.005, 0.01, 200}}, 800);
  EXPECT_EQ(samples[60 + delay], static_cast<float>(amplitude));
  EXPECT_EQ(samples[180 + delay], 0.0f);
  EXPECT_EQ(samples[300 + delay], static_cast<float>(amplitude));
  EXPECT_EQ(samples[420 + delay], static_cast<float>(-amplitude));
  EXPECT_EQ(samples[540 + delay], 0.0f);
}

TEST(ToneRenderer, NotesAboveTheAudibleRangeAreSilent) {
  std::vector<float> samples = renderSamples({Tone{0, 0.01, 22000}}, 600);
  for (float sample : samples) {
    ASSERT_EQ(sample, 0.0f);
  }
}

TEST(ToneRenderer, LateNotePicksUpTheWaveWhereItStandsNow) {
  // 100 Hz from sample 48, scheduled only after 400 samples have gone out: the wave joins in
  // at sample 400 in its second half period (samples 288..527 are low).
  ToneRenderer renderer;
  std::vector<float> samples(1000);
  renderer.render(samples.data(), 400);
  renderer.schedule(Tone{48.0 / audioSampleRate, 1, 100});
  renderer.render(samples.data() + 400, 600);
  EXPECT_EQ(samples[399], 0.0f);
  EXPECT_NEAR(samples[400 + delay], -amplitude / 2, 1e-6);
  EXPECT_EQ(samples[480 + delay], static_cast<float>(-amplitude));
  EXPECT_EQ(samples[640 + delay], static_cast<float>(amplitude));
}

TEST(ToneRenderer, SilenceCutsTheSoundingNoteAndDropsLaterOnes) {
  ToneRenderer renderer;
  renderer.schedule(Tone{0, 0.5, 100});
  renderer.schedule(Tone{0.5, 1, 300});
  std::vector<float> samples(2400);
  renderer.render(samples.data(), 1200);
  renderer.silenceFrom(0.005);  // already rendered: the cut comes at the next sample
  renderer.render(samples.data() + 1200, 1200);
  EXPECT_EQ(samples[1100 + delay], static_cast<float>(amplitude));
  EXPECT_NEAR(samples[1200 + delay], amplitude / 2, 1e-6);
  for (std::size_t i = 1200 + 2 * delay + 1; i < samples.size(); ++i) {
    ASSERT_EQ(samples[i], 0.0f) << i;
  }
}

TEST(ToneRenderer, TimelineIsRenderedOnTimeAsSixteenBitSamples) {
  std::vector<std::int16_t> samples = renderTimeline({Tone{0.01, 0.03, 100}}, 0.05);
  ASSERT_EQ(samples.size(), 2400u);
  EXPECT_EQ(samples[0], 0);
  EXPECT_EQ(samples[480], 4096);  // half of 0.25 full scale, on the edge's own sample
  EXPECT_EQ(samples[600], 8192);
  EXPECT_EQ(samples[840], -8192);
  EXPECT_EQ(samples[2399], 0);
}

}  // namespace
}  // namespace pixboard
