// The speaker as a user hears it: runs the real program headless with a recording of its sound,
// then measures the recording - pitches as the timer divides them, lengths to within one player
// period, and a square wave free of aliasing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "tests/support/temp_directory.hpp"
#include "tests/system/wav_analysis.hpp"

namespace pixboard::testing {
namespace {

constexpr double timerHz = 1193180.0;
constexpr double periodSeconds = 2048.0 / timerHz;
constexpr double questionTonePeriods = 33;  // one clock tick
constexpr double outsideHarmonicsLimitDb = -55;

// The pitch the timer really produces for a requested frequency.
double soundingHz(int requestedHz) {
  return timerHz / std::floor(timerHz / requestedHz);
}

// Runs the program in the directory with the key script; the recording goes to out.wav.
int runRecorded(const TempDirectory& directory, const std::string& keys) {
  directory.writeFile("keys.txt", keys);
  const std::string command = std::string("'") + PIXBOARD_EXE +
                              "' --headless --drive-c . --keys keys.txt --wav out.wav 2>/dev/null";
  const int result = std::system(command.c_str());
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

struct ExpectedTone {
  int requestedHz;
  double periods;
};

// Checks one stretch of sound against the notes it should hold, back to back from `startSeconds`.
void expectTones(const Recording& recording, const SoundStretch& stretch, double startSeconds,
                 const std::vector<ExpectedTone>& expected) {
  EXPECT_NEAR(stretch.startSeconds, startSeconds, periodSeconds) << "onset";
  const std::vector<MeasuredTone> tones = tonesOf(stretch);
  ASSERT_EQ(tones.size(), expected.size());
  for (std::size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE("tone " + std::to_string(i) + " of " + std::to_string(expected[i].requestedHz) +
                 " Hz");
    const double hz = soundingHz(expected[i].requestedHz);
    EXPECT_NEAR(tones[i].frequencyHz, hz, 1e-4 * hz);
    EXPECT_NEAR(tones[i].lengthSeconds(), expected[i].periods * periodSeconds, periodSeconds);
    // The edges themselves are band-limited; analyse the steady part between them. (At 100
    // and 1500 Hz the sample rate is a whole multiple of the pitch, so aliases would fall onto
    // harmonics; the other pitches are the ones that show aliasing.)
    EXPECT_LT(energyOutsideHarmonicsDb(recording, tones[i].startSeconds + 0.001,
                                       tones[i].endSeconds - 0.001, tones[i].frequencyHz),
              outsideHarmonicsLimitDb);
  }
}

TEST(Speaker, EndQuestionPlaysItsTwoNoteTuneWithARestAfterEachNote) {
  SpriteFolder directory;
  // Q asks at 0.1 s; the answer n at 0.2 s returns to the editor, and the script runs out.
  ASSERT_EQ(runRecorded(directory, "qn"), ExitStatus::scriptRanOut);
  const Recording recording = readWav("out.wav");
  ASSERT_EQ(recording.sampleRate, 48000);
  const std::vector<SoundStretch> stretches = soundStretches(recording);
  ASSERT_EQ(stretches.size(), 2u);
  // C of octave 2 for 15 periods, a rest of 1, B for 15 and a rest of 1.
  expectTones(recording, stretches[0], 0.1, {{262, 15}});
  expectTones(recording, stretches[1], 0.1 + 16 * periodSeconds, {{494, 15}});
}

TEST(Speaker, YesToTheEndQuestionCutsTheFarewellToneAtOnce) {
  SpriteFolder directory;
  ASSERT_EQ(runRecorded(directory, "qy"), ExitStatus::ended);
  const Recording recording = readWav("out.wav");
  const std::vector<SoundStretch> stretches = soundStretches(recording);
  // Only the tune: the farewell tone is stopped by the end of the program as it starts.
  ASSERT_EQ(stretches.size(), 2u);
  EXPECT_NEAR(stretches[1].endSeconds, 0.1 + 31 * periodSeconds, periodSeconds);
}

TEST(Speaker, SaveQuestionSoundsOneClockTickAt1500Hz) {
  SpriteFolder directory;
  ASSERT_EQ(runRecorded(directory, "sn"), ExitStatus::scriptRanOut);
  const Recording recording = readWav("out.wav");
  const std::vector<SoundStretch> stretches = soundStretches(recording);
  ASSERT_EQ(stretches.size(), 1u);
  expectTones(recording, stretches[0], 0.1, {{1500, questionTonePeriods}});
}

TEST(Speaker, ErrorTrapSweepsFiveTonesBackToBack) {
  SpriteFolder directory;
  directory.writeFile("PIXBOARD.ICO", "");
  // An empty cursor file (the data folder's copy is read only where there is none): the trap
  // starts at once; a key well after the sweep lets the last tone play out.
  ASSERT_EQ(runRecorded(directory, "<wait 900>x"), ExitStatus::scriptRanOut);
  const Recording recording = readWav("out.wav");
  const std::vector<SoundStretch> stretches = soundStretches(recording);
  ASSERT_EQ(stretches.size(), 1u);
  expectTones(recording, stretches[0], 0,
              {{100, questionTonePeriods},
               {400, questionTonePeriods},
               {700, questionTonePeriods},
               {1000, questionTonePeriods},
               {1300, questionTonePeriods}});
}

}  // namespace
}  // namespace pixboard::testing
