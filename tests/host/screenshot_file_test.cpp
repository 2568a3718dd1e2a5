// The screenshot key's files: names from the time, a suffix for more shots in a second, the
// screen's exact colours, and a failure that leaves nothing behind.
#include "host/common/screenshot_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "host/common/png_writer.hpp"
#include "tests/support/png_chunks.hpp"
#include "tests/support/png_reading.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

TEST(ScreenshotFileName, TheTimeToTheSecondAndASuffixFromTheSecondTake) {
  EXPECT_EQ(screenshotFileName(at(2026, 12, 21, 9, 5, 7), 1), "PIXBOARD-20261221-090507.png");
  EXPECT_EQ(screenshotFileName(at(2026, 1, 2, 23, 59, 59), 2), "PIXBOARD-20260102-235959-2.png");
  EXPECT_EQ(screenshotFileName(at(1999, 12, 31, 0, 0, 0), 10), "PIXBOARD-19991231-000000-10.png");
}

TEST(ScreenshotFile, ShotsInOneSecondTakeTheNextFreeNameAndShowTheScreen) {
  testing::TempDirectory folder;
  Framebuffer framebuffer;
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    framebuffer.pixels[i] = static_cast<std::uint8_t>((i / 7) % 16);
  }
  const std::tm time = at(2026, 12, 21, 13, 30, 0);
  folder.writeFile("PIXBOARD-20261221-133000-2.png", "someone else's");
  EXPECT_EQ(writeScreenshotFile(framebuffer, *folder.drive(), ".", time),
            "PIXBOARD-20261221-133000.png");
  EXPECT_EQ(writeScreenshotFile(framebuffer, *folder.drive(), ".", time),
            "PIXBOARD-20261221-133000-3.png");
  EXPECT_EQ(folder.readFile("PIXBOARD-20261221-133000-2.png"), "someone else's");

  const RgbImage image = readPng("PIXBOARD-20261221-133000-3.png");
  ASSERT_EQ(image.width, screenWidth);
  ASSERT_EQ(image.height, screenHeight);
  int wrong = 0;
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    wrong += image.pixels[i] != paletteRgb[framebuffer.pixels[i]];
  }
  EXPECT_EQ(wrong, 0);
  const std::string png = folder.readFile("PIXBOARD-20261221-133000.png");
  EXPECT_EQ(png.substr(24, 2), std::string("\x04\x03", 2)) << "4-bit indexed";
  // Viewers show it at the window's 4:3 shape; a picture's own PNG keeps square pixels.
  EXPECT_EQ(testing::pngChunk(png, "pHYs"), testing::screenShapedPixels);
  const std::vector<std::uint8_t> picture = indexedPng(2, 1, std::vector<std::uint8_t>{1, 2});
  EXPECT_EQ(testing::pngChunk(std::string(picture.begin(), picture.end()), "pHYs"), std::nullopt);
}

TEST(ScreenshotFile, AFolderThatCannotTakeItSaysWhyAndLeavesNothing) {
  testing::TempDirectory folder;
  folder.writeFile("file", "");
  try {
    writeScreenshotFile(Framebuffer{}, *folder.drive(), "file", at(2026, 12, 21, 13, 30, 0));
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "file is no folder");
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace pixboard
