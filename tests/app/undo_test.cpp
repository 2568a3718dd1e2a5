// Undo and redo by replay on the headless host: each kind of step taken back and forward to
// exactly the screen of a session in which the undone keys were never typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/undoable_editor.hpp"
#include "host/common/undo_host.hpp"
#include "host/headless/key_script.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/key_script_events.hpp"
#include "tests/support/scripted.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {
namespace {

struct UndoRun {
  std::vector<std::uint8_t> screen;
  std::size_t position = 0;
  std::size_t steps = 0;
};

class UndoTest : public SpriteFolderTest {
 protected:
  // The whole session behind the undo host; its last screen and where its history stands.
  UndoRun run(const std::string& script) const {
    HeadlessHost host(scripted(script));
    UndoableEditor editor(folder.drive(), "");
    UndoHost undo(host, editor);
    UndoRun result;
    editor.onEnd = [&result](Program& program, int) {
      const auto& pixels = program.services.screen.framebuffer().pixels;
      result.screen.assign(pixels.begin(), pixels.end());
    };
    EXPECT_EQ(undo.run(), ExitStatus::scriptRanOut) << script;
    result.position = undo.history().position();
    result.steps = undo.history().steps();
    return result;
  }
};

// Where a script's keys were, nothing is typed: the keys that follow come when they did.
std::string timeOf(const std::string& keys) {
  return "<wait " + std::to_string(100 * parseKeyScript(keys, 0.1).size()) + ">";
}

// A redo with nothing to redo does nothing at all: it stands in for an undo key in the
// session that never typed what the undo takes back.
std::string repeated(const std::string& keys, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += keys;
  }
  return text;
}

// Paints (1, 1) in 1, (2, 1) in 2 and (2, 2) in 3, the cursor left on (2, 2).
const std::string paintSome = " <Right>z <Down>z ";

TEST_F(UndoTest, EachKindOfStepIsTakenBackAndForwardExactly) {
  folder.writeFile("PIC.DRW", drawingFileText(drawingWords({{5, 5, 12}, {6, 7, 9}})));
  struct Case {
    const char* kind;
    std::string before;  // the session up to the step
    std::string step;    // the keys of the step, from its command on
  };
  const Case cases[] = {
      {"paint", paintSome + "<Right>", " "},       {"AUTO move", paintSome + "a<Right>", "<Right>"},
      {"Fill", paintSome + "<Right><Right>", "p"}, {"Clear", paintSome, "cy"},
      {"Restore", paintSome + "cy", "yy"},         {"New", paintSome, "ny"},
      {"Load", paintSome, "lypic<Enter><Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const UndoRun without = run(c.before + timeOf(c.step) + "<redo>");
    const UndoRun with = run(c.before + c.step + "<redo>");
    ASSERT_NE(with.screen, without.screen);
    const UndoRun undone = run(c.before + c.step + "<undo>");
    EXPECT_EQ(undone.screen, without.screen);
    EXPECT_EQ(undone.position + 1, undone.steps);
    const UndoRun redone = run(c.before + c.step + "<undo><redo>");
    EXPECT_EQ(redone.screen, run(c.before + c.step + "<redo><redo>").screen);
    EXPECT_EQ(redone.position, redone.steps);
  }
}

TEST_F(UndoTest, TwentyUndosThenTwentyRedosGiveTheSameScreen) {
  const std::string first = repeated(" <Right>", 2);
  const std::string rest = repeated(" <Right>", 20);
  const UndoRun back = run(first + rest + repeated("<undo>", 20));
  EXPECT_EQ(back.screen, run(first + timeOf(rest) + repeated("<redo>", 20)).screen);
  EXPECT_EQ(back.position, 2u);
  EXPECT_EQ(back.steps, 22u);
  const UndoRun forward = run(first + rest + repeated("<undo>", 20) + repeated("<redo>", 20));
  EXPECT_EQ(forward.screen, run(first + rest + repeated("<redo>", 40)).screen);
  EXPECT_EQ(forward.position, 22u);
}

TEST_F(UndoTest, ANewKeyAfterAnUndoDropsTheRedo) {
  const UndoRun run1 = run(paintSome + "<undo><undo>" + "<Up>" + "<redo>");
  EXPECT_EQ(run1.screen, run(" <Right>z" + timeOf(" <Down>z ") + "<redo><redo><Up><redo>").screen);
  EXPECT_EQ(run1.position, 1u);
  EXPECT_EQ(run1.steps, 1u);
}

TEST_F(UndoTest, DrawingsSavedStayOnTheDiskAsSaved) {
  const std::string firstSave = "z sypic<Enter><Esc>";
  run(firstSave);
  const std::string first = folder.readFile("PIC.DRW");
  std::filesystem::remove("PIC.DRW");
  const std::string session = firstSave + "<Right>z sypic<Enter>y<Esc><Right>z ";
  run(session);
  const std::string second = folder.readFile("PIC.DRW");
  ASSERT_NE(first, second);
  std::filesystem::remove("PIC.DRW");
  // The steps back replay the first save, and the session's second stays.
  const UndoRun undone = run(session + "<undo><undo>");
  EXPECT_EQ(undone.position, 1u);
  EXPECT_EQ(folder.readFile("PIC.DRW"), second);
}

// A question, a dialog or the help holds the keys: the undo key is let pass and the session
// goes on as if it had never been typed.
TEST_F(UndoTest, UndoAwayFromTheEditingScreenDoesNothing) {
  // Each session ends at the editing screen, so that the listing's free space, which is the
  // disk's at the time, is not compared.
  const std::string cases[][2] = {
      {"c", "y"},
      {"ly", "pic<Enter><Esc>"},
      {"syp", "ic<Enter>y<Esc>"},
      {"h", "<Esc>"},
  };
  auto runOnTheDrawing = [this](const std::string& script) {
    folder.writeFile("PIC.DRW", drawingFileText(drawingWords({{5, 5, 12}})));
    return run(script);
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    const UndoRun undone = runOnTheDrawing(paintSome + before + "<undo>" + after);
    EXPECT_EQ(undone.screen, runOnTheDrawing(paintSome + before + "<redo>" + after).screen);
    EXPECT_EQ(undone.position, undone.steps);
  }
}

}  // namespace
}  // namespace pixboard::testing
