// Reading a key script: regular files and links to them, nothing else, nothing too long.
#include "host/headless/key_script_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

TEST(KeyScriptFile, ReadsARegularFileOrALinkToOne) {
  testing::TempDirectory directory;
  directory.writeFile("keys.txt", "ab<Enter>");
  std::filesystem::create_symlink("keys.txt", directory.path() / "link.txt");
  EXPECT_EQ(readKeyScriptFile("keys.txt"), "ab<Enter>");
  EXPECT_EQ(readKeyScriptFile("link.txt"), "ab<Enter>");
  EXPECT_EQ(readKeyScriptFile("keys.txt", 9), "ab<Enter>");
}

// None of these is read: a folder, a FIFO without a writer (opening it must not block), a
// device that never ends, a link to it, a missing file and one over the size limit.
TEST(KeyScriptFile, RefusesAnythingButARegularFileWithinTheLimit) {
  testing::TempDirectory directory;
  directory.writeFile("keys.txt", "ab<Enter>");
  std::filesystem::create_directory(directory.path() / "folder");
  ASSERT_EQ(mkfifo((directory.path() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", directory.path() / "zero-link");
  for (const char* path : {"folder", "fifo", "/dev/zero", "zero-link", "missing.txt"}) {
    EXPECT_THROW(readKeyScriptFile(path), std::invalid_argument) << path;
  }
  EXPECT_THROW(readKeyScriptFile("keys.txt", 8), std::invalid_argument);
}

}  // namespace
}  // namespace pixboard
