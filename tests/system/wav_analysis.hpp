// Measures a recorded speaker output: where sound starts and stops, the tones a stretch of sound
// is made of (frequency and exact boundaries from the square wave's edges), and how much of a
// tone's energy lies outside its harmonics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixboard::testing {

struct Recording {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;

  double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

// Reads a 16-bit mono PCM RIFF WAVE file; throws std::runtime_error for anything else.
Recording readWav(const std::string& path);

// A stretch of sound between two silences: its onset and offset (where the wave crosses half
// its amplitude from and to silence) and the wave's zero crossings in between, all in seconds.
struct SoundStretch {
  double startSeconds = 0;
  double endSeconds = 0;
  std::vector<double> crossingSeconds;
};

// The plateau level of the square wave: the median magnitude of the clearly sounding samples.
double plateauAmplitude(const Recording& recording);

// Every stretch of sound, in order. Silence is a run of at least a third of a millisecond below
// half the plateau amplitude.
std::vector<SoundStretch> soundStretches(const Recording& recording);

// One tone of a stretch. Its boundaries with its neighbours are placed from the edges on both
// sides: a note starts high, so its first falling edge comes half a period after its start.
struct MeasuredTone {
  double startSeconds = 0;
  double endSeconds = 0;
  double frequencyHz = 0;

  double lengthSeconds() const { return endSeconds - startSeconds; }
};

// Splits a stretch into its tones where the half period between crossings changes.
std::vector<MeasuredTone> tonesOf(const SoundStretch& stretch);

// The energy of the recording between two moments that lies away from the odd harmonics of
// the frequency, relative to the energy at them, in decibels (Blackman-Harris window).
double energyOutsideHarmonicsDb(const Recording& recording, double fromSeconds, double toSeconds,
                                double frequencyHz);

}  // namespace pixboard::testing
