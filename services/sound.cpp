// The speaker's tone timeline: playTone, the tune player and the beep, each note placed on the
// host clock right after the one before it.
#include "services/sound.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "services/error.hpp"

namespace pixboard {
namespace {

constexpr int maxUnits = 65535;
constexpr int maxPeriods = 65535;
constexpr double maxDurationTicks = 65536;
constexpr int lowestToneHz = 37;

// The tune player's note lengths come from 96,000 units per whole note at one beat a minute.
constexpr int unitsPerWholeNote = 96000;
constexpr int minNoteLength = 1, maxNoteLength = 64;
constexpr int minOctave = 0, maxOctave = 6;
constexpr int topOctave = 6;
constexpr int numberBound = 1000000;  // above every setting, far below overflow

// Octave-6 frequencies, C to B in semitones.
constexpr std::array<int, 12> octaveSixHz = {4186, 4435, 4699, 4978, 5274, 5588,
                                             5920, 6272, 6645, 7040, 7459, 7902};

// Semitone of each note letter A..G.
constexpr std::array<int, 7> letterSemitone = {9, 11, 0, 2, 4, 5, 7};

constexpr int beepHz = 800;
constexpr int beepPeriods = 3;

// Rounds to the nearest whole number, halves to even (the default floating-point rounding).
double roundHalfEven(double value) {
  return std::nearbyint(value);
}

// Reads the decimal number at `position`, moving past it; nothing when no digit is there.
// Values beyond any valid setting are held at a bound so that they cannot overflow.
std::optional<int> readNumber(std::string_view text, std::size_t& position) {
  if (position >= text.size() || !std::isdigit(static_cast<unsigned char>(text[position]))) {
    return std::nullopt;
  }
  int value = 0;
  while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position]))) {
    value = std::min(value * 10 + (text[position] - '0'), numberBound);
    ++position;
  }
  return value;
}

int settingInRange(std::string_view tune, std::size_t& position, int low, int high) {
  std::optional<int> value = readNumber(tune, position);
  if (!value || *value < low || *value > high) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  return *value;
}

}  // namespace

int toneUnits(double durationTicks) {
  return static_cast<int>(std::min(roundHalfEven(durationTicks * 22.0), double{maxUnits}));
}

int periodsForUnits(int units) {
  return std::min(units + units / 2, maxPeriods);
}

double soundingFrequencyHz(int frequencyHz) {
  if (frequencyHz <= 0 || frequencyHz > timerClockHz) {
    return 0;
  }
  // The timer divides its clock by a whole number.
  return static_cast<double>(timerClockHz) / (timerClockHz / frequencyHz);
}

int noteFrequencyHz(int semitone, int octave) {
  int shift = topOctave - octave;
  int hz = octaveSixHz[semitone];
  return shift == 0 ? hz : (hz + (1 << (shift - 1))) >> shift;
}

void Sound::playTone(int frequencyHz, double durationTicks) {
  if (!(durationTicks >= 0)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  if (durationTicks == 0) {
    endSeconds_ = host_.nowSeconds();
    host_.silenceFrom(endSeconds_);
    return;
  }
  if (roundHalfEven(durationTicks) >= maxDurationTicks) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  int units = toneUnits(durationTicks);
  // The frequency is looked at only once the player is free, as the player takes it then.
  waitWhilePlaying();
  if (frequencyHz < 0 || (frequencyHz > 0 && frequencyHz < lowestToneHz)) {
    raiseError(ErrorNumber::illegalFunctionCall);
  }
  queueNote(soundingFrequencyHz(frequencyHz), periodsForUnits(units));
}

void Sound::playTune(std::string_view tune) {
  std::size_t position = 0;
  while (position < tune.size()) {
    char command = static_cast<char>(std::toupper(static_cast<unsigned char>(tune[position])));
    ++position;
    if (command == 'L') {
      noteLength_ = settingInRange(tune, position, minNoteLength, maxNoteLength);
    } else if (command == 'O') {
      octave_ = settingInRange(tune, position, minOctave, maxOctave);
    } else if (command >= 'A' && command <= 'G') {
      // Normal style: the note sounds for 7/8 of its length and rests for the last 1/8.
      int units = unitsPerWholeNote / (tempo_ * noteLength_);
      int soundingUnits = std::max(units * 7 / 8, 1);
      int hz = noteFrequencyHz(letterSemitone[command - 'A'], octave_);
      queueNote(soundingFrequencyHz(hz), periodsForUnits(soundingUnits));
      if (units / 8 != 0) {
        queueNote(0, periodsForUnits(units / 8));
      }
    } else {
      raiseError(ErrorNumber::illegalFunctionCall);
    }
  }
  waitWhilePlaying();
}

void Sound::beep() {
  queueNote(soundingFrequencyHz(beepHz), beepPeriods);
}

void Sound::reset() {
  endSeconds_ = host_.nowSeconds();
  host_.silenceFrom(endSeconds_);
  noteLength_ = defaultNoteLength;
  octave_ = defaultOctave;
  tempo_ = defaultTempo;
}

// The player holds the next note back until the current one has fewer than two periods left.
void Sound::waitWhilePlaying() {
  double deadline = endSeconds_ - 2 * playerPeriodSeconds;
  while (host_.nowSeconds() < deadline) {
    host_.pump(deadline);
  }
}

void Sound::queueNote(double frequencyHz, int periods) {
  if (periods == 0) {
    return;
  }
  double start = std::max(host_.nowSeconds(), endSeconds_);
  endSeconds_ = start + periods * playerPeriodSeconds;
  host_.scheduleTone(Tone{start, endSeconds_, frequencyHz});
}

}  // namespace pixboard
