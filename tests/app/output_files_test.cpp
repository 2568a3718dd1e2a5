// Every file a headless run writes for the user, in every kind of place: a new name, an old
// file, a link, a dangling link, a FIFO, a folder, a read-only file and a full disk. Outputs are
// regular files, written whole beside the old one; what cannot take one is refused before the
// run, and a failure keeps the old file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

namespace fs = std::filesystem;

// An output option of the command line and the arguments it comes with.
struct Output {
  const char* name;       // the file, in the current folder
  const char* arguments;  // with the key script k.txt
  const char* what;       // as the messages name it
};

const Output outputs[] = {
    {"s.png", "--keys k.txt --screenshot s.png", "--screenshot"},
    {"s.wav", "--keys k.txt --wav s.wav", "--wav"},
    {"t.gif", "--keys k.txt --timelapse t.gif --timelapse-scale 32", "--timelapse"},
    {"r.keys", "--keys k.txt --record r.keys", "--record"},
    {"x.png", "--keys shot.txt", "the script's shot"},
};

// The place the output goes to, set up before the run.
enum class Place { newName, oldFile, link, danglingLink, fifo, folder, readOnly, fullDisk };

struct Expected {
  Place place;
  const char* where;
  int status;
  const char* message;  // a part of standard error; "" when it says nothing
};

constexpr const char* refusal = "no regular file (a folder, FIFO or device)";
constexpr const char* oldText = "old";

// The key script: fifty moves, one a wait, so that the recording outgrows a small limit.
std::string moves() {
  std::string keys;
  for (int i = 0; i < 50; ++i) {
    keys += i % 2 == 0 ? "<Right>" : "<Left>";
  }
  return keys;
}

class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    previousMask_ = ::umask(022);
    folder.installSpriteFiles();
    folder.writeFile("k.txt", moves());
    folder.writeFile("shot.txt", moves() + "<shot x.png>");
  }
  void TearDown() override { ::umask(previousMask_); }

  // Runs the program (no run may hang: a blocked open would meet the timeout) and returns its
  // status; standard error goes to err.txt.
  int run(const std::string& arguments, bool fullDisk) {
    const std::string limit = fullDisk ? "ulimit -f 1; " : "";
    const std::string command = limit + "exec timeout 20 '" + std::string(PIXBOARD_EXE) +
                                "' --headless " + arguments + " 2>err.txt";
    const int result = std::system(("sh -c \"" + command + "\"").c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  }

  void prepare(Place place, const std::string& name) {
    switch (place) {
      case Place::newName:
        break;
      case Place::oldFile:
      case Place::fullDisk:
        folder.writeFile(name, oldText);
        fs::permissions(name, fs::perms(0640));
        break;
      case Place::link:
        folder.writeFile("target", oldText);
        fs::create_symlink("target", name);
        break;
      case Place::danglingLink:
        fs::create_symlink("target", name);
        break;
      case Place::fifo:
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        break;
      case Place::folder:
        fs::create_directory(name);
        break;
      case Place::readOnly:
        folder.writeFile(name, oldText);
        fs::permissions(name, fs::perms(0444));
        break;
    }
  }

  testing::TempDirectory folder;

 private:
  mode_t previousMask_ = 0;
};

TEST_F(OutputFiles, EveryOutputInEveryPlace) {
  const Expected expected[] = {
      {Place::newName, "a new name", ExitStatus::scriptRanOut, ""},
      {Place::oldFile, "an old file", ExitStatus::scriptRanOut, ""},
      {Place::link, "a link", ExitStatus::scriptRanOut, ""},
      {Place::danglingLink, "a dangling link", ExitStatus::scriptRanOut, ""},
      {Place::fifo, "a FIFO", ExitStatus::badOption, refusal},
      {Place::folder, "a folder", ExitStatus::badOption, refusal},
      {Place::readOnly, "a read-only file", ExitStatus::badOption, "read-only"},
      {Place::fullDisk, "a full disk", ExitStatus::badOption, "the disk is full"},
  };
  for (const Output& output : outputs) {
    for (const Expected& c : expected) {
      SCOPED_TRACE(std::string(output.what) + " on " + c.where);
      const std::string name = output.name;
      prepare(c.place, name);
      const bool recording = std::string(output.what) == "--record";
      const bool fullDisk = c.place == Place::fullDisk;
      // A recording that fills the disk stops; the session goes on.
      const int status = recording && fullDisk ? ExitStatus::scriptRanOut : c.status;
      const std::string message = recording && fullDisk ? "the recording stops" : c.message;
      EXPECT_EQ(run(output.arguments, fullDisk), status);
      const std::string err = folder.readFile("err.txt");
      if (message.empty()) {
        EXPECT_EQ(err, "");
      } else {
        EXPECT_NE(err.find(message), std::string::npos) << err;
        EXPECT_NE(err.find(output.what), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
      }
      const fs::file_status linkStatus = fs::symlink_status(name);
      switch (c.place) {
        case Place::newName:
          EXPECT_EQ(fs::status(name).permissions(), fs::perms(0644)) << "the umask's";
          EXPECT_GT(fs::file_size(name), 0u);
          break;
        case Place::oldFile:
          EXPECT_NE(folder.readFile(name), oldText);
          EXPECT_EQ(fs::status(name).permissions(), fs::perms(0640)) << "the old file's";
          break;
        case Place::link:
        case Place::danglingLink:
          EXPECT_TRUE(fs::is_symlink(linkStatus));
          EXPECT_GT(fs::file_size("target"), 0u);
          EXPECT_NE(folder.readFile("target"), oldText);
          break;
        case Place::fifo:
          EXPECT_TRUE(fs::is_fifo(linkStatus));
          break;
        case Place::folder:
          EXPECT_TRUE(fs::is_directory(linkStatus));
          break;
        case Place::readOnly:
          EXPECT_EQ(folder.readFile(name), oldText);
          break;
        case Place::fullDisk:
          if (recording) {
            EXPECT_TRUE(folder.readFile(name).starts_with("<clock 12:00:00.00>\n"));
          } else {
            EXPECT_EQ(folder.readFile(name), oldText);
          }
          break;
      }
      fs::remove_all(name);
      fs::remove("target");
      // Nothing is left beside the outputs: no pending file of a failed one.
      EXPECT_EQ(testing::namesIn(folder.path()),
                (std::vector<std::string>{"PIXBOARD.ICO", "PIXBOARD.PRG", "err.txt", "k.txt",
                                          "shot.txt"}));
    }
  }
}

}  // namespace
}  // namespace pixboard
