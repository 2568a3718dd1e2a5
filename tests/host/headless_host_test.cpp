// The headless host: the virtual clock, key delivery, screenshots, run-out and the speaker record.
#include "host/headless/headless_host.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/common/png_writer.hpp"
#include "tests/support/png_chunks.hpp"
#include "tests/support/png_reading.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

// Records each key with the moment it arrived; each key also paints pixel (0, 0) in colour 1 so
// that a screenshot shows whether it was taken before or after the key.
class RecordingSink : public KeySink {
 public:
  RecordingSink(Host& host, Framebuffer& framebuffer) : host_(host), framebuffer_(framebuffer) {}

  void keyTyped(KeyEvent key) override {
    keys.push_back(key);
    milliseconds.push_back(std::lround(host_.nowSeconds() * 1000));
    framebuffer_.pixels[0] = 1;
    framebuffer_.touch();
  }

  std::vector<KeyEvent> keys;
  std::vector<long> milliseconds;

 private:
  Host& host_;
  Framebuffer& framebuffer_;
};

struct Rig {
  explicit Rig(const std::string& script, HeadlessOptions options = {})
      : host(testing::scripted(script, std::move(options))), sink(host, framebuffer) {
    host.attach(framebuffer, sink);
  }

  // Pumps towards the deadline; true when the session ended there.
  bool pumpEnds(double deadlineSeconds) {
    try {
      host.pump(deadlineSeconds);
    } catch (const SessionEnd& end) {
      EXPECT_EQ(end.exitStatus, ExitStatus::scriptRanOut);
      return true;
    }
    return false;
  }

  Framebuffer framebuffer;
  HeadlessHost host;
  RecordingSink sink;
};

TEST(HeadlessHost, ClockJumpsToTheDeadlineOrTheNextKeyWhicheverIsFirst) {
  Rig rig("ab");
  rig.host.pump(0.05);
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.05);
  EXPECT_TRUE(rig.sink.keys.empty());
  rig.host.pump(10);  // stops at the first key, one gap after the start
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.1);
  EXPECT_EQ(rig.sink.keys, (std::vector<KeyEvent>{{'a', 30}}));
  rig.host.pump(0);  // a deadline already past moves nothing
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.1);
  rig.host.pump(Host::noDeadline);
  EXPECT_EQ(rig.sink.milliseconds, (std::vector<long>{100, 200}));
  EXPECT_EQ(rig.host.keysLeft(), 0u);
}

TEST(HeadlessHost, KeysOfOneInstantArriveInOnePump) {
  Rig rig("x<gap 0>abc<wait 250>d");
  rig.host.pump(Host::noDeadline);
  EXPECT_EQ(rig.sink.milliseconds, (std::vector<long>{100, 100, 100, 100}));
  rig.host.pump(Host::noDeadline);
  EXPECT_EQ(rig.sink.milliseconds.back(), 350);
  EXPECT_EQ(rig.sink.keys.size(), 5u);
}

TEST(HeadlessHost, ScriptRunsOutOneSecondAfterItsLastKey) {
  Rig rig("a<wait 400>b");
  EXPECT_FALSE(rig.pumpEnds(0.5));
  EXPECT_FALSE(rig.pumpEnds(1.59));
  EXPECT_TRUE(rig.pumpEnds(100));
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 1.6);
  EXPECT_TRUE(rig.pumpEnds(200));  // and stays ended
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 1.6);
}

TEST(HeadlessHost, WaitingForAKeyThatNeverComesEndsAtOnce) {
  Rig rig("a");
  rig.host.pump(Host::noDeadline);
  EXPECT_TRUE(rig.pumpEnds(Host::noDeadline));
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.1);

  Rig empty("");
  EXPECT_FALSE(empty.pumpEnds(0.25));
  EXPECT_TRUE(empty.pumpEnds(Host::noDeadline));
  EXPECT_DOUBLE_EQ(empty.host.nowSeconds(), 0.25);

  Rig polling("");
  EXPECT_TRUE(polling.pumpEnds(30));
  EXPECT_DOUBLE_EQ(polling.host.nowSeconds(), 1.0);
}

TEST(HeadlessHost, ShotIsTakenBeforeTheKeyOfItsMoment) {
  testing::TempDirectory directory;
  Rig rig("<shot before.png>a<shot after.png>");
  rig.framebuffer.pixels[1] = 14;
  rig.host.pump(Host::noDeadline);
  EXPECT_TRUE(directory.exists("before.png"));
  EXPECT_FALSE(directory.exists("after.png"));
  const RgbImage before = readPng("before.png");
  EXPECT_EQ(before.at(0, 0), paletteRgb[0]);
  EXPECT_EQ(before.at(1, 0), paletteRgb[14]);
  EXPECT_TRUE(rig.pumpEnds(Host::noDeadline));  // a shot left at the end is still taken
  EXPECT_EQ(readPng("after.png").at(0, 0), paletteRgb[1]);
}

// A recorded key comes at its wait, whatever the deadline, with the clock set to its moment; a
// wait that receives it returns at once. The stop ends the run at its own wait.
TEST(HeadlessHost, RecordedKeysArriveAtTheirWaitsAndTheStopEndsTheRun) {
  Rig rig("<clock 23:59:59.90><at 250 2>ab<at 1000 4>c<stop 1200 5>");
  EXPECT_EQ(rig.host.timeOfDayHundredths(), 8639990);
  rig.host.pump(0.1);  // wait 1
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.1);
  EXPECT_TRUE(rig.sink.keys.empty());
  rig.host.pump(0);  // wait 2: a poll, which received two keys
  EXPECT_EQ(rig.sink.milliseconds, (std::vector<long>{250, 250}));
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.25);
  rig.host.pump(0.6);  // wait 3 runs to its deadline
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 0.6);
  rig.host.pump(5);  // wait 4 ends with its key
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 1.0);
  EXPECT_EQ(rig.sink.keys.back(), (KeyEvent{'c', 46}));
  EXPECT_EQ(rig.host.timeOfDayHundredths(), 90);
  EXPECT_TRUE(rig.pumpEnds(1.1));  // wait 5
  EXPECT_DOUBLE_EQ(rig.host.nowSeconds(), 1.2);
}

TEST(HeadlessHost, TimeOfDayStartsAtTheClockAndWrapsAtMidnight) {
  HeadlessOptions options;
  options.clockStartHundredths = 8639950;  // 23:59:59.50
  Rig rig("", options);
  EXPECT_EQ(rig.host.timeOfDayHundredths(), 8639950);
  rig.host.pump(0.3);
  EXPECT_EQ(rig.host.timeOfDayHundredths(), 8639980);
  rig.host.pump(0.7);
  EXPECT_EQ(rig.host.timeOfDayHundredths(), 20);

  Rig noon("");
  noon.host.pump(0.999);
  EXPECT_EQ(noon.host.timeOfDayHundredths(), 12 * 360000 + 99);
}

TEST(HeadlessHost, SilenceCutsTheRecordedTimeline) {
  Rig rig("");
  rig.host.scheduleTone({0.0, 0.1, 1500});
  rig.host.scheduleTone({0.1, 0.2, 0});
  rig.host.scheduleTone({0.2, 0.3, 440});
  rig.host.silenceFrom(0.15);
  ASSERT_EQ(rig.host.tones().size(), 2u);
  EXPECT_DOUBLE_EQ(rig.host.tones()[0].endSeconds, 0.1);
  EXPECT_DOUBLE_EQ(rig.host.tones()[1].endSeconds, 0.15);
}

TEST(HeadlessHost, FinishWritesTheScreenshotAndTheRecording) {
  testing::TempDirectory directory;
  HeadlessOptions options;
  options.screenshotPath = "end.png";
  options.wavPath = "run.wav";
  Rig rig("", options);
  for (int colour = 0; colour < 16; ++colour) {
    rig.framebuffer.pixels[colour * 641] = static_cast<std::uint8_t>(colour);
  }
  rig.host.scheduleTone({0.5, 1.5, 1000});
  EXPECT_TRUE(rig.pumpEnds(Host::noDeadline));
  rig.host.finish();

  const RgbImage image = readPng("end.png");
  ASSERT_EQ(image.width, screenWidth);
  ASSERT_EQ(image.height, screenHeight);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(image.at(colour, colour), paletteRgb[colour]) << colour;
  }
  EXPECT_EQ(image.at(639, 349), paletteRgb[0]);
  EXPECT_EQ(testing::pngChunk(directory.readFile("end.png"), "pHYs"), testing::screenShapedPixels);
  // The recording lasts until the last tone ends: 1.5 s at 48 kHz, 16-bit, after a 44-byte header.
  EXPECT_EQ(directory.readFile("run.wav").size(), 44u + 2 * 72000);
}

// Before the run begins, as the screenshot is written only at its end.
TEST(HeadlessHost, UnwritableOutputsAreReported) {
  testing::TempDirectory directory;
  HeadlessOptions options;
  options.screenshotPath = "no/such/folder/end.png";
  EXPECT_THROW(Rig("", options), HostOutputError);
}

}  // namespace
}  // namespace pixboard
