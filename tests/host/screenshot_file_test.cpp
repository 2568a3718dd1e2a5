// The screenshot key's files: names from the time, a suffix for more shots in a second, the
// screen's exact colours, and a failure that leaves nothing behind.
#include "host/common/screenshot_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/common/png_writer.hpp"
#include "host/drives/forwarding_drive.hpp"
#include "host/drives/memory_drive.hpp"
#include "tests/support/png_chunks.hpp"
#include "tests/support/png_reading.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

// Checks the names given to screenshots and the files that writing one leaves on a drive, with
// fixed times from at so that the names are known in advance. Most tests write to a temporary
// directory, and RacingDrive wraps a real or in-memory drive to make a name taken at the last
// moment. Some checks read bare relative paths, so they need the temporary directory to be the
// current one while the test runs.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so December 2026 is stored as year 126 and
  // month 11. The other fields are stored as given.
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
  // The suffix is the plain number of the take, without padding, while the time keeps its zeros:
  // midnight is 000000.
  EXPECT_EQ(screenshotFileName(at(1999, 12, 31, 0, 0, 0), 10), "PIXBOARD-19991231-000000-10.png");
}

TEST(ScreenshotFile, ShotsInOneSecondTakeTheNextFreeNameAndShowTheScreen) {
  testing::TempDirectory folder;
  Framebuffer framebuffer;
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    // Runs of seven pixels go through all 16 colours. Because seven is odd, some runs change
    // inside a byte of two 4-bit pixels: pixels 6 and 7 are colours 0 and 1, so swapped halves
    // would show.
    framebuffer.pixels[i] = static_cast<std::uint8_t>((i / 7) % 16);
  }
  const std::tm time = at(2026, 12, 21, 13, 30, 0);
  // The second name is taken beforehand, so the first shot gets the plain name and the second must
  // skip from there to -3.
  folder.writeFile("PIXBOARD-20261221-133000-2.png", "someone else's");
  EXPECT_EQ(writeScreenshotFile(framebuffer, *folder.drive(), ".", time),
            "PIXBOARD-20261221-133000.png");
  EXPECT_EQ(writeScreenshotFile(framebuffer, *folder.drive(), ".", time),
            "PIXBOARD-20261221-133000-3.png");
  EXPECT_EQ(folder.readFile("PIXBOARD-20261221-133000-2.png"), "someone else's");

  const RgbImage image = readPng("PIXBOARD-20261221-133000-3.png");
  // The size is asserted first because the loop below indexes the image by the framebuffer's
  // positions.
  ASSERT_EQ(image.width, screenWidth);
  ASSERT_EQ(image.height, screenHeight);
  int wrong = 0;
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    // Mismatches are counted, so a bad image gives one failure instead of one for each pixel.
    wrong += image.pixels[i] != paletteRgb[framebuffer.pixels[i]];
  }
  EXPECT_EQ(wrong, 0);
  const std::string png = folder.readFile("PIXBOARD-20261221-133000.png");
  // The signature (8 bytes), the chunk's length and type (8) and the width and height (8) come
  // first, so byte 24 is the bit depth and byte 25 the colour type, where 3 means a palette.
  EXPECT_EQ(png.substr(24, 2), std::string("\x04\x03", 2)) << "4-bit indexed";
  // Viewers show it at the window's 4:3 shape; a picture's own PNG keeps square pixels.
  EXPECT_EQ(testing::pngChunk(png, "pHYs"), testing::screenShapedPixels);
  const std::vector<std::uint8_t> picture = indexedPng(2, 1, std::vector<std::uint8_t>{1, 2});
  EXPECT_EQ(testing::pngChunk(std::string(picture.begin(), picture.end()), "pHYs"), std::nullopt);
}

// A drive on which another program makes a file of the name a commit of a new file is about to
// take, just before it does: the moment between a look at the folder and the commit.
class RacingDrive : public ForwardingDrive {
 public:
  RacingDrive(DrivePointer below, std::function<void(const std::string& name)> makeFile)
      : ForwardingDrive(std::move(below)), makeFile_(std::move(makeFile)) {}

  DriveFailure openForNew(const std::string& folder, std::unique_ptr<DriveFile>& file) override {
    std::unique_ptr<DriveFile> opened;
    const DriveFailure failure = below_->openForNew(folder, opened);
    // Only a file that was really opened is wrapped; otherwise the caller's pointer stays as it
    // was and just the failure is passed on.
    if (opened) {
      file = std::make_unique<RacedFile>(std::move(opened), makeFile_);
    }
    return failure;
  }

 private:
  class RacedFile : public DriveFile {
   public:
    RacedFile(std::unique_ptr<DriveFile> below, std::function<void(const std::string&)> makeFile)
        : below_(std::move(below)), makeFile_(std::move(makeFile)) {}
    DriveFailure read(std::span<char> bytes, std::size_t& count) override {
      return below_->read(bytes, count);
    }
    DriveFailure write(std::string_view bytes, std::size_t& written) override {
      return below_->write(bytes, written);
    }
    DriveFailure length(std::uint64_t& bytes) override { return below_->length(bytes); }
    DriveFailure commit() override { return below_->commit(); }
    DriveFailure commitNew(const std::string& name, bool& taken) override {
      // Only the first commitNew is raced. The rival file gets exactly the name asked for, so the
      // call below finds it taken; the retry under the next name goes straight through. Racing
      // each attempt would take every name in turn and the shot could never land.
      if (!raced_) {
        makeFile_(name);
        raced_ = true;
      }
      return below_->commitNew(name, taken);
    }

   private:
    std::unique_ptr<DriveFile> below_;
    std::function<void(const std::string&)> makeFile_;
    // Kept per open file, so the expected -2 name also requires the writer to retry on the same
    // file: a newly opened one would be raced again.
    bool raced_ = false;
  };

  std::function<void(const std::string&)> makeFile_;
};

// The name another program takes in that moment keeps its file; the shot takes the next name.
TEST(ScreenshotFile, ANameTakenJustBeforeTheCommitIsNeverReplaced) {
  testing::TempDirectory folder;
  const std::tm time = at(2026, 12, 21, 13, 30, 0);
  const std::string first = "PIXBOARD-20261221-133000.png";
  const std::string second = "PIXBOARD-20261221-133000-2.png";

  RacingDrive onFolder(folder.drive(),
                       [&](const std::string& name) { folder.writeFile(name, "someone else's"); });
  EXPECT_EQ(writeScreenshotFile(Framebuffer{}, onFolder, ".", time), second);
  EXPECT_EQ(folder.readFile(first), "someone else's");
  EXPECT_EQ(folder.readFile(second).substr(1, 3), "PNG");
  // Exactly two entries means no temporary file stays behind. The suffixed name is listed first
  // because '-' sorts before '.'.
  EXPECT_EQ(testing::namesIn(folder.path()), (std::vector<std::string>{second, first}));

  // The same race on a drive in memory shows that the rule does not depend on the real file
  // system. The pointer is shared so that the rival's writes and the checks see the drive the shot
  // goes to.
  const auto memory = std::make_shared<MemoryDrive>("/");
  memory->setCurrentDirectory("/SHOTS");
  RacingDrive inMemory(memory, [&](const std::string& name) {
    memory->addFile("/SHOTS/" + name, "someone else's");
  });
  EXPECT_EQ(writeScreenshotFile(Framebuffer{}, inMemory, "/SHOTS", time), second);
  EXPECT_EQ(memory->fileBytes("/SHOTS/" + first), "someone else's");
  EXPECT_EQ(memory->fileBytes("/SHOTS/" + second)->substr(1, 3), "PNG");
  EXPECT_EQ(memory->files().size(), 2u);
}

TEST(ScreenshotFile, AFolderThatCannotTakeItSaysWhyAndLeavesNothing) {
  testing::TempDirectory folder;
  // An ordinary file stands where the folder should be, which makes the write fail.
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
  // The one entry is the file made above, so the failed shot has added nothing.
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace pixboard
