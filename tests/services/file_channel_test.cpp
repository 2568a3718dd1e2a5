// Channel 1: the integer text written and read, the modes and their errors, the probe, and a
// failed save that must leave the old file whole.
#include "services/file_channel.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/support/errors.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

using testing::TempDirectory;

// Every name in the folder, hidden ones included: a temporary file left behind shows here.
std::vector<std::string> namesIn(const TempDirectory& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteInteger, WritesSignDigitsAndOneSpace) {
  TempDirectory folder;
  struct Case {
    std::vector<std::int16_t> values;
    std::string bytes;
  };
  for (const Case& c :
       {Case{{0}, " 0 "}, Case{{-1}, "-1 "}, Case{{32767}, " 32767 "}, Case{{-32768}, "-32768 "},
        Case{{43, 31}, " 43  31 "}, Case{{-8192, 5}, "-8192  5 "}, Case{{}, ""}}) {
    FileChannel channel;
    channel.openFile("OUT.DRW", FileMode::output);
    for (std::int16_t value : c.values) {
      channel.writeInteger(value);
    }
    channel.closeFile();
    EXPECT_EQ(folder.readFile("OUT.DRW"), c.bytes);
  }
}

struct ReadCase {
  std::string bytes;
  std::vector<int> values;  // read in order
  int endError;             // raised by the read after them
};

class ReadInteger : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadInteger, ReadsItemsThenRaises) {
  TempDirectory folder;
  const ReadCase& c = GetParam();
  folder.writeFile("IN.DRW", c.bytes);
  FileChannel channel;
  channel.openFile("IN.DRW", FileMode::input);
  for (int expected : c.values) {
    EXPECT_EQ(channel.readInteger(), expected);
  }
  EXPECT_EQ(errorOf([&] { channel.readInteger(); }), c.endError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadInteger,
    ::testing::Values(ReadCase{"12,5", {12, 5}, 62}, ReadCase{"12\r\n5", {12, 5}, 62},
                      ReadCase{"7\r8", {7, 8}, 62}, ReadCase{",7", {0, 7}, 62},
                      ReadCase{"1,,2", {1, 0, 2}, 62}, ReadCase{" -3", {-3}, 62},
                      ReadCase{"+4  ", {4}, 62}, ReadCase{"40000", {}, 6}, ReadCase{"", {}, 62},
                      ReadCase{"   ", {}, 62}, ReadCase{" 43  31 ", {43, 31}, 62},
                      ReadCase{"7  , 8", {7, 8}, 62},
                      ReadCase{"1 2\x1a"
                               "3 4",
                               {1, 2},
                               62},
                      ReadCase{"\x1a"
                               "5",
                               {},
                               62},
                      // A line feed is part of the item: before the digits it is skipped,
                      // after them it ends the number and the rest of the item is dropped.
                      ReadCase{"\n12\n34 7", {12, 7}, 62}, ReadCase{"1\n2", {1}, 62},
                      ReadCase{"3\t4 5", {3, 5}, 62}, ReadCase{"abc 9 1e3", {0, 9, 1}, 62},
                      ReadCase{"1.5 2.5 -0.5 .51 -1.6 0.49", {2, 2, 0, 1, -2, 0}, 62},
                      ReadCase{"32767 -32768 32768", {32767, -32768}, 6},
                      ReadCase{"-32768.5 32767.5", {-32768}, 6},
                      ReadCase{"99999999999999999999 1", {}, 6}));

TEST(ReadInteger, ReadsBackEveryValueWrittenAcrossBufferBoundaries) {
  TempDirectory folder;
  std::vector<std::int16_t> values;
  for (int value = -32768; value <= 32767; value += 97) {
    values.push_back(static_cast<std::int16_t>(value));
  }
  values.push_back(32767);
  FileChannel channel;
  channel.openFile("ALL.DRW", FileMode::output);
  for (std::int16_t value : values) {
    channel.writeInteger(value);
  }
  channel.closeFile();
  ASSERT_GT(folder.readFile("ALL.DRW").size(), 3 * fileBufferBytes);
  EXPECT_EQ(folder.readFile("ALL.DRW").find_first_of("\r\n\x1a"), std::string::npos);

  channel.openFile("ALL.DRW", FileMode::input);
  for (std::int16_t value : values) {
    ASSERT_EQ(channel.readInteger(), value);
  }
  EXPECT_EQ(errorOf([&] { channel.readInteger(); }), 62);
}

TEST(FileChannel, OperationsRaiseByMode) {
  TempDirectory folder;
  folder.writeFile("A.DRW", " 1 ");
  FileChannel channel;
  EXPECT_EQ(errorOf([&] { channel.writeInteger(1); }), 52);
  EXPECT_EQ(errorOf([&] { channel.readInteger(); }), 52);
  EXPECT_EQ(errorOf([&] { channel.fileLength(); }), 52);
  EXPECT_NO_THROW(channel.closeFile());

  channel.openFile("A.DRW", FileMode::input);
  EXPECT_EQ(errorOf([&] { channel.writeInteger(1); }), 54);
  EXPECT_EQ(errorOf([&] { channel.openFile("B.DRW", FileMode::output); }), 55);
  EXPECT_EQ(channel.readInteger(), 1);  // the first file is still the open one
  channel.closeFile();

  channel.openFile("B.DRW", FileMode::output);
  EXPECT_EQ(errorOf([&] { channel.readInteger(); }), 62);
  channel.closeFile();

  channel.openFile("A.DRW", FileMode::readWrite);
  EXPECT_EQ(errorOf([&] { channel.readInteger(); }), 54);
  EXPECT_EQ(errorOf([&] { channel.writeInteger(1); }), 54);
  channel.closeFile();
  EXPECT_FALSE(channel.isOpen());
}

TEST(OpenFile, RefusesBadNamesAndMissingFilesAndLeavesTheChannelClosed) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.path() / "SUB.DRW");
  struct Case {
    const char* name;
    FileMode mode;
    int error;
  };
  for (const Case& c :
       {Case{"NONE.DRW", FileMode::input, 53}, Case{"NODIR\\X.DRW", FileMode::input, 76},
        Case{"NODIR\\X.DRW", FileMode::output, 76}, Case{"NODIR\\X.DRW", FileMode::readWrite, 76},
        Case{"A.B.DRW", FileMode::input, 64}, Case{"A,B.DRW", FileMode::output, 64},
        Case{"*.DRW", FileMode::readWrite, 64}, Case{"", FileMode::input, 52},
        Case{"D:X.DRW", FileMode::input, 68}, Case{"SUB.DRW", FileMode::input, 75},
        Case{"SUB.DRW", FileMode::output, 75}, Case{"SUB.DRW", FileMode::readWrite, 75},
        Case{"SUB.DRW\\", FileMode::input, 75}}) {
    FileChannel channel;
    EXPECT_EQ(errorOf([&] { channel.openFile(c.name, c.mode); }), c.error) << c.name;
    EXPECT_FALSE(channel.isOpen()) << c.name;
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"SUB.DRW"});
}

TEST(OpenFile, OutputOfAReadOnlyFileIsRefusedAndTheFileKept) {
  TempDirectory folder;
  folder.writeFile("RO.DRW", " 1 ");
  std::filesystem::permissions(folder.path() / "RO.DRW", std::filesystem::perms::owner_read);
  FileChannel channel;
  EXPECT_EQ(errorOf([&] { channel.openFile("RO.DRW", FileMode::output); }), 75);
  EXPECT_EQ(folder.readFile("RO.DRW"), " 1 ");
}

TEST(OpenFile, SmallLettersNameTheFileInCapitals) {
  TempDirectory folder;
  FileChannel channel;
  channel.openFile("cat.drw", FileMode::output);
  channel.writeInteger(7);
  channel.closeFile();
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"CAT.DRW"});
  channel.openFile("Cat.Drw", FileMode::input);
  EXPECT_EQ(channel.readInteger(), 7);
}

TEST(OpenFile, OutputClosedAtOnceLeavesAnEmptyFileWithItsPermissions) {
  TempDirectory folder;
  folder.writeFile("OLD.DRW", std::string(2000, '1'));
  std::filesystem::permissions(folder.path() / "OLD.DRW", std::filesystem::perms{0640});
  FileChannel channel;
  channel.openFile("OLD.DRW", FileMode::output);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("OLD.DRW"), "");
  EXPECT_EQ(std::filesystem::status(folder.path() / "OLD.DRW").permissions(),
            std::filesystem::perms{0640});
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"OLD.DRW"});
}

TEST(OpenFile, ReadWriteCreatesAMissingFileAndKeepsAnExistingOne) {
  TempDirectory folder;
  FileChannel channel;
  channel.openFile("new.drw", FileMode::readWrite);
  EXPECT_EQ(channel.fileLength(), 0u);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("NEW.DRW"), "");

  folder.writeFile("OLD.DRW", " 43  31 ");
  channel.openFile("OLD.DRW", FileMode::readWrite);
  EXPECT_EQ(channel.fileLength(), 8u);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("OLD.DRW"), " 43  31 ");
}

TEST(FileLength, CountsTextStillInTheBuffer) {
  TempDirectory folder;
  FileChannel channel;
  channel.openFile("OUT.DRW", FileMode::output);
  channel.writeInteger(43);
  channel.writeInteger(-1);
  EXPECT_EQ(channel.fileLength(), 7u);
  channel.writeInteger(5);
  EXPECT_EQ(channel.fileLength(), 10u);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("OUT.DRW"), " 43 -1  5 ");
}

// Limits the size of any file this process writes, as a full disk would; writes past it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

constexpr const char* oldDrawing = " 43  31  1  2  3 ";

TEST(FailedSave, OldFileStaysWhileTheNewTextIsWritten) {
  TempDirectory folder;
  folder.writeFile("PIC.DRW", oldDrawing);
  FileChannel channel;
  channel.openFile("PIC.DRW", FileMode::output);
  for (int i = 0; i < 401; ++i) {
    channel.writeInteger(static_cast<std::int16_t>(i));
  }
  EXPECT_EQ(folder.readFile("PIC.DRW"), oldDrawing);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("PIC.DRW").substr(0, 8), " 0  1  2");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"PIC.DRW"});
}

TEST(FailedSave, DiskFullWhenTheBufferFillsThenAbandonKeepsTheOldFile) {
  TempDirectory folder;
  folder.writeFile("PIC.DRW", oldDrawing);
  FileChannel channel;
  channel.openFile("PIC.DRW", FileMode::output);
  int error = 0;
  std::size_t written = 0;
  {
    FileSizeLimit limit(100);
    // Each value is 4 bytes: the 128th fills the 512-byte buffer and meets the full disk.
    for (; written < 401 && error == 0; ++written) {
      error = errorOf([&] { channel.writeInteger(10); });
    }
  }
  EXPECT_EQ(error, 61);
  EXPECT_EQ(written, 128u);
  EXPECT_TRUE(channel.isOpen());
  channel.abandonFile();
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(folder.readFile("PIC.DRW"), oldDrawing);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"PIC.DRW"});
}

TEST(FailedSave, DiskFullAtCloseKeepsTheOldFileAndLeavesNothingBehind) {
  TempDirectory folder;
  folder.writeFile("PIC.DRW", oldDrawing);
  FileChannel channel;
  channel.openFile("PIC.DRW", FileMode::output);
  for (int i = 0; i < 100; ++i) {
    channel.writeInteger(10);  // 400 bytes, all still in the buffer
  }
  int error = 0;
  {
    FileSizeLimit limit(100);
    error = errorOf([&] { channel.closeFile(); });
  }
  EXPECT_EQ(error, 61);
  EXPECT_FALSE(channel.isOpen());
  EXPECT_EQ(folder.readFile("PIC.DRW"), oldDrawing);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"PIC.DRW"});
}

TEST(FailedSave, FailedSaveOfANewNameLeavesNoFileBehindTheProbe) {
  TempDirectory folder;
  folder.writeFile("EMPTY.DRW", "");
  FileChannel channel;
  for (const char* name : {"NEW.DRW", "EMPTY.DRW"}) {
    channel.openFile(name, FileMode::readWrite);  // the probe creates NEW.DRW, empty
    ASSERT_EQ(channel.fileLength(), 0u);
    channel.closeFile();
    channel.openFile(name, FileMode::output);
    channel.writeInteger(1);
    channel.abandonFile();
  }
  // The file the probe made is gone; the empty file that was there before stays.
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"EMPTY.DRW"});
}

TEST(FailedSave, AbandonedNewFileLeavesNoFile) {
  TempDirectory folder;
  FileChannel channel;
  channel.openFile("NEW.DRW", FileMode::output);
  channel.writeInteger(1);
  channel.abandonFile();
  EXPECT_TRUE(namesIn(folder).empty());
  EXPECT_NO_THROW(channel.abandonFile());
}

}  // namespace
}  // namespace pixboard
