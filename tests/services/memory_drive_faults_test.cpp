// The file services on a drive in memory with injected faults: each fault raises its number and
// leaves the old file as it was.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "host/drives/memory_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "services/file_channel.hpp"
#include "services/files.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/screen_text.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

// Refused saves are checked byte for byte against this text, so it must differ from the tens that
// save() writes.
constexpr const char* oldDrawing = " 43  31  1  2  3 ";

class MemoryDriveFaults : public ::testing::Test {
 protected:
  MemoryDriveFaults() {
    drive->addFile("/C/PIC.DRW", oldDrawing);
    host.attach(screen.framebuffer(), keys);
    screen.setGraphicsMode();
  }

  // Writes 401 values and closes; the error number, 0 when the save went through.
  int save() {
    // Open, writes and close share one closure, so an error from whichever step fails first
    // becomes the returned number.
    return errorOf([&] {
      channel.openFile("PIC.DRW", FileMode::output);
      for (int i = 0; i < 401; ++i) {
        channel.writeInteger(10);
      }
      channel.closeFile();
    });
  }

  struct NoKeys : KeySink {
    void keyTyped(KeyEvent) override {}
  } keys;
  // Members are built in the order declared: the channel needs the drive, and the files need the
  // screen and the channel.
  std::shared_ptr<MemoryDrive> drive = std::make_shared<MemoryDrive>("/C");
  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
  FileChannel channel{drive};
  Files files{screen, channel};
};

TEST_F(MemoryDriveFaults, WriteAndCommitFailuresKeepTheOldFile) {
  struct Case {
    const char* fault;
    std::function<void(MemoryDrive&)> inject;
    int number;
  };
  // Each value takes 4 bytes (" 10 "), so a save needs 401 * 4 = 1604 bytes. A limit of 100 is
  // passed early, while 1600 leaves no room for the last value alone.
  for (const Case& c : {
           Case{"full after 100 bytes", [](MemoryDrive& d) { d.fillAfter(100); }, 61},
           Case{"full at close", [](MemoryDrive& d) { d.fillAfter(1600); }, 61},
           Case{"write error", [](MemoryDrive& d) { d.failWrites(DriveFailure::ioError); }, 57},
           Case{"sync error", [](MemoryDrive& d) { d.failCommits(DriveFailure::ioError); }, 57},
       }) {
    // A drive of its own for each case keeps one injected fault from reaching the next.
    auto fresh = std::make_shared<MemoryDrive>("/C");
    fresh->addFile("/C/PIC.DRW", oldDrawing);
    c.inject(*fresh);
    FileChannel faulty{fresh};
    EXPECT_EQ(errorOf([&] {
                faulty.openFile("PIC.DRW", FileMode::output);
                for (int i = 0; i < 401; ++i) {
                  faulty.writeInteger(10);
                }
                faulty.closeFile();
              }),
              c.number)
        << c.fault;
    faulty.abandonFile();
    // The whole map is compared, not just the one file, so a partly written file left under
    // another name would fail too.
    EXPECT_EQ(fresh->files(), (std::map<std::string, std::string>{{"/C/PIC.DRW", oldDrawing}}))
        << c.fault;
  }
  // The same save on the fixture's drive, which has no fault, goes through, so the errors above
  // come from the injected faults.
  EXPECT_EQ(save(), 0);
  EXPECT_EQ(drive->fileBytes("/C/PIC.DRW")->size(), 401u * 4);
}

TEST_F(MemoryDriveFaults, ReadOnlyFilesAndUnlistableFoldersAreRefused) {
  drive->setReadOnly("/C/PIC.DRW", true);
  EXPECT_EQ(save(), 75);
  EXPECT_EQ(errorOf([&] { files.deleteFile("*.DRW"); }), 75);
  EXPECT_EQ(drive->fileBytes("/C/PIC.DRW"), oldDrawing);
  // A folder that exists but cannot be listed gives 75, a folder that does not exist gives 76.
  drive->makeUnlistable("/C/SHUT");
  EXPECT_EQ(errorOf([&] { files.listFiles("SHUT\\*.*"); }), 75);
  EXPECT_EQ(errorOf([&] { files.listFiles("NONE\\*.*"); }), 76);
}

TEST_F(MemoryDriveFaults, TheListingShowsTheDrivesFreeSpaceAndFolder) {
  drive->setFreeBytes(123456);
  // The fixture's PIC.DRW lies in /C, outside this folder, so the pattern *.DRW must find CAT.DRW
  // alone.
  drive->setCurrentDirectory("/C/SUB");
  drive->addFile("/C/SUB/CAT.DRW", " 1 ");
  files.listFiles("*.DRW");
  std::string rows;
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 20; ++column) {
      const char shown = testing::characterAt(screen.framebuffer(), row, column);
      // A cell with no recognised character becomes '#', which keeps the columns aligned and makes
      // the stray cell visible in a failed comparison.
      rows += shown == '\0' ? '#' : shown;
    }
    rows += '|';
  }
  EXPECT_EQ(rows,
            "C:\\SUB              |CAT     .DRW        | 123456 Bytes free  |"
            "                    |");
}

}  // namespace
}  // namespace pixboard
