// Start-up and the redraw chain: restartEditor -> redrawScreen -> drawGridAndPanels ->
// drawSwatchAndFrame -> the editing loop. Each link draws over what is on the screen.
#include "editor/startup.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assets/builtin_sprites.hpp"
#include "editor/image_file.hpp"
#include "editor/sprite_folder.hpp"
#include "services/file_names.hpp"
#include "services/image_block.hpp"

namespace pixboard {
namespace {

constexpr int initialColumn = 1;
constexpr int initialRow = 1;
constexpr int initialPenColour = 1;
constexpr int initialGridColour = 10;
constexpr int previewFrameColour = 1;

// The farthest cell the cursor sprite is ever put at: column 42, row 30.
constexpr Point farthestCursorPosition{geometry::cursorXForColumn(geometry::columns),
                                       geometry::cursorYForRow(geometry::rows)};

// Reads as many integers as the array holds from an image file on channel 1, found in the
// current folder or else in the data folder.
void readSpriteFile(Program& program, std::string_view name, std::span<std::int16_t> sprite) {
  FileChannel& channel = program.services.channel;
  const std::string& data = program.dataFolder;
  const std::string dataPath = joinPath(data, name);
  // The data folder is looked at only when the current folder lacks the file.
  const bool inCurrentFolder = channel.holdsFile(name);
  const bool inDataFolder = !inCurrentFolder && !data.empty() && channel.holdsHostFile(dataPath);
  if (spriteFolder(inCurrentFolder, inDataFolder) == SpriteFolder::data) {
    readImageFile(channel, FileNaming::hostPath, dataPath, sprite, program.knownSpriteWords);
  } else {
    readImageFile(channel, FileNaming::program, name, sprite, program.knownSpriteWords);
  }
}

void useBuiltinSprite(std::span<std::int16_t> sprite, std::span<const std::int16_t> builtin) {
  const std::span<const std::int16_t> words =
      builtin.first(std::min(builtin.size(), sprite.size()));
  std::fill(sprite.begin(), sprite.end(), 0);
  std::copy(words.begin(), words.end(), sprite.begin());
}

}  // namespace

Entry restartEditor(Program& program) {
  Services& services = program.services;
  Screen& screen = services.screen;
  EditorState& state = program.state;

  services.resetProgramState();
  state = {};
  program.images = {};
  program.cursorSpriteUsable = false;
  program.logoSpriteUsable = false;
  program.dialogCaptureHeld = false;
  program.cursorSprite = {};

  screen.clearScreen();
  screen.hideKeyLine();
  screen.setGraphicsMode();

  state.cursor.cursorX = geometry::cursorXForColumn(initialColumn);
  state.cursor.cursorY = geometry::cursorYForRow(initialRow);
  state.cursor.column = initialColumn;
  state.cursor.row = initialRow;
  state.pens.penColour = initialPenColour;
  state.pens.gridColour = initialGridColour;
  state.pens.autoMode = 0;

  program.trap.installErrorTrap(Entry::errorTrap);

  // A sprite is marked usable only once it was read completely and fits wherever it is put;
  // one that does not is reported here (error 5) and replaced by the redraw.
  readSpriteFile(program, "PIXBOARD.ICO", program.images.cursorSprite);
  checkImagePut(farthestCursorPosition, program.images.cursorSprite);
  program.cursorSpriteUsable = true;

  readSpriteFile(program, "PIXBOARD.PRG", program.images.logoSprite);
  checkImagePut(geometry::logoPosition, program.images.logoSprite);
  program.logoSpriteUsable = true;

  return Entry::redrawScreen;
}

Entry redrawScreen(Program& program) {
  Screen& screen = program.services.screen;
  ImageArrays& images = program.images;

  // A sprite file that was missing or unusable has been reported by the trap; from here on the
  // built-in copy stands in for it, so the same error never comes back.
  if (!program.cursorSpriteUsable) {
    useBuiltinSprite(images.cursorSprite, builtinCursorSprite());
    program.cursorSpriteUsable = true;
  }
  if (!program.logoSpriteUsable) {
    useBuiltinSprite(images.logoSprite, builtinLogoSprite());
    program.logoSpriteUsable = true;
  }

  // The screen was cleared before: the sprite is now drawn at the cursor and nowhere else.
  program.cursorSprite.showAtCursor(program);
  putImageXor(screen, geometry::logoPosition, images.logoSprite);
  showAutoLabel(program);
  return Entry::drawGridAndPanels;
}

Entry drawGridAndPanels(Program& program) {
  Screen& screen = program.services.screen;
  const EditorState& state = program.state;
  using namespace geometry;

  for (int i = 0; i <= rows; ++i) {
    const int y = gridTop + cellPitch * i;
    screen.drawLine({gridLeft, y}, {gridRight, y}, state.pens.gridColour);
  }
  for (int j = 0; j <= columns; ++j) {
    const int x = gridLeft + cellPitch * j;
    screen.drawLine({x, gridTop}, {x, gridBottom}, state.pens.gridColour);
  }

  screen.locateText(7, 65);
  screen.printText("HELP: 'H'", true);
  screen.locateText(3, 65);
  screen.printText("FILE: ", false);
  screen.printText(state.dialogNames.loadName, true);
  return Entry::drawSwatchAndFrame;
}

Entry drawSwatchAndFrame(Program& program) {
  Screen& screen = program.services.screen;
  const EditorState& state = program.state;

  screen.locateText(16, 64);
  screen.printText("   COLOR   ", true);
  screen.drawBox({520, 235}, {580, 295}, state.pens.gridColour);
  screen.fillBox({525, 240}, {575, 290}, state.pens.penColour);
  screen.locateText(11, 65);
  screen.printText("   DRAW   ", true);
  screen.drawBox({527, 158}, {576, 194}, previewFrameColour);
  return Entry::enterEditLoop;
}

void showAutoLabel(Program& program) {
  EditorState& state = program.state;
  state.pens.autoLabel = state.pens.autoMode == 0 ? "OFF" : "ON ";
  Screen& screen = program.services.screen;
  screen.locateText(8, 65);
  screen.printText("AUTO: ", false);
  screen.printText(state.pens.autoLabel, true);
}

}  // namespace pixboard
