// Thumbnails as a file manager asks for them: the largest whole scale within the size, and
// nothing at all for a file that is no drawing.
#include <gtest/gtest.h>

#include "convert/command_line.hpp"
#include "tests/convert/convert_process.hpp"
#include "tests/convert/picture_checks.hpp"

namespace pixboard::testing {
namespace {

TEST_F(ConvertCommandTest, AThumbnailIsThePictureAtTheLargestWholeScaleWithinItsSize) {
  // The drawing under a name without an extension: a file manager passes whatever it has.
  folder.writeFile("drawing", drawing);
  const struct {
    const char* size;
    int scale;
  } cases[] = {{"1", 1},   {"41", 1},  {"84", 2},    {"125", 2},
               {"128", 3}, {"256", 6}, {"1024", 24}, {"999999", 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const ConvertRun run = convert(std::string("--thumbnail ") + c.size + " drawing thumb.png");
    ASSERT_EQ(run.status, ConvertStatus::done) << run.err;
    EXPECT_EQ(run.err, "");
    const RgbaImage image = readRgbaPng("thumb.png");
    EXPECT_EQ(image.width, 42 * c.scale);
    EXPECT_EQ(image.height, 30 * c.scale);
    EXPECT_TRUE(showsPicture(image, 0, 0, stripePicture(), c.scale));
  }
}

TEST_F(ConvertCommandTest, ADamagedDrawingGivesNoThumbnailAndStatusOne) {
  const char* damaged[] = {"", " 43  31 1 2 3", "not a drawing at all", " 99  99 ",
                           "\x89PNG\r\n\x1a\n"};
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    folder.writeFile("BAD.DRW", bytes);
    const ConvertRun run = convert("--thumbnail 128 BAD.DRW thumb.png");
    EXPECT_EQ(run.status, ConvertStatus::fileFailed);
    EXPECT_EQ(run.err.rfind("pixboard-convert: BAD.DRW: ", 0), 0u) << run.err;
    EXPECT_EQ(names(), std::vector<std::string>{"BAD.DRW"});
  }
  EXPECT_EQ(convert("--thumbnail 128 MISSING.DRW thumb.png").status, ConvertStatus::fileFailed);
  for (const char* usage :
       {"--thumbnail 0 BAD.DRW t.png", "--thumbnail 128 BAD.DRW", "--thumbnail x BAD.DRW t.png",
        "--thumbnail 128 --to png BAD.DRW", "--thumbnail 128 --scale 2 BAD.DRW t.png"}) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(convert(usage).status, ConvertStatus::usageError);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"BAD.DRW"});
}

}  // namespace
}  // namespace pixboard::testing
