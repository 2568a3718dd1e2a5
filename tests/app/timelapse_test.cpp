// The timelapse of a session, decoded again with giflib: one frame for each change of the
// picture, none for the screens that hide it, each frame only the rectangle that changed.
#include "timelapse/timelapse.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/run_program.hpp"
#include "host/common/recording_host.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/session.hpp"
#include "tests/support/sprite_folder_test.hpp"
#include "timelapse/gif_animation.hpp"

namespace pixboard {
namespace {

using Picture = std::vector<std::uint8_t>;         // 42x30 colour numbers, row by row
using Cells = std::map<std::pair<int, int>, int>;  // (column, row) from 1: colour

Picture pictureOf(const Cells& cells) {
  Picture picture(geometry::columns * geometry::rows, 0);
  for (const auto& [cell, colour] : cells) {
    picture[static_cast<std::size_t>((cell.second - 1) * geometry::columns + cell.first - 1)] =
        static_cast<std::uint8_t>(colour);
  }
  return picture;
}

struct Frame {
  Picture picture;  // the whole picture once the frame is shown
  int x, y, width, height;
  int delayCentiseconds;
};

// Decodes the GIF and lays each frame over the ones before it; every picture pixel must be a
// whole square of `scale` in one colour of the palette.
std::vector<Frame> decode(const std::string& path, int scale) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    return {};
  }
  EXPECT_EQ(gif->SWidth, geometry::columns * scale);
  EXPECT_EQ(gif->SHeight, geometry::rows * scale);
  EXPECT_EQ(gif->SColorMap->ColorCount, 16);
  for (int i = 0; i < 16; ++i) {
    const GifColorType colour = gif->SColorMap->Colors[i];
    EXPECT_EQ(std::uint32_t(colour.Red << 16 | colour.Green << 8 | colour.Blue), paletteRgb[i]);
  }
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
  std::vector<Frame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& place = image.ImageDesc;
    for (int y = 0; y < place.Height; ++y) {
      for (int x = 0; x < place.Width; ++x) {
        canvas[static_cast<std::size_t>((place.Top + y) * gif->SWidth + place.Left + x)] =
            image.RasterBits[y * place.Width + x];
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    Frame frame{Picture(geometry::columns * geometry::rows),
                place.Left / scale,
                place.Top / scale,
                place.Width / scale,
                place.Height / scale,
                control.DelayTime};
    for (int y = 0; y < gif->SHeight; ++y) {
      for (int x = 0; x < gif->SWidth; ++x) {
        const std::uint8_t colour = canvas[static_cast<std::size_t>(y * gif->SWidth + x)];
        std::uint8_t& pixel =
            frame.picture[static_cast<std::size_t>(y / scale * geometry::columns + x / scale)];
        if (x % scale == 0 && y % scale == 0) {
          pixel = colour;
        }
        EXPECT_EQ(colour, pixel) << "frame " << i << " at " << x << ", " << y;
      }
    }
    frames.push_back(frame);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

class TimelapseTest : public testing::SpriteFolderTest {
 protected:
  // Runs the session with its timelapse, as the headless run does.
  void run(const std::string& keys, const TimelapseOptions& options) {
    testing::Session session(keys);
    Timelapse timelapse(options);
    timelapse.watch(session.program);
    const int status = session.run();
    timelapse.sessionEnded(session.program, status);
    timelapse.finish();
  }
};

// Painting, the help screen, another colour, a save and AUTO painting: five pictures, the help
// and the save dialog adding none; each frame holds only what changed.
TEST_F(TimelapseTest, EachChangeOfThePictureIsOneFrame) {
  run("<Right> h<Esc><wait 500>z<Down> sya<Enter> a<Right><Right>", {"t.gif", 10, 3});
  const std::vector<Frame> frames = decode("t.gif", 3);
  const std::vector<Picture> expected = {
      pictureOf({}),
      pictureOf({{{2, 1}, 1}}),
      pictureOf({{{2, 1}, 1}, {{2, 2}, 2}}),
      pictureOf({{{2, 1}, 1}, {{2, 2}, 2}, {{3, 2}, 2}}),
      pictureOf({{{2, 1}, 1}, {{2, 2}, 2}, {{3, 2}, 2}, {{4, 2}, 2}}),
  };
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].picture == expected[i]) << "frame " << i;
    EXPECT_EQ(frames[i].delayCentiseconds, i + 1 < frames.size() ? 10 : 200) << "frame " << i;
  }
  EXPECT_EQ(std::vector<int>({frames[0].x, frames[0].y, frames[0].width, frames[0].height}),
            std::vector<int>({0, 0, 42, 30}));
  EXPECT_EQ(std::vector<int>({frames[2].x, frames[2].y, frames[2].width, frames[2].height}),
            std::vector<int>({1, 1, 1, 1}));
}

// Three frames a second: 33, 34 and 33 hundredths, so that the pace holds over a second.
TEST_F(TimelapseTest, OddRatesKeepTheirPace) {
  run("<Right> <Right> <Right> <Right> ", {"t.gif", 3, 1});
  std::vector<int> delays;
  for (const Frame& frame : decode("t.gif", 1)) {
    delays.push_back(frame.delayCentiseconds);
  }
  EXPECT_EQ(delays, (std::vector<int>{33, 34, 33, 33, 200}));
}

// A recorded session whose window closed right after a key painted: no later pass shows the
// change, yet it is the last frame. The space came during a wait of the blink; the next pass
// polls for it (one wait on), paints, and ends in its first blink (two on).
TEST_F(TimelapseTest, ChangeJustBeforeTheSessionEndedIsTheLastFrame) {
  {
    HeadlessHost typed(testing::scripted("<Right> "));
    RecordingHost recording(typed, "r.keys");
    Services services(recording, folder.drive());
    Program program(services);
    runProgram(program);
  }
  std::string script = folder.readFile("r.keys");
  const std::size_t lastAt = script.rfind("<at ");
  const std::size_t space = script.find(' ', lastAt + 4);
  const std::string milliseconds = script.substr(lastAt + 4, space - lastAt - 4);
  const int wait = std::stoi(script.substr(space + 1));
  script = script.substr(0, script.find("<stop")) + "<stop " + milliseconds + " " +
           std::to_string(wait + 2) + ">\n";

  run(script, {"t.gif", 10, 1});
  const std::vector<Frame> frames = decode("t.gif", 1);
  ASSERT_EQ(frames.size(), 2u) << script;
  EXPECT_TRUE(frames[1].picture == pictureOf({{{2, 1}, 1}}));
}

// The LZW minimum code size of each frame, in order: the byte after each image descriptor (and
// its local colour table, which these files never have).
std::vector<int> codeSizes(const std::string& gif) {
  const auto byte = [&gif](std::size_t at) { return static_cast<unsigned char>(gif.at(at)); };
  const auto skipBlocks = [&byte](std::size_t at) {
    while (byte(at) != 0) {
      at += byte(at) + 1;
    }
    return at + 1;
  };
  std::vector<int> sizes;
  std::size_t at = 13 + 3 * (std::size_t{2} << (byte(10) & 7));
  while (byte(at) != 0x3B) {
    if (byte(at) == 0x21) {
      at = skipBlocks(at + 2);
    } else {
      EXPECT_EQ(byte(at + 9) & 0x80, 0);
      sizes.push_back(byte(at + 10));
      at = skipBlocks(at + 11);
    }
  }
  return sizes;
}

// The smaller file is the point: a frame whose colours are all below 4 starts at 3-bit codes,
// below 8 at 4-bit ones, and only the others at 5; decoded, every frame is what was painted.
TEST_F(TimelapseTest, EachFrameIsCompressedWithTheFewestBitsItsColoursAllow) {
  const Picture blank = pictureOf({});
  const std::vector<std::pair<Picture, int>> frames = {
      {blank, 2},
      {pictureOf({{{1, 1}, 3}, {{4, 2}, 1}}), 2},
      {pictureOf({{{1, 1}, 3}, {{4, 2}, 7}}), 3},
      {pictureOf({{{1, 1}, 8}, {{4, 2}, 7}}), 4},
      {pictureOf({{{1, 1}, 8}, {{4, 2}, 15}}), 4},
  };
  {
    GifAnimation gif(*folder.drive(), "t.gif", geometry::columns, geometry::rows, 2);
    for (const auto& [picture, bits] : frames) {
      gif.addFrame(picture, {0, 0, 4, 2}, 10);
    }
    gif.close();
  }
  std::vector<int> expectedSizes;
  for (const auto& frame : frames) {
    expectedSizes.push_back(frame.second);
  }
  EXPECT_EQ(codeSizes(folder.readFile("t.gif")), expectedSizes);
  const std::vector<Frame> decoded = decode("t.gif", 2);
  ASSERT_EQ(decoded.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(decoded[i].picture == frames[i].first) << "frame " << i;
  }
}

}  // namespace
}  // namespace pixboard
