// The tone timeline: the tone arithmetic, playTone's waits and errors, the tune player, the beep
// and the reset, on the headless host's virtual clock.
#include "services/sound.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_host.hpp"
#include "services/error.hpp"
#include "services/keyboard.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/keyboard_rig.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

// Times in these tests are written as whole periods and multiplied by this length to compare with
// the host's clock in seconds.
constexpr double period = playerPeriodSeconds;

// The clock moves only when the sound waits; the one key of the script comes long after every
// wait here, so the script never runs out.
constexpr const char* quietScript = "<wait 100000>x";

// The rig supplies the host and the sound used by the tests, built anew for each one, so the clock
// starts at 0 with no tones queued.
struct SoundTest : ::testing::Test, testing::KeyboardRig {
  SoundTest() : KeyboardRig(quietScript) {}
};

void expectTone(const Tone& tone, double startPeriods, double endPeriods, double frequencyHz) {
  EXPECT_DOUBLE_EQ(tone.startSeconds, startPeriods * period);
  EXPECT_DOUBLE_EQ(tone.endSeconds, endPeriods * period);
  EXPECT_DOUBLE_EQ(tone.frequencyHz, frequencyHz);
}

// A tick is 22 units: 0.25 gives 5.5 and goes to the even 6, while 0.75 gives 16.5 and goes to the
// even 16. A length as short as 0.01 rounds to no units, and 3000 ticks would be 66000, so it is
// capped at 65535.
TEST(ToneArithmetic, UnitsRoundHalfToEvenAndCap) {
  struct Case {
    double ticks;
    int units;
  } cases[] = {{1, 22},   {0.1, 2},  {0.125, 3},    {0.25, 6},       {0.75, 16},
               {0.01, 0}, {2.5, 55}, {3000, 65535}, {65535.4, 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(toneUnits(c.ticks), c.units) << c.ticks;
  }
}

// The half is dropped, so 1 unit gives 1 period and 43689 units give 65533, not 65533.5. From
// 43690 units on the result stays at 65535.
TEST(ToneArithmetic, PeriodsAreOneAndAHalfPerUnitCapped) {
  struct Case {
    int units, periods;
  } cases[] = {{0, 0}, {1, 1}, {2, 3}, {22, 33}, {43689, 65533}, {43690, 65535}, {65535, 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(periodsForUnits(c.units), c.periods) << c.units;
  }
}

// The divisor is the whole part of 1193180 / requestedHz, so the pitch heard differs slightly from
// the one asked for: 1500 gives 795 and sounds at about 1500.9 Hz.
TEST(ToneArithmetic, SoundingFrequencyIsTheTimersDividedPitch) {
  struct Case {
    int requestedHz;
    double soundingHz;
  } cases[] = {{0, 0},
               {37, 1193180.0 / 32248},
               {262, 1193180.0 / 4554},
               {1500, 1193180.0 / 795},
               {1193180, 1193180},
               {1193181, 0}};  // too high for the timer's divisor: silence, not a divide by zero
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(soundingFrequencyHz(c.requestedHz), c.soundingHz) << c.requestedHz;
  }
}

// C in octave 6 is 4186, and octave 4 divides it by 4: 1046.5 becomes 1047. The division is made
// in one go: 4186 / 64 is 65.4 and gives 65, where rounding after each halving would end at 66.
TEST(ToneArithmetic, NoteFrequenciesHalveTheTopOctaveRoundingHalfUp) {
  struct Case {
    int semitone, octave, hz;
  } cases[] = {{0, 6, 4186}, {0, 2, 262}, {11, 2, 494}, {9, 4, 1760},
               {0, 4, 1047}, {0, 0, 65},  {9, 0, 110},  {1, 5, 2218}};
  for (const Case& c : cases) {
    EXPECT_EQ(noteFrequencyHz(c.semitone, c.octave), c.hz) << c.semitone << " " << c.octave;
  }
}

TEST_F(SoundTest, OneTickLasts33PeriodsATenthThree) {
  // One tick is 22 units or 33 periods, and a tenth is 2 units or 3 periods. The second tone
  // starts where the first ends, at 33.
  sound.playTone(1500, 1);
  sound.playTone(1500, 0.1);
  ASSERT_EQ(host.tones().size(), 2u);
  expectTone(host.tones()[0], 0, 33, soundingFrequencyHz(1500));
  expectTone(host.tones()[1], 33, 36, soundingFrequencyHz(1500));
  EXPECT_NEAR(host.tones()[0].endSeconds, 0.05664, 0.00001);
}

TEST_F(SoundTest, SecondToneWaitsUntilUnderTwoPeriodsOfTheFirstRemain) {
  sound.playTone(1500, 1);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 0);
  // The first call finds the queue empty and returns at once. This one waits until 31, two periods
  // before the first tone ends, yet its tone is queued for 33, so there is no gap or overlap.
  sound.playTone(700, 1);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 31 * period);
  ASSERT_EQ(host.tones().size(), 2u);
  expectTone(host.tones()[1], 33, 66, soundingFrequencyHz(700));
}

TEST_F(SoundTest, ToneAfterTheQueueRanDryStartsNow) {
  sound.playTone(1500, 1);
  // The pump moves the clock far past the end of the first tone, so the next start is taken from
  // the clock and not from the old end of the queue.
  host.pump(1.0);
  sound.playTone(1500, 1);
  ASSERT_EQ(host.tones().size(), 2u);
  EXPECT_DOUBLE_EQ(host.tones()[1].startSeconds, 1.0);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 1.0);
}

TEST_F(SoundTest, FrequencyZeroIsARestOfTheSameLength) {
  sound.playTone(0, 1);
  ASSERT_EQ(host.tones().size(), 1u);
  expectTone(host.tones()[0], 0, 33, 0);
}

TEST_F(SoundTest, BadDurationsRaiseFiveWithoutQueueingOrWaiting) {
  sound.playTone(1500, 1);
  // The limit lies between 65535.4, which is accepted and capped, and 65535.5. The duration is
  // checked before the wait, so the clock stays at 0.
  for (double ticks : {-1.0, -0.001, 65535.5, 70000.0}) {
    EXPECT_EQ(errorOf([&] { sound.playTone(1500, ticks); }), 5) << ticks;
  }
  EXPECT_EQ(host.tones().size(), 1u);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 0);
}

TEST_F(SoundTest, BadFrequenciesRaiseFiveOnceThePlayerIsFreeWithoutQueueing) {
  sound.playTone(1500, 1);
  // Unlike a bad duration, a bad frequency is found after the wait: the first of these calls moves
  // the clock to 31 periods, and the others have nothing more to wait for. 36 is refused where 37
  // is accepted.
  for (int hz : {30, 1, 36, -1}) {
    EXPECT_EQ(errorOf([&] { sound.playTone(hz, 1); }), 5) << hz;
  }
  EXPECT_EQ(host.tones().size(), 1u);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 31 * period);
}

TEST_F(SoundTest, LongestDurationIsCappedAtTheLongestNote) {
  sound.playTone(37, 65535.4);
  ASSERT_EQ(host.tones().size(), 1u);
  expectTone(host.tones()[0], 0, 65535, soundingFrequencyHz(37));
}

TEST_F(SoundTest, DurationZeroSilencesAtOnceWhateverTheFrequency) {
  sound.playTone(1500, 1);
  sound.playTone(1500, 1);  // returns at 31 periods, the second tone queued
  // The frequency 30 would raise 5 with any valid length above zero, so the zero duration has to
  // be handled first. The tone now playing is cut at 31 periods, and the one queued for 33 is
  // removed.
  sound.playTone(30, 0);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 31 * period);
  ASSERT_EQ(host.tones().size(), 1u);
  expectTone(host.tones()[0], 0, 31, soundingFrequencyHz(1500));
  sound.playTone(1500, 1);  // nothing left to wait for
  EXPECT_DOUBLE_EQ(host.tones().back().startSeconds, 31 * period);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 31 * period);
}

TEST_F(SoundTest, EndTuneQueuesThirtyTwoPeriodsAndReturnsWithUnderTwoLeft) {
  // L64 gives 96,000 div (120 * 64) = 12 units a note: seven eighths sounding, cut to 10 units or
  // 15 periods, and one eighth resting, cut to 1 unit or 1 period. Two notes therefore queue four
  // tones ending at 32, and the call returns at 30.
  sound.playTune("L64O2CB");
  const std::vector<Tone>& tones = host.tones();
  ASSERT_EQ(tones.size(), 4u);
  expectTone(tones[0], 0, 15, soundingFrequencyHz(262));
  expectTone(tones[1], 15, 16, 0);
  expectTone(tones[2], 16, 31, soundingFrequencyHz(494));
  expectTone(tones[3], 31, 32, 0);
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 30 * period);
  EXPECT_NEAR(tones[3].endSeconds, 0.0549, 0.0001);
}

TEST_F(SoundTest, TuneLettersInEitherCaseAndSettingsPersist) {
  sound.playTune("l64o2c");
  // The second tune names no length or octave, so it must reuse L64 and O2 from the first and
  // follow it at 16 periods.
  sound.playTune("b");
  ASSERT_EQ(host.tones().size(), 4u);
  EXPECT_DOUBLE_EQ(host.tones()[2].frequencyHz, soundingFrequencyHz(494));
  EXPECT_DOUBLE_EQ(host.tones()[2].startSeconds, 16 * period);
}

TEST_F(SoundTest, TuneDefaultsAreAQuarterNoteInOctaveFour) {
  // 96,000 div (120 * 4) = 200 units: 175 sounding (262 periods), 25 resting (37 periods).
  sound.playTune("C");
  ASSERT_EQ(host.tones().size(), 2u);
  // Each part drops its own half period, 262.5 to 262 and 37.5 to 37, so the note lasts 299
  // periods and not 300.
  expectTone(host.tones()[0], 0, 262, soundingFrequencyHz(1047));
  expectTone(host.tones()[1], 262, 299, 0);
}

TEST_F(SoundTest, WholeNoteAtLengthOneHasNoRoundingTrouble) {
  // 96,000 div 120 = 800 units: 700 sounding, 100 resting.
  sound.playTune("L1O0A");
  ASSERT_EQ(host.tones().size(), 2u);
  expectTone(host.tones()[0], 0, 1050, soundingFrequencyHz(110));
  expectTone(host.tones()[1], 1050, 1200, 0);
}

TEST_F(SoundTest, TuneFollowsAToneStillPlaying) {
  sound.playTone(1500, 1);
  sound.playTune("L64O2C");
  ASSERT_EQ(host.tones().size(), 3u);
  expectTone(host.tones()[1], 33, 48, soundingFrequencyHz(262));
  // The note and its rest end at 33 + 15 + 1 = 49 periods, and the call returns two before that.
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 47 * period);
}

TEST_F(SoundTest, MalformedTunesRaiseFiveKeepingTheNotesBefore) {
  struct Case {
    // Notes ahead of the mistake stay queued, two tones for each: C before '#' leaves 2, and CB
    // before X leaves 4. Spaces and sharps are refused, and a length too long for an int must
    // raise 5 like the others.
    const char* tune;
    std::size_t tonesQueued;
  } cases[] = {{"L0", 0},       {"L65", 0}, {"O7", 0},           {"X", 0},  {"L", 0},
               {"O", 0},        {"OC", 0},  {"T120", 0},         {" C", 0}, {"L64C#", 2},
               {"L64O2CBX", 4}, {"H", 0},   {"L99999999999C", 0}};
  for (const Case& c : cases) {
    // Tones and tune settings outlast a call, so each case needs a rig of its own for its count to
    // start at 0.
    testing::KeyboardRig fresh(quietScript);
    EXPECT_EQ(errorOf([&] { fresh.sound.playTune(c.tune); }), 5) << c.tune;
    EXPECT_EQ(fresh.host.tones().size(), c.tonesQueued) << c.tune;
    EXPECT_DOUBLE_EQ(fresh.host.nowSeconds(), 0) << c.tune;
  }
}

TEST_F(SoundTest, BeepIsAppendedWithoutWaiting) {
  sound.playTone(1500, 1);
  // A beep lasts 3 periods at 800 Hz and joins the end of the queue, the first at 33 and the
  // second at 36, without moving the clock.
  sound.beep();
  sound.beep();
  ASSERT_EQ(host.tones().size(), 3u);
  expectTone(host.tones()[1], 33, 36, soundingFrequencyHz(800));
  expectTone(host.tones()[2], 36, 39, soundingFrequencyHz(800));
  EXPECT_DOUBLE_EQ(host.nowSeconds(), 0);
}

TEST_F(SoundTest, ResetSilencesNowAndRestoresTheMusicDefaults) {
  // This tune holds settings but no notes, so it queues no tone and the later call is the first
  // one in the list.
  sound.playTune("L64O2");
  sound.playTone(1500, 1);
  host.pump(10 * period);
  sound.reset();
  ASSERT_EQ(host.tones().size(), 1u);
  EXPECT_DOUBLE_EQ(host.tones()[0].endSeconds, 10 * period);
  EXPECT_DOUBLE_EQ(sound.soundEndSeconds(), 10 * period);
  // The note sounds for 262 periods at 1047 Hz, the default quarter note in octave 4; had L64 and
  // O2 survived, it would be 15 periods at 262 Hz.
  sound.playTune("C");
  ASSERT_EQ(host.tones().size(), 3u);
  expectTone(host.tones()[1], 10, 272, soundingFrequencyHz(1047));
}

}  // namespace
}  // namespace pixboard
