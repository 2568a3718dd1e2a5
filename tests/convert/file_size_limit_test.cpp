// The converter under a file-size limit, as a shell's `ulimit -f` sets it: an output past the
// limit fails with a message, and the old output stays.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "convert/command_line.hpp"
#include "tests/convert/convert_process.hpp"
#include "tests/support/child_process.hpp"

namespace pixboard::testing {
namespace {

// For each direction, PNG and drawing, the child sets the limit, sends its error stream to a file
// and then becomes the converter, so the limit never binds the test process itself.
TEST_F(ConvertCommandTest, AnOutputPastTheFileSizeLimitFailsAndTheOldOneStays) {
  folder.writeFile("A.DRW", drawing);
  ASSERT_EQ(convert("A.DRW a.png").status, ConvertStatus::done);
  struct Case {
    const char* in;
    const char* out;
    const char* scale;
    std::string message;
  };
  const Case cases[] = {
      {"A.DRW", "OLD.png", "8", "OLD.png: the disk is full, or the file would pass a size limit"},
      {"a.png", "OLD.DRW", "1", "OLD.DRW: Disk full (error 61)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    folder.writeFile(c.out, "old");
    const int status = runInChild([&] {
      // An ignored signal stays ignored across exec, so the default action is restored for the
      // converter to start with.
      std::signal(SIGXFSZ, SIG_DFL);
      // The limit is in bytes and binds the error file too: the longer message takes 81 bytes, so
      // it still fits.
      const rlimit limit{100, 100};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
          std::freopen((outputs + "/err").c_str(), "w", stderr) == nullptr) {
        return childCannotRun;
      }
      ::execl(PIXBOARD_CONVERT_EXE, PIXBOARD_CONVERT_EXE, c.in, c.out, "--scale", c.scale, nullptr);
      // Reached only when execl fails; the status check below then fails.
      return 126;
    });
    EXPECT_EQ(status, ConvertStatus::fileFailed);
    EXPECT_EQ(folder.readFile(outputs + "/err"), "pixboard-convert: " + c.message + "\n");
    EXPECT_EQ(folder.readFile(c.out), "old");
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"A.DRW", "OLD.DRW", "OLD.png", "a.png"}));
}

}  // namespace
}  // namespace pixboard::testing
