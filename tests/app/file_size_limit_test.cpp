// The program under a file-size limit, as a shell's `ulimit -f` sets it: a write past the limit
// fails as a full disk does, and the session goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "host/host.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

// Runs the program with the limit, the signal a write past it raises at its default action.
int runLimited(rlim_t bytes, const char* keysPath) {
  return testing::runInChild([&] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      return testing::childCannotRun;
    }
    ::execl(PIXBOARD_EXE, PIXBOARD_EXE, "--headless", "--keys", keysPath, nullptr);
    return 126;
  });
}

// The drawing's text is over 1,200 bytes: its save fails, error 61 is shown, the old file
// stays, and after the trap's key the user ends the session as usual.
TEST(FileSizeLimit, SaveFailsAsADiskFullAndTheSessionGoesOn) {
  testing::SpriteFolder folder;
  folder.writeFile("OLD.DRW", "old");
  folder.writeFile("keys.txt", "z z<Right>z syold<Enter>y<wait 1000>k<wait 1000>qy");
  const int status = runLimited(1000, "keys.txt");
  ASSERT_NE(status, testing::childCannotRun);
  EXPECT_EQ(status, ExitStatus::ended);
  EXPECT_EQ(folder.readFile("OLD.DRW"), "old");
  EXPECT_EQ(testing::namesIn(folder.path()),
            (std::vector<std::string>{"OLD.DRW", "PIXBOARD.ICO", "PIXBOARD.PRG", "keys.txt"}));
}

}  // namespace
}  // namespace pixboard
