// The speaker as a user hears it: runs the real program headless with a recording of its sound,
// then measures the recording - pitches as the timer divides them, lengths to within one player
// period, and a square wave free of aliasing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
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

// One stretch of sound: when it starts and the notes it holds back to back.
struct ExpectedStretch {
  double startSeconds;
  std::vector<ExpectedTone> tones;
};

struct SpeakerCase {
  const char* name;
  const char* keys;
  // Leaves the folder's cursor file empty, which sends the start-up to the error trap (the data
  // folder's copy is read only where there is none).
  bool emptyCursorFile;
  int exitStatus;
  std::vector<ExpectedStretch> stretches;
  // Set where the last stretch must stop at a moment of its own, not the end of its last note.
  std::optional<double> lastEndSeconds;
};

// C of octave 2 for 15 periods, a rest of 1, B for 15 and a rest of 1, from 0.1 s, when Q asks.
const std::vector<ExpectedStretch> endQuestionTune = {{0.1, {{262, 15}}},
                                                      {0.1 + 16 * periodSeconds, {{494, 15}}}};

// Names a case by its name alone in the test's listing.
void PrintTo(const SpeakerCase& sound, std::ostream* out) {
  *out << sound.name;
}

class Speaker : public ::testing::TestWithParam<SpeakerCase> {};

TEST_P(Speaker, SoundsItsNotesAtTheirPitchesAndLengths) {
  const SpeakerCase& sound = GetParam();
  SpriteFolder directory;
  if (sound.emptyCursorFile) {
    directory.writeFile("PIXBOARD.ICO", "");
  }
  ASSERT_EQ(runRecorded(directory, sound.keys), sound.exitStatus);
  const Recording recording = readWav("out.wav");
  ASSERT_EQ(recording.sampleRate, 48000);
  const std::vector<SoundStretch> stretches = soundStretches(recording);
  ASSERT_EQ(stretches.size(), sound.stretches.size());
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    SCOPED_TRACE("stretch " + std::to_string(i));
    expectTones(recording, stretches[i], sound.stretches[i].startSeconds, sound.stretches[i].tones);
  }
  if (sound.lastEndSeconds) {
    EXPECT_NEAR(stretches.back().endSeconds, *sound.lastEndSeconds, periodSeconds);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, Speaker,
    ::testing::Values(
        // The answer n at 0.2 s returns to the editor, and the script runs out.
        SpeakerCase{"EndQuestionPlaysItsTwoNoteTuneWithARestAfterEachNote", "qn", false,
                    ExitStatus::scriptRanOut, endQuestionTune, std::nullopt},
        // Only the tune: the farewell tone is stopped by the end of the program as it starts.
        SpeakerCase{"YesToTheEndQuestionCutsTheFarewellToneAtOnce", "qy", false, ExitStatus::ended,
                    endQuestionTune, 0.1 + 31 * periodSeconds},
        SpeakerCase{"SaveQuestionSoundsOneClockTickAt1500Hz",
                    "sn",
                    false,
                    ExitStatus::scriptRanOut,
                    {{0.1, {{1500, questionTonePeriods}}}},
                    std::nullopt},
        // The trap starts at once; a key well after the sweep lets the last tone play out.
        SpeakerCase{"ErrorTrapSweepsFiveTonesBackToBack",
                    "<wait 900>x",
                    true,
                    ExitStatus::scriptRanOut,
                    {{0,
                      {{100, questionTonePeriods},
                       {400, questionTonePeriods},
                       {700, questionTonePeriods},
                       {1000, questionTonePeriods},
                       {1300, questionTonePeriods}}}},
                    std::nullopt}),
    [](const ::testing::TestParamInfo<SpeakerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pixboard::testing
