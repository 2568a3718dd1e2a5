// The journal's folder: where it is, and the pruning that keeps the newest sessions within a
// count and a size.
#include "host/common/journal_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

TEST(JournalFolder, PruningKeepsTheNewestWithinTheCountAndTheSize) {
  struct Case {
    // Both limits hold at once, counted from the newest back: under 1000 bytes, 100 + 400 + 400 =
    // 900 fits and a fourth journal would make 1300, while under 499 even the second (500 in all)
    // is one byte too many.
    std::size_t files;
    std::uintmax_t bytes;
    // Stems in the order journalFiles lists them, since the vectors are compared element by
    // element.
    std::vector<std::string> kept;
  };
  // Three journals of 400 bytes, then the newest of 100.
  const Case cases[] = {
      {5, 2000, {"20261221-100001", "20261221-100002", "20261221-100003", "20261221-100004"}},
      {2, 2000, {"20261221-100003", "20261221-100004"}},
      {5, 1000, {"20261221-100002", "20261221-100003", "20261221-100004"}},
      {3, 499, {"20261221-100004"}},
      {0, 2000, {}},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, because pruning deletes files the next case needs.
    testing::TempDirectory folder;
    for (int i = 1; i <= 4; ++i) {
      const std::string name = "20261221-10000" + std::to_string(i);
      folder.writeFile(name + ".keys", std::string(i == 4 ? 100 : 400, 'x'));
    }
    folder.writeFile("notes.txt", "not a journal");
    pruneJournals(folder.path(), c.files, c.bytes);
    std::vector<std::string> kept;
    for (const JournalFile& journal : journalFiles(folder.path())) {
      kept.push_back(journal.path.stem().string());
    }
    EXPECT_EQ(kept, c.kept) << c.files << " files, " << c.bytes << " bytes";
    // The one extra name is notes.txt, which pruning must leave alone even when the limit is zero
    // journals.
    EXPECT_EQ(testing::namesIn(folder.path()).size(), c.kept.size() + 1);
  }
}

TEST(JournalFolder, StateHomeThenHome) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate the pointers getenv returned; afterwards
  // state is only tested for null.
  const std::string oldState = state != nullptr ? state : "";
  const std::string oldHome = home != nullptr ? home : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(journalFolder(), std::filesystem::path("/var/state/pixboard/sessions"));
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: ignored, as the rule says
  EXPECT_EQ(journalFolder(), std::filesystem::path("/home/someone/.local/state/pixboard/sessions"));
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(journalFolder(), std::filesystem::path("/home/someone/.local/state/pixboard/sessions"));
  unsetenv("HOME");
  EXPECT_EQ(journalFolder(), std::nullopt);
  setenv("HOME", oldHome.c_str(), 1);
  // If the variable was unset at the start, the unsetenv above has already restored that.
  if (state != nullptr) {
    setenv("XDG_STATE_HOME", oldState.c_str(), 1);
  }
}

}  // namespace
}  // namespace pixboard
