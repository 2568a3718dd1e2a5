// On a drive mapped to a folder, links and ".." never lead out of it: a name through a link that
// points outside finds nothing and makes nothing there, whoever resolves the path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "host/drives/host_folder_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "services/file_channel.hpp"
#include "services/files.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

namespace fs = std::filesystem;
using testing::errorOf;
using testing::namesIn;
using testing::TempDirectory;

// The test's folder holds C (the drive) and OUT beside it, with OUT/SECRET.DRW. In C:
//   SUB/IN.DRW                         a drawing inside
//   UP -> ../OUT                       a folder link that climbs out
//   ABS -> <test folder>/OUT           an absolute link to the outside folder
//   ROOTED -> /SUB                     an absolute link, which starts at C: C/SUB
//   NEAR -> SUB                        a folder link inside
//   HOP1 -> HOP2, HOP2 -> UP           a chain of links that ends outside
//   SECRET.DRW -> ../OUT/SECRET.DRW    a file link out
//   MADE.DRW -> ../OUT/MADE.DRW        a dangling file link out
//   INSIDE.DRW -> /NEAR/IN.DRW         a file link inside, through a folder link
//   TOP.DRW -> ../../TOP2.DRW          ".." stops at C: C/TOP2.DRW, which a save makes
class LinksInDrive : public ::testing::TestWithParam<InRootResolution> {
 protected:
  LinksInDrive() {
    fs::create_directories(drivePath / "SUB");
    fs::create_directories(outside);
    folder.writeFile("OUT/SECRET.DRW", " 7 ");
    folder.writeFile("C/SUB/IN.DRW", " 3 ");
    const std::vector<std::pair<std::string, std::string>> links{
        {"UP", "../OUT"},
        {"ABS", outside.string()},
        {"ROOTED", "/SUB"},
        {"NEAR", "SUB"},
        {"HOP1", "HOP2"},
        {"HOP2", "UP"},
        {"SECRET.DRW", "../OUT/SECRET.DRW"},
        {"MADE.DRW", "../OUT/MADE.DRW"},
        {"INSIDE.DRW", "/NEAR/IN.DRW"},
        {"TOP.DRW", "../../TOP2.DRW"}};
    for (const auto& [name, target] : links) {
      fs::create_symlink(target, drivePath / name);
    }
  }

  void expectEveryOperationStaysInside();

  // The outside folder is as the fixture made it.
  void expectOutsideUntouched() const {
    EXPECT_EQ(namesIn(outside), std::vector<std::string>{"SECRET.DRW"});
    EXPECT_EQ(folder.readFile("OUT/SECRET.DRW"), " 7 ");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"C", "OUT"}));
  }

  TempDirectory folder;
  fs::path drivePath = fs::canonical(folder.path()) / "C";
  fs::path outside = fs::canonical(folder.path()) / "OUT";
  std::shared_ptr<HostFolderDrive> drive =
      std::make_shared<HostFolderDrive>(drivePath.string(), GetParam());
  FileChannel channel{drive};
  struct NoKeys : KeySink {
    void keyTyped(KeyEvent) override {}
  } keys;
  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
  Files files{screen, channel};
};

// Each operation on one name: the error it raises (0: none) and, for a load or a probe, what it
// read.
struct LinkCase {
  const char* name;  // through the links
  int loadError;     // input: the first integer read
  int probeError;    // read-write: the length
  int saveError;     // output of " 5 "
  int listError;     // the file's own name as the pattern
  int deleteError;
  const char* landed;   // where in C the save went ("" when nowhere)
  const char* deleted;  // the file in C the deletion removed ("" for a link: it stays)
};

// Save, load, probe, list and delete each name, in that order.
void LinksInDrive::expectEveryOperationStaysInside() {
  host.attach(screen.framebuffer(), keys);
  screen.setGraphicsMode();
  for (const LinkCase& c : {
           // Out of the drive: the folder or file at the end is looked for inside C, where
           // there is none.
           LinkCase{"UP\\SECRET.DRW", 76, 76, 76, 76, 76, "", ""},
           LinkCase{"ABS\\SECRET.DRW", 76, 76, 76, 76, 76, "", ""},
           LinkCase{"HOP1\\SECRET.DRW", 76, 76, 76, 76, 76, "", ""},
           LinkCase{"UP\\F2.DRW", 76, 76, 76, 76, 76, "", ""},
           LinkCase{"SECRET.DRW", 53, 53, 53, 53, 53, "", ""},
           LinkCase{"MADE.DRW", 53, 53, 53, 53, 53, "", ""},
           // Inside: the links work as links.
           LinkCase{"ROOTED\\IN.DRW", 0, 0, 0, 0, 0, "SUB/IN.DRW", "SUB/IN.DRW"},
           LinkCase{"NEAR\\IN.DRW", 0, 0, 0, 0, 0, "SUB/IN.DRW", "SUB/IN.DRW"},
           LinkCase{"INSIDE.DRW", 0, 0, 0, 0, 0, "SUB/IN.DRW", ""},
           LinkCase{"TOP.DRW", 53, 0, 0, 0, 0, "TOP2.DRW", ""},
       }) {
    SCOPED_TRACE(c.name);
    const bool inside = c.loadError == 0;
    EXPECT_EQ(errorOf([&] {
                channel.openFile(c.name, FileMode::input);
                EXPECT_EQ(channel.readInteger(), 3);
                channel.closeFile();
              }),
              c.loadError);
    channel.abandonFile();
    EXPECT_EQ(errorOf([&] {
                channel.openFile(c.name, FileMode::readWrite);
                EXPECT_EQ(channel.fileLength(), inside ? 3u : 0u);
                channel.closeFile();
              }),
              c.probeError);
    channel.abandonFile();
    EXPECT_EQ(errorOf([&] {
                channel.openFile(c.name, FileMode::output);
                channel.writeInteger(5);
                channel.closeFile();
              }),
              c.saveError);
    channel.abandonFile();
    if (*c.landed != '\0') {
      EXPECT_EQ(folder.readFile("C/" + std::string(c.landed)), " 5 ");
    }
    EXPECT_EQ(errorOf([&] { files.listFiles(c.name); }), c.listError);
    EXPECT_EQ(errorOf([&] { files.deleteFile(c.name); }), c.deleteError);
    if (*c.deleted != '\0') {
      EXPECT_FALSE(fs::exists(fs::symlink_status(drivePath / c.deleted)));
    } else if (c.deleteError == 0) {
      EXPECT_TRUE(fs::is_symlink(drivePath / c.name));
    }
    if (*c.landed != '\0' && c.landed != std::string_view(c.deleted)) {
      EXPECT_EQ(folder.readFile("C/" + std::string(c.landed)), " 5 ");
    }
    folder.writeFile("C/SUB/IN.DRW", " 3 ");
    expectOutsideUntouched();
  }
}

TEST_P(LinksInDrive, NamesThroughLinksStayInsideTheDrive) {
  expectEveryOperationStaysInside();
}

// Makes openat2 answer ENOSYS in this process from now on, as a kernel without it does.
bool loseOpenat2() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    return false;
  }
  open_how how{};
  how.flags = O_PATH;
  return ::syscall(SYS_openat2, AT_FDCWD, ".", &how, sizeof how) < 0 && errno == ENOSYS;
}

// Where the kernel has no openat2, the drive that would use it walks the path itself and gives
// the same answers. Only the kernel's way has a call to lose.
class LinksInDriveByTheKernel : public LinksInDrive {};

TEST_P(LinksInDriveByTheKernel, AKernelWithoutOpenat2GivesTheSameAnswers) {
  const int code = testing::runInChild([&] {
    if (!loseOpenat2()) {
      return testing::childCannotRun;
    }
    expectEveryOperationStaysInside();
    return HasFailure() ? 1 : 0;
  });
  if (code == testing::childCannotRun) {
    GTEST_SKIP() << "this process cannot filter its system calls";
  }
  EXPECT_EQ(code, 0);
}

// A listing shows a link as what it leads to inside the drive, and leaves out one that leads
// nowhere inside it.
TEST_P(LinksInDrive, AListingShowsOnlyWhatTheLinksReachInside) {
  std::vector<DriveEntry> entries;
  ASSERT_EQ(
      drive->list(drivePath.string(), {"*.*", [](std::string_view) { return true; }}, entries),
      DriveFailure::none);
  std::vector<std::string> shown;
  for (const DriveEntry& entry : entries) {
    if (entry.name != "." && entry.name != "..") {
      shown.push_back(entry.name + (entry.folder ? "/" : ""));
    }
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"INSIDE.DRW", "NEAR/", "ROOTED/", "SUB/"}));
  EXPECT_EQ(errorOf([&] { files.listFiles("UP\\*.*"); }), 76);
  EXPECT_EQ(errorOf([&] { files.deleteFile("UP\\*.*"); }), 76);
  std::uint64_t bytes = 0;
  EXPECT_EQ(drive->freeBytes((drivePath / "ROOTED").string(), bytes), DriveFailure::none);
  EXPECT_EQ(drive->freeBytes((drivePath / "UP").string(), bytes), DriveFailure::missing);
  EXPECT_FALSE(drive->isFolder((drivePath / "ABS").string()));
  EXPECT_FALSE(drive->holds((drivePath / "SECRET.DRW").string()));
  expectOutsideUntouched();
}

std::string resolutionName(const ::testing::TestParamInfo<InRootResolution>& info) {
  return info.param == InRootResolution::kernel ? "ByTheKernel" : "ByHand";
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LinksInDrive,
                         ::testing::Values(InRootResolution::kernel, InRootResolution::byHand),
                         resolutionName);
INSTANTIATE_TEST_SUITE_P(Resolutions, LinksInDriveByTheKernel,
                         ::testing::Values(InRootResolution::kernel), resolutionName);

}  // namespace
}  // namespace pixboard
