// WAV files: the header, little-endian samples, and a recording written as the clock moves.
#include "host/common/wav_file.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/tone_renderer.hpp"
#include "host/headless/speaker_recorder.hpp"
#include "host/host.hpp"
#include "tests/support/recorded_sound.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

TEST(WavFile, HeaderAndLittleEndianSamples) {
  testing::TempDirectory directory;
  writeWav({1, -2, 0x1234}, *directory.drive(), "out.wav");
  const unsigned char expected[] = {
      'R', 'I', 'F', 'F', 42,  0,   0, 0,    'W',  'A', 'V', 'E',  'f',  'm',  't',  ' ', 16,
      0,   0,   0,   1,   0,   1,   0, 0x80, 0xBB, 0,   0,   0x00, 0x77, 0x01, 0,    2,   0,
      16,  0,   'd', 'a', 't', 'a', 6, 0,    0,    0,   1,   0,    0xFE, 0xFF, 0x34, 0x12};
  EXPECT_EQ(directory.readFile("out.wav"), std::string(std::begin(expected), std::end(expected)));
}

TEST(WavFile, UnwritablePathThrows) {
  testing::TempDirectory directory;
  EXPECT_THROW(writeWav({0}, *directory.drive(), "no/such/folder/out.wav"), HostOutputError);
  EXPECT_THROW(SpeakerRecorder(*directory.drive(), "no/such/folder/out.wav"), HostOutputError);
}

// The clock moves in uneven steps; a note is cut while it sounds and another follows. The file
// must hold exactly the bytes of the whole timeline rendered at the end.
TEST(SpeakerRecorder, WritesWhatRenderingTheWholeTimelineAtTheEndGives) {
  struct Case {
    const char* what;
    double finishSeconds;
  };
  for (const Case c : {Case{"the clock outlasts the notes", 0.6},
                       Case{"the last note outlasts the clock", 0.38}}) {
    testing::TempDirectory directory;
    SpeakerRecorder recorder(*directory.drive(), "streamed.wav");
    recorder.schedule({0.0, 0.2, 440});
    recorder.schedule({0.2, 0.5, 1000});
    for (double seconds : {0.0, 0.013, 0.1, 0.2, 0.2, 0.29999}) {
      recorder.advanceTo(seconds);
    }
    recorder.advanceTo(0.3);
    recorder.silenceFrom(0.3);
    recorder.schedule({0.35, 0.4, 3000});
    recorder.advanceTo(0.37);
    recorder.finish(c.finishSeconds);

    const std::vector<Tone> timeline = {{0.0, 0.2, 440}, {0.2, 0.3, 1000}, {0.35, 0.4, 3000}};
    writeWav(renderTimeline(timeline, std::max(c.finishSeconds, 0.4)), *directory.drive(),
             "whole.wav");
    const std::string whole = directory.readFile("whole.wav");
    EXPECT_EQ(directory.readFile("streamed.wav"), whole) << c.what;
    EXPECT_GT(whole.size(), 44u + 2 * 19000) << c.what;
  }
}

}  // namespace
}  // namespace pixboard
