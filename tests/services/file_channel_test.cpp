// Channel 1: the integer text written and read, the modes and their errors, the probe, and a
// failed save that must leave the old file whole.
#include "services/file_channel.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "host/headless/headless_host.hpp"
#include "services/files.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

using testing::TempDirectory;

using testing::namesIn;

std::vector<std::string> namesIn(const TempDirectory& folder) {
  return namesIn(folder.path());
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
    FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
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

// An item is never kept, so its length costs no memory; each of these crosses input blocks.
constexpr std::size_t longItemBytes = 3 * inputBlockBytes;
const std::string longZeros(longItemBytes, '0');

INSTANTIATE_TEST_SUITE_P(
    LongItems, ReadInteger,
    ::testing::Values(
        ReadCase{std::string(longItemBytes, '\0') + " 7", {0, 7}, 62},
        ReadCase{std::string(longItemBytes, '\n') + "12 3", {12, 3}, 62},
        ReadCase{"4" + std::string(longItemBytes, 'x') + ",5", {4, 5}, 62},
        ReadCase{"1.5" + longZeros + "1 2.5" + longZeros + " 3.5" + longZeros, {2, 2, 4}, 62},
        ReadCase{std::string(longItemBytes, '9'), {}, 6}));

TEST(ReadInteger, ReadsBackEveryValueWrittenAcrossBufferBoundaries) {
  TempDirectory folder;
  std::vector<std::int16_t> values;
  for (int value = -32768; value <= 32767; value += 3) {
    values.push_back(static_cast<std::int16_t>(value));
  }
  values.push_back(32767);
  FileChannel channel{folder.drive()};
  channel.openFile("ALL.DRW", FileMode::output);
  for (std::int16_t value : values) {
    channel.writeInteger(value);
  }
  channel.closeFile();
  ASSERT_GT(folder.readFile("ALL.DRW").size(), 2 * inputBlockBytes);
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
  FileChannel channel{folder.drive()};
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

// Only regular files are opened: a FIFO would hold the open for ever and a device never ends,
// so neither is read, replaced or deleted, and for reading they count as missing.
TEST(OpenFile, RefusesBadNamesMissingFilesAndWhatIsNoFileAndLeavesTheChannelClosed) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.path() / "SUB.DRW");
  ASSERT_EQ(::mkfifo((folder.path() / "FIFO.DRW").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", folder.path() / "ZERO.DRW");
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
        Case{"D:X.DRW", FileMode::input, 68}, Case{"SUB.DRW", FileMode::input, 53},
        Case{"SUB.DRW", FileMode::output, 75}, Case{"SUB.DRW", FileMode::readWrite, 75},
        Case{"SUB.DRW\\", FileMode::input, 75}, Case{"FIFO.DRW", FileMode::input, 53},
        Case{"FIFO.DRW", FileMode::readWrite, 75}, Case{"FIFO.DRW", FileMode::output, 75},
        Case{"ZERO.DRW", FileMode::input, 53}, Case{"ZERO.DRW", FileMode::readWrite, 75},
        Case{"ZERO.DRW", FileMode::output, 75}}) {
    // A link to a device reaches it only on the whole machine's drive: a drive mapped to the
    // folder looks for /dev/zero inside it.
    const bool device = std::string_view(c.name) == "ZERO.DRW";
    FileChannel channel{device ? std::make_shared<HostFolderDrive>() : folder.drive()};
    EXPECT_EQ(errorOf([&] { channel.openFile(c.name, c.mode); }), c.error) << c.name;
    EXPECT_FALSE(channel.isOpen()) << c.name;
  }
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"FIFO.DRW", "SUB.DRW", "ZERO.DRW"}));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.path() / "FIFO.DRW"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "ZERO.DRW"));
}

TEST(OpenFile, OutputOfAReadOnlyFileIsRefusedAndTheFileKept) {
  TempDirectory folder;
  folder.writeFile("RO.DRW", " 1 ");
  std::filesystem::permissions(folder.path() / "RO.DRW", std::filesystem::perms::owner_read);
  FileChannel channel{folder.drive()};
  EXPECT_EQ(errorOf([&] { channel.openFile("RO.DRW", FileMode::output); }), 75);
  EXPECT_EQ(folder.readFile("RO.DRW"), " 1 ");
}

TEST(OpenFile, SmallLettersNameTheFileInCapitals) {
  TempDirectory folder;
  FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
  channel.openFile("OLD.DRW", FileMode::output);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("OLD.DRW"), "");
  EXPECT_EQ(std::filesystem::status(folder.path() / "OLD.DRW").permissions(),
            std::filesystem::perms{0640});
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"OLD.DRW"});
}

// The probe of a missing name answers for an empty file and makes none, so that a save killed
// before its text is complete leaves no empty drawing.
TEST(OpenFile, ReadWriteOfAMissingFileAnswersEmptyAndMakesNothing) {
  TempDirectory folder;
  FileChannel channel{folder.drive()};
  channel.openFile("new.drw", FileMode::readWrite);
  EXPECT_EQ(channel.fileLength(), 0u);
  channel.closeFile();
  EXPECT_TRUE(namesIn(folder).empty());

  folder.writeFile("OLD.DRW", " 43  31 ");
  channel.openFile("OLD.DRW", FileMode::readWrite);
  EXPECT_EQ(channel.fileLength(), 8u);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("OLD.DRW"), " 43  31 ");
}

TEST(FileLength, CountsTextStillInTheBuffer) {
  TempDirectory folder;
  FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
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
  FileChannel channel{folder.drive()};
  for (const char* name : {"NEW.DRW", "EMPTY.DRW"}) {
    channel.openFile(name, FileMode::readWrite);
    ASSERT_EQ(channel.fileLength(), 0u);
    channel.closeFile();
    channel.openFile(name, FileMode::output);
    channel.writeInteger(1);
    channel.abandonFile();
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"EMPTY.DRW"});
}

TEST(FailedSave, AbandonedNewFileLeavesNoFile) {
  TempDirectory folder;
  FileChannel channel{folder.drive()};
  channel.openFile("NEW.DRW", FileMode::output);
  channel.writeInteger(1);
  channel.abandonFile();
  EXPECT_TRUE(namesIn(folder).empty());
  EXPECT_NO_THROW(channel.abandonFile());
}

struct UserIds {
  uid_t uid = 65534;
  gid_t gid = 65534;
};

UserIds nobody() {
  const passwd* entry = ::getpwnam("nobody");
  return entry == nullptr ? UserIds{} : UserIds{entry->pw_uid, entry->pw_gid};
}

// Whether a file may be replaced depends on who runs the program: an ordinary user may not
// replace or delete root's 0644 file, even in a folder that user may write.
TEST(ReadOnly, AFileTheRunningUserMayNotWriteIsReadOnly) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to make a file that an ordinary user may not write";
  }
  TempDirectory folder;
  folder.writeFile("ROOT.DRW", oldDrawing);
  std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder.path() / "ROOT.DRW", std::filesystem::perms{0644});
  const DrivePointer drive = folder.drive();
  const int result = testing::runInChild([&] {
    const UserIds user = nobody();
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) {
      return testing::childCannotRun;
    }
    HeadlessHost host{HeadlessOptions{}};
    Screen screen{host};
    FileChannel channel{drive};
    Files files{screen, channel};
    const int save = errorOf([&] { channel.openFile("ROOT.DRW", FileMode::output); });
    const int deletion = errorOf([&] { files.deleteFile("ROOT.DRW"); });
    // The probe still reads the length, so that the save dialog asks before it is refused.
    channel.openFile("ROOT.DRW", FileMode::readWrite);
    const bool lengthRead = channel.fileLength() == std::string_view(oldDrawing).size();
    return (save == 75 ? 0 : 1) | (deletion == 75 ? 0 : 2) | (lengthRead ? 0 : 4);
  });
  if (result == testing::childCannotRun) {
    GTEST_SKIP() << "cannot switch to the user nobody";
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(folder.readFile("ROOT.DRW"), oldDrawing);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"ROOT.DRW"});
}

TEST(ReplacedFile, KeepsItsOwnerGroupAndPermissions) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to save over another user's file";
  }
  TempDirectory folder;
  folder.writeFile("THEIRS.DRW", oldDrawing);
  const UserIds user = nobody();
  const std::string path = (folder.path() / "THEIRS.DRW").string();
  ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  FileChannel channel{folder.drive()};
  channel.openFile("THEIRS.DRW", FileMode::output);
  channel.writeInteger(9);
  channel.closeFile();
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, user.uid);
  EXPECT_EQ(status.st_gid, user.gid);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.readFile("THEIRS.DRW"), " 9 ");
}

// A save through a link replaces the file at the end of the links, and the links stay.
TEST(SaveThroughLink, WritesTheFileAtTheLinksEndAndKeepsTheLinks) {
  TempDirectory folder;
  std::filesystem::create_directory(folder.path() / "REAL");
  folder.writeFile("REAL/PIC.DRW", oldDrawing);
  std::filesystem::create_symlink("REAL/PIC.DRW", folder.path() / "LINK.DRW");
  // An absolute link starts at the drive's folder.
  std::filesystem::create_symlink("/LINK.DRW", folder.path() / "CHAIN.DRW");
  FileChannel channel{folder.drive()};
  for (const auto& [name, value] : {std::pair{"LINK.DRW", 1}, std::pair{"CHAIN.DRW", 2}}) {
    channel.openFile(name, FileMode::output);
    channel.writeInteger(static_cast<std::int16_t>(value));
    channel.closeFile();
    EXPECT_EQ(folder.readFile("REAL/PIC.DRW"), " " + std::to_string(value) + " ") << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "LINK.DRW"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "CHAIN.DRW"));
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"CHAIN.DRW", "LINK.DRW", "REAL"}));
  EXPECT_EQ(namesIn(folder.path() / "REAL"), std::vector<std::string>{"PIC.DRW"});
}

// Where a link points at nothing, the probe and a failed save make nothing; only a save that
// completes makes the file there.
TEST(DanglingLink, OnlyACompleteSaveMakesTheFileWhereItPoints) {
  TempDirectory folder;
  std::filesystem::create_symlink("GONE.DRW", folder.path() / "LINK.DRW");
  FileChannel channel{folder.drive()};
  EXPECT_EQ(errorOf([&] { channel.openFile("LINK.DRW", FileMode::input); }), 53);
  channel.openFile("LINK.DRW", FileMode::readWrite);
  EXPECT_EQ(channel.fileLength(), 0u);
  channel.closeFile();
  channel.openFile("LINK.DRW", FileMode::output);
  channel.writeInteger(1);
  channel.abandonFile();
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"LINK.DRW"});

  channel.openFile("LINK.DRW", FileMode::output);
  channel.writeInteger(1);
  channel.closeFile();
  EXPECT_EQ(folder.readFile("GONE.DRW"), " 1 ");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "LINK.DRW"));
}

std::string hiddenName(pid_t owner) {
  return ".PIXBOARD-" + std::to_string(owner) + "-Ab12Cd";
}

// A save removes the hidden files that dead processes left in its folder, and only those.
TEST(Leftovers, ASaveRemovesWhatDeadProcessesLeftBehind) {
  TempDirectory folder;
  const pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ::waitpid(gone, nullptr, 0);
  folder.writeFile(hiddenName(gone), " 1 ");
  folder.writeFile(hiddenName(::getppid()), " 2 ");  // a running process's
  folder.writeFile(".PIXBOARD-x1Ab", " 3 ");         // no process id in it
  FileChannel channel{folder.drive()};
  channel.openFile("NEW.DRW", FileMode::output);
  channel.closeFile();
  EXPECT_EQ(namesIn(folder),
            (std::vector<std::string>{hiddenName(::getppid()), ".PIXBOARD-x1Ab", "NEW.DRW"}));

  // The folder is looked through once a run: many saves there cost one scan.
  folder.writeFile(hiddenName(gone), " 1 ");
  channel.openFile("NEW.DRW", FileMode::output);
  channel.closeFile();
  EXPECT_TRUE(folder.exists(hiddenName(gone)));
}

// The values of the save a killed child was making: -200 to 200.
std::vector<int> savedValues() {
  std::vector<int> values(401);
  std::iota(values.begin(), values.end(), -200);
  return values;
}

// The save a killed child was making: 401 values written and closed.
void saveDrawing(const DrivePointer& drive, const char* name) {
  FileChannel channel{drive};
  channel.openFile(name, FileMode::output);
  for (const int value : savedValues()) {
    channel.writeInteger(static_cast<std::int16_t>(value));
  }
  channel.closeFile();
}

std::string savedText() {
  return testing::drawingFileText(savedValues());
}

// Runs a save in a traced child and kills it at the given stop on its way through the system
// calls; true when the save finished before that.
bool killSaveAtStop(const DrivePointer& drive, const char* name, int stop) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      ::_exit(testing::childCannotRun);
    }
    ::raise(SIGSTOP);
    saveDrawing(drive, name);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == testing::childCannotRun) {
    throw std::runtime_error("cannot trace a child");
  }
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_EXITKILL);
  for (int seen = 0; seen < stop; ++seen) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
      return true;
    }
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return false;
}

// A kill at every system call of a save, under a new name and over an old file: each leaves
// either file whole, old or new, and never an empty or a part-written drawing. A hidden file is
// left only by a kill between its naming and the rename, and the next save removes it.
TEST(KilledSave, LeavesTheOldOrTheNewFileWholeAndNoLitter) {
  TempDirectory folder;
  const DrivePointer drive = folder.drive();
  const std::string saved = savedText();
  int kills = 0;
  for (const char* name : {"NEW.DRW", "OLD.DRW"}) {
    for (int stop = 1;; ++stop) {
      std::filesystem::remove(folder.path() / "NEW.DRW");
      folder.writeFile("OLD.DRW", oldDrawing);
      bool finished = false;
      try {
        finished = killSaveAtStop(drive, name, stop);
      } catch (const std::runtime_error&) {
        GTEST_SKIP() << "cannot trace a child process here";
      }
      for (const std::string& left : namesIn(folder)) {
        if (left == "OLD.DRW") {
          const std::string text = folder.readFile(left);
          EXPECT_TRUE(text == oldDrawing || text == saved) << "stop " << stop;
        } else if (left == "NEW.DRW") {
          EXPECT_EQ(folder.readFile(left), saved) << "stop " << stop;
        } else {
          EXPECT_TRUE(left.starts_with(".PIXBOARD-")) << left;
        }
      }
      if (finished) {
        EXPECT_EQ(folder.readFile(name), saved);
        break;
      }
      ++kills;
    }
  }
  EXPECT_GT(kills, 20);
  saveDrawing(drive, "LAST.DRW");
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"LAST.DRW", "OLD.DRW"}));
}

}  // namespace
}  // namespace pixboard
