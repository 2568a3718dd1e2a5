// A journal that cannot be written: the session runs to its end unchanged, its saves included,
// and the failure is told once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/undoable_editor.hpp"
#include "host/common/recording_host.hpp"
#include "host/common/undo_host.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

using JournalFailureTest = SpriteFolderTest;

struct Outcome {
  std::vector<std::uint8_t> screen;
  std::string saved;
  std::vector<std::string> told;
};

TEST_F(JournalFailureTest, TheSessionRunsOnUnchanged) {
  // Long enough for the journal to sync (a second after the first line) and write many lines.
  const std::string keys = " <Right>z <Down>z sypic<Enter><Esc><Right>z <undo><Up>z <wait 1500>x";
  folder.writeFile("NOT.DIR", "a file, not a folder");
  auto run = [&](const std::string& journalPath) {
    Outcome outcome;
    HeadlessHost host(scripted(keys));
    RecordingOptions options;
    options.syncEverySecond = true;
    options.onFailure = [&outcome](const std::string& reason) { outcome.told.push_back(reason); };
    // Without a journal the window's clock is kept by a recording that writes nothing.
    std::optional<RecordingHost> journal;
    if (journalPath.empty()) {
      journal.emplace(host);
    } else {
      journal.emplace(host, journalPath, options);
    }
    UndoableEditor editor(folder.drive(), "");
    UndoHost undo(*journal, editor);
    editor.onEnd = [&outcome](Program& program, int) {
      const auto& pixels = program.services.screen.framebuffer().pixels;
      outcome.screen.assign(pixels.begin(), pixels.end());
    };
    EXPECT_EQ(undo.run(), ExitStatus::scriptRanOut);
    outcome.saved = folder.readFile("PIC.DRW");
    std::filesystem::remove("PIC.DRW");
    return outcome;
  };
  const Outcome unjournaled = run("");
  for (const std::string path : {"/dev/full", "NOT.DIR/session.keys"}) {
    SCOPED_TRACE(path);
    const Outcome journaled = run(path);
    EXPECT_EQ(journaled.screen, unjournaled.screen);
    EXPECT_EQ(journaled.saved, unjournaled.saved);
    ASSERT_EQ(journaled.told.size(), 1u);
    EXPECT_NE(journaled.told[0].find(path), std::string::npos) << journaled.told[0];
  }
}

}  // namespace
}  // namespace pixboard::testing
