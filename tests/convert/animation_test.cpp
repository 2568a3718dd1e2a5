// Animations decoded frame by frame with giflib and painted as a viewer paints them: after each
// frame the canvas shows that drawing, each frame holds only the rectangle it needs, and the
// animation loops.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert/command_line.hpp"
#include "convert/drawing_file.hpp"
#include "convert/palette_mapping.hpp"
#include "host/common/frame_scaler.hpp"
#include "tests/convert/convert_process.hpp"
#include "tests/convert/picture_checks.hpp"

namespace pixboard::testing {
namespace {

constexpr int transparentPixel = -1;

struct DecodedFrame {
  PixelRect rect;  // in GIF pixels
  int delayCentiseconds = 0;
  bool clearAfter = false;
  std::vector<int> canvas;  // after the frame: colour numbers, or transparentPixel
};

struct DecodedGif {
  int width = 0, height = 0;
  bool loops = false;
  std::vector<DecodedFrame> frames;
};

// Decodes the GIF and paints its frames in turn: the transparent index paints nothing, and a
// frame cleared after it leaves its rectangle transparent for the next one.
DecodedGif decodeGif(const std::string& path) {
  DecodedGif decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot decode " << path;
    DGifCloseFile(gif, &error);
    return decoded;
  }
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  std::vector<int> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, transparentPixel);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int block = 0; block < image.ExtensionBlockCount; ++block) {
      const ExtensionBlock& extension = image.ExtensionBlocks[block];
      if (extension.Function == APPLICATION_EXT_FUNC_CODE && extension.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(extension.Bytes), 11) == "NETSCAPE2.0") {
        decoded.loops = true;
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& desc = image.ImageDesc;
    DecodedFrame frame{{desc.Left, desc.Top, desc.Width, desc.Height},
                       control.DelayTime,
                       control.DisposalMode == DISPOSE_BACKGROUND,
                       {}};
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int colour = image.RasterBits[y * desc.Width + x];
        if (colour != control.TransparentColor) {
          canvas[static_cast<std::size_t>(desc.Top + y) * gif->SWidth + desc.Left + x] = colour;
        }
      }
    }
    frame.canvas = canvas;
    if (frame.clearAfter) {
      for (int y = 0; y < desc.Height; ++y) {
        std::fill_n(canvas.begin() + (desc.Top + y) * gif->SWidth + desc.Left, desc.Width,
                    transparentPixel);
      }
    }
    decoded.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

// What the canvas must show for the picture.
std::vector<int> canvasOf(const Picture& picture, int scale, bool transparent) {
  const Picture scaled = scaledPicture(picture, scale);
  std::vector<int> canvas(scaled.colours.begin(), scaled.colours.end());
  if (transparent) {
    std::replace(canvas.begin(), canvas.end(), 0, transparentPixel);
  }
  return canvas;
}

class AnimationTest : public ConvertCommandTest {
 protected:
  // Three drawings: the stripe; a patch of colour 9; two of the patch's neighbours turned to 0.
  void SetUp() override {
    ConvertCommandTest::SetUp();
    Picture picture = stripePicture();
    pictures.push_back(picture);
    for (int y = 5; y < 7; ++y) {
      for (int x = 10; x < 13; ++x) {
        picture.colours[y * 42 + x] = 9;
      }
    }
    pictures.push_back(picture);
    picture.colours[20 * 42 + 30] = 0;
    picture.colours[20 * 42 + 31] = 0;
    pictures.push_back(picture);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      writeDrawingFile("A" + std::to_string(i) + ".DRW", drawingOfPicture(pictures[i]));
    }
  }

  std::vector<Picture> pictures;
};

TEST_F(AnimationTest, EachFrameShowsItsDrawingAndHoldsOnlyWhatChanged) {
  const struct {
    bool transparent;
    std::vector<PixelRect> rects;  // in GIF pixels, at scale 2
    std::vector<bool> cleared;
  } cases[] = {
      {false, {{0, 0, 84, 60}, {20, 10, 6, 4}, {60, 40, 4, 2}}, {false, false, false}},
      // A pixel turning to colour 0 paints nothing: the frame before is cleared, its rectangle
      // grown to hold that pixel, and the next frame paints that rectangle again.
      {true, {{0, 0, 84, 60}, {20, 10, 44, 32}, {20, 10, 44, 32}}, {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transparent ? "transparent" : "opaque");
    const ConvertRun run =
        convert(std::string("--animate a.gif --delay 150 --scale 2 ") +
                (c.transparent ? "--transparent " : "") + "A0.DRW A1.DRW A2.DRW");
    ASSERT_EQ(run.status, ConvertStatus::done) << run.err;
    const DecodedGif gif = decodeGif("a.gif");
    EXPECT_EQ(gif.width, 84);
    EXPECT_EQ(gif.height, 60);
    EXPECT_TRUE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(gif.frames[i].rect, c.rects[i]);
      EXPECT_EQ(gif.frames[i].clearAfter, c.cleared[i]);
      EXPECT_EQ(gif.frames[i].delayCentiseconds, 15);
      EXPECT_EQ(gif.frames[i].canvas, canvasOf(pictures[i], 2, c.transparent));
    }
  }
}

TEST_F(AnimationTest, ARepeatedDrawingLengthensTheFrameBefore) {
  ASSERT_EQ(convert("--animate a.gif A0.DRW A0.DRW A1.DRW A1.DRW A1.DRW A0.DRW").status,
            ConvertStatus::done);
  const DecodedGif gif = decodeGif("a.gif");
  ASSERT_EQ(gif.frames.size(), 3u);
  const int delays[] = {20, 30, 10};
  const int shown[] = {0, 1, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(gif.frames[i].delayCentiseconds, delays[i]);
    EXPECT_EQ(gif.frames[i].canvas, canvasOf(pictures[shown[i]], 1, false));
  }
  // One drawing: a single frame of the whole picture.
  ASSERT_EQ(convert("--animate one.gif A2.DRW").status, ConvertStatus::done);
  const DecodedGif one = decodeGif("one.gif");
  ASSERT_EQ(one.frames.size(), 1u);
  EXPECT_EQ(one.frames[0].canvas, canvasOf(pictures[2], 1, false));
}

TEST_F(AnimationTest, AnAnimationWithADrawingThatCannotBeReadIsNotWritten) {
  folder.writeFile("old.gif", "the old animation");
  folder.writeFile("BAD.DRW", " 99  99 ");
  const ConvertRun run = convert("--animate old.gif A0.DRW BAD.DRW");
  EXPECT_EQ(run.status, ConvertStatus::fileFailed);
  EXPECT_EQ(run.err.rfind("pixboard-convert: BAD.DRW: ", 0), 0u) << run.err;
  EXPECT_EQ(folder.readFile("old.gif"), "the old animation");
  for (const char* usage :
       {"--animate a.gif", "--animate a.png A0.DRW", "--animate a.gif --columns 2 A0.DRW",
        "--animate a.gif --delay 0 A0.DRW", "--animate a.gif --delay 655360 A0.DRW",
        "--animate a.gif --sheet s.png A0.DRW"}) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(convert(usage).status, ConvertStatus::usageError);
  }
  EXPECT_EQ(names(),
            (std::vector<std::string>{"A0.DRW", "A1.DRW", "A2.DRW", "BAD.DRW", "old.gif"}));
}

}  // namespace
}  // namespace pixboard::testing
