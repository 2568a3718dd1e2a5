// The speaker: tones and tunes queued on a timeline of the host clock, with the waits of the
// player (a call waits until fewer than two player periods of sound remain).
#pragma once

#include <string_view>

#include "host/host.hpp"

namespace pixboard {

// The player counts periods of 2048 / 1,193,180 s; a clock tick is 22 units of 1.5 periods.
inline constexpr int timerClockHz = 1193180;
inline constexpr double playerPeriodSeconds = 2048.0 / timerClockHz;

// Units of a playTone duration in clock ticks: d * 22 rounded half to even, at most 65,535.
int toneUnits(double durationTicks);
// Player periods a note of this many units lasts: units + units div 2, at most 65,535.
int periodsForUnits(int units);
// The pitch the timer really produces for a requested frequency: 1,193,180 / (1,193,180 div f).
// 0 (silence) for 0 and for frequencies too high for the timer to divide down to.
double soundingFrequencyHz(int frequencyHz);
// The frequency of a note (0 = C .. 11 = B) in an octave 0..6, as the tune player computes it.
int noteFrequencyHz(int semitone, int octave);

class Sound {
 public:
  explicit Sound(Host& host) : host_(host) {}

  // Raises 5 for a negative or too long duration or a frequency of 1..36 or below 0, before
  // waiting; a duration of 0 silences the speaker at once.
  void playTone(int frequencyHz, double durationTicks);
  // "L" n, "O" n and the note letters, in either case; anything else raises 5, leaving the
  // notes before it queued. Returns once fewer than two player periods of the tune remain.
  void playTune(std::string_view tune);
  // The short beep of the line input and of a full keyboard buffer; never waits.
  void beep();
  // Stops any sound and restores the music defaults.
  void reset();

  // When the queued sound ends, in host seconds (now or earlier when silent).
  double soundEndSeconds() const { return endSeconds_; }

 private:
  void waitWhilePlaying();
  void queueNote(double frequencyHz, int periods);

  Host& host_;
  double endSeconds_ = 0;
  // The music defaults, which reset() restores.
  static constexpr int defaultNoteLength = 4;
  static constexpr int defaultOctave = 4;
  static constexpr int defaultTempo = 120;

  int noteLength_ = defaultNoteLength;
  int octave_ = defaultOctave;
  int tempo_ = defaultTempo;
};

}  // namespace pixboard
