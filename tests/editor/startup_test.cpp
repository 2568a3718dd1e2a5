// Start-up and the redraw chain: the editing screen as the first pass finds it, and what
// happens when a sprite file is missing or unusable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>

#include "assets/builtin_sprites.hpp"
#include "tests/support/block_pixels.hpp"
#include "tests/support/memory_folder.hpp"
#include "tests/support/screen_checks.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/session.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {
namespace {

// The screen and state at the top of the first pass of the editing loop.
struct FirstPass {
  std::vector<std::uint8_t> pixels;
  EditorState state;
  CursorSprite cursorSprite;
};

std::optional<FirstPass> runToFirstPass(Session& session) {
  std::optional<FirstPass> first;
  session.program.onEditPass = [&](const Program& program) {
    if (!first) {
      const Pixels pixels = pixelsOf(program.services.screen);
      first = FirstPass{{pixels.begin(), pixels.end()}, program.state, program.cursorSprite};
    }
  };
  session.run();
  return first;
}

std::string textOf(const std::vector<std::uint8_t>& pixels, int row, int column, int length) {
  Framebuffer framebuffer;
  std::copy(pixels.begin(), pixels.end(), framebuffer.pixels.begin());
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += characterAt(framebuffer, row, column + i);
  }
  return text;
}

TEST(StartupTest, FirstPassFindsTheWholeEditingScreen) {
  MemoryFolder folder;
  Session session("", folder.drive());
  const std::optional<FirstPass> first = runToFirstPass(session);
  ASSERT_TRUE(first);
  const auto& pixels = first->pixels;
  const ImageArrays& images = session.program.images;

  // The cursor sprite at (11, 11) and the logo at (500, 300), both put on black.
  for (int y = 0; y < images.cursorSprite[1]; ++y) {
    for (int x = 0; x < images.cursorSprite[0]; ++x) {
      ASSERT_EQ(pixelAt(pixels, 11 + x, 11 + y), blockPixel(images.cursorSprite, x, y));
    }
  }
  for (int y = 0; y < images.logoSprite[1]; ++y) {
    for (int x = 0; x < images.logoSprite[0]; ++x) {
      ASSERT_EQ(pixelAt(pixels, 500 + x, 300 + y), blockPixel(images.logoSprite, x, y));
    }
  }
  // The 31 + 43 grid lines in colour 10, every pixel of them.
  for (int i = 0; i <= 30; ++i) {
    for (int x = 10; x <= 430; ++x) {
      ASSERT_EQ(pixelAt(pixels, x, 10 * i + 10), 10) << x << ", " << 10 * i + 10;
    }
  }
  for (int j = 0; j <= 42; ++j) {
    for (int y = 10; y <= 310; ++y) {
      ASSERT_EQ(pixelAt(pixels, 10 * j + 10, y), 10) << 10 * j + 10 << ", " << y;
    }
  }
  EXPECT_EQ(pixelAt(pixels, 431, 10), 0);
  EXPECT_EQ(textOf(pixels, 8, 65, 9), "AUTO: OFF");
  EXPECT_EQ(textOf(pixels, 7, 65, 9), "HELP: 'H'");
  EXPECT_EQ(textOf(pixels, 3, 65, 16), "FILE:           ");
  EXPECT_EQ(textOf(pixels, 16, 64, 11), "   COLOR   ");
  EXPECT_EQ(textOf(pixels, 11, 65, 10), "   DRAW   ");
  // The position line comes with the first pass, not before it.
  EXPECT_EQ(textOf(pixels, 2, 65, 12), std::string(12, ' '));
  // The swatch: its outline in the grid colour, a gap, the box in the pen colour.
  for (int x = 520; x <= 580; ++x) {
    ASSERT_EQ(pixelAt(pixels, x, 235), 10);
    ASSERT_EQ(pixelAt(pixels, x, 295), 10);
  }
  EXPECT_EQ(pixelAt(pixels, 520, 260), 10);
  EXPECT_EQ(pixelAt(pixels, 580, 260), 10);
  EXPECT_EQ(pixelAt(pixels, 524, 260), 0);
  for (int y = 240; y <= 290; ++y) {
    ASSERT_EQ(pixelAt(pixels, 525, y), 1);
    ASSERT_EQ(pixelAt(pixels, 575, y), 1);
  }
  EXPECT_EQ(pixelAt(pixels, 576, 260), 0);
  // The preview frame in colour 1 around a blank preview and margin.
  EXPECT_EQ(pixelAt(pixels, 527, 158), 1);
  EXPECT_EQ(pixelAt(pixels, 576, 194), 1);
  EXPECT_EQ(pixelAt(pixels, 550, 158), 1);
  EXPECT_EQ(pixelAt(pixels, 527, 180), 1);
  EXPECT_EQ(pixelAt(pixels, 528, 159), 0);
  EXPECT_EQ(pixelAt(pixels, 575, 193), 0);

  expectStartUpState(first->state, first->cursorSprite);
  EXPECT_EQ(first->state.dialogNames.loadName, "");
}

TEST(StartupTest, PositionLineShowsTheCellAfterTheFirstPass) {
  MemoryFolder folder;
  Session session("", folder.drive());
  session.run();
  EXPECT_EQ(session.textAt(2, 65, 14), "X= 1    Y= 1  ");
}

// A missing sprite file is reported once by the trap; then the editor goes on with the
// built-in copy, never a cycle of error screens.
// A FIFO would hold the start-up in its open for ever, and a link to an endless device would
// fill memory: both count as missing.
enum class CursorFile { shipped, missing, written, fifo, linkToDevice };

struct BrokenSpriteCase {
  const char* name;
  CursorFile cursorFile;
  std::string cursorText;  // for CursorFile::written
  bool logoPresent;
  int errorNumber;
};

class BrokenSpriteTest : public ::testing::TestWithParam<BrokenSpriteCase> {};

std::string zeros(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += " 0 ";
  }
  return text;
}

TEST_P(BrokenSpriteTest, ReportsOnceThenUsesTheBuiltinSprites) {
  const BrokenSpriteCase& c = GetParam();
  SpriteFolder directory;
  if (c.cursorFile == CursorFile::written) {
    directory.writeFile("PIXBOARD.ICO", c.cursorText);
  } else if (c.cursorFile != CursorFile::shipped) {
    std::filesystem::remove(directory.path() / "PIXBOARD.ICO");
  }
  if (c.cursorFile == CursorFile::fifo) {
    ASSERT_EQ(::mkfifo((directory.path() / "PIXBOARD.ICO").c_str(), 0666), 0);
  } else if (c.cursorFile == CursorFile::linkToDevice) {
    std::filesystem::create_symlink("/dev/zero", directory.path() / "PIXBOARD.ICO");
  }
  if (!c.logoPresent) {
    std::filesystem::remove(directory.path() / "PIXBOARD.PRG");
  }

  // A link to a device reaches it only on the whole machine's drive: a drive mapped to the
  // folder looks for /dev/zero inside it.
  const DrivePointer drive = c.cursorFile == CursorFile::linkToDevice
                                 ? DrivePointer(std::make_shared<HostFolderDrive>())
                                 : DrivePointer(directory.drive());
  // Without a key the run stops at the trap's message.
  {
    Session atTrap("", drive);
    EXPECT_EQ(atTrap.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(atTrap.textAt(11, 31, 16),
              "Error Number " + std::to_string(c.errorNumber) + (c.errorNumber < 10 ? "  " : " "));
  }

  Session session("<Enter>", drive);
  int passes = 0;
  session.program.onEditPass = [&](const Program& program) {
    ++passes;
    EXPECT_TRUE(gridShowsPreview(program, CursorShown::yes));
  };
  EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
  EXPECT_GT(passes, 0);
  EXPECT_EQ(tonesNear(session.host.tones(), 100).size(), 1u)
      << "the trap's sweep sounded more than once";
  EXPECT_EQ(session.program.trap.errorCode(), c.errorNumber);
  const ImageArrays& images = session.program.images;
  const auto builtinCursor = builtinCursorSprite();
  const auto builtinLogo = builtinLogoSprite();
  EXPECT_TRUE(std::equal(builtinCursor.begin(), builtinCursor.end(), images.cursorSprite.begin()));
  EXPECT_TRUE(std::equal(builtinLogo.begin(), builtinLogo.end(), images.logoSprite.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSpriteTest,
    ::testing::Values(
        BrokenSpriteCase{"MissingCursor", CursorFile::missing, "", true, 53},
        BrokenSpriteCase{"FifoCursor", CursorFile::fifo, "", true, 53},
        BrokenSpriteCase{"CursorLinkedToADevice", CursorFile::linkToDevice, "", true, 53},
        BrokenSpriteCase{"MissingLogo", CursorFile::shipped, "", false, 53},
        BrokenSpriteCase{"ShortCursor", CursorFile::written, " 9  9  0  0 ", true, 62},
        // A block that reaches past the screen's edge from the farthest cell cannot be put.
        BrokenSpriteCase{"OversizedCursor", CursorFile::written, " 300  1 " + zeros(234), true, 5},
        // Width 0: an empty sprite, which no put accepts.
        BrokenSpriteCase{"EmptyCursor", CursorFile::written, zeros(236), true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A sprite file is read from the current folder when that holds it, else from the installed
// data folder; only when neither holds it is it missing.
TEST(SpriteFolderTest, CurrentFolderFirstThenTheDataFolder) {
  enum class File { none, shipped, damaged };
  struct Case {
    const char* name;
    File current;
    File data;
    int errorNumber;  // 0: the editing screen without an error
  };
  const Case cases[] = {
      {"current folder only", File::shipped, File::none, 0},
      {"data folder only", File::none, File::shipped, 0},
      {"neither", File::none, File::none, 53},
      {"damaged in the current folder wins", File::damaged, File::shipped, 62},
      {"the current folder's good file wins", File::shipped, File::damaged, 0},
  };
  const std::string data = "prefix/share/pixboard";
  for (const Case& c : cases) {
    TempDirectory directory;
    std::filesystem::create_directories(directory.path() / data);
    const std::pair<File, std::string> folders[] = {{c.current, ""}, {c.data, data}};
    for (const auto& [file, folder] : folders) {
      if (file != File::none) {
        directory.installSpriteFiles(folder);
      }
      if (file == File::damaged) {
        directory.writeFile((std::filesystem::path(folder) / "PIXBOARD.ICO").string(), " 9 9 ");
      }
    }

    Session session("");
    session.program.dataFolder = (directory.path() / data).string();
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut) << c.name;
    EXPECT_EQ(session.program.trap.errorCode(), c.errorNumber) << c.name;
    const std::string errorLine = "Error Number " + std::to_string(c.errorNumber);
    EXPECT_EQ(session.textAt(11, 31, errorLine.size()) == errorLine, c.errorNumber != 0) << c.name;
  }
}

}  // namespace
}  // namespace pixboard::testing
