// Fuzzes whole headless sessions: the input's bytes up to the first 0xFF choose keys (and a few
// pauses) from a table; what follows is the contents of A.DRW, B.DRW and C.DRW, separated by
// 0xFE. The session must end normally or by running out of keys, and after every pass of the
// editing loop the cursor and the grid must be sound. At the end its folders may hold only the
// sprite files, the drawing files as they were, and pictures the program saved, and no name
// typed may have reached outside its C: drive.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/run_program.hpp"
#include "editor/image_file.hpp"
#include "host/drives/memory_drive.hpp"
#include "services/file_names.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/support/drawing_fixtures.hpp"
#include "tests/support/grid_check.hpp"
#include "tests/support/session.hpp"

using namespace pixboard;

namespace {

constexpr std::size_t mostKeys = 400;
constexpr std::uint8_t keysEnd = 0xFF;
constexpr std::uint8_t fileEnd = 0xFE;
constexpr std::array<std::string_view, 3> fileNames = {"A.DRW", "B.DRW", "C.DRW"};

// Every command, answer and editing key, the characters of names good and bad, and pauses.
constexpr std::array<std::string_view, 64> keyTable = {
    "<Up>",       "<Down>",      "<Left>",    "<Right>",   "<Home>", "<End>", "<PgUp>", "<PgDn>",
    "s",          "l",           "n",         "c",         "h",      "q",     "p",      "y",
    "Y",          "N",           "S",         "L",         "z",      "x",     "[",      "]",
    "a",          "<Space>",     "<Enter>",   "<Esc>",     "<BS>",   "<Del>", "<Ins>",  "<Tab>",
    "<C-End>",    "<C-Left>",    "<C-Right>", "<F1>",      "b",      "d",     ".",      ",",
    "/",          "*",           "?",         "\"",        "+",      "0",     "1",      "9",
    "<wait 300>", "<wait 1000>", "<gap 0>",   "<gap 100>", "<A-x>",  "<F10>", "<lt>",   "~",
    "<Enter>",    "<Enter>",     "y",         "<Space>",   "<Esc>",  "a",     "b",      "c"};

struct Input {
  std::string keys;
  std::map<std::string, std::string> files;
};

Input split(const std::uint8_t* data, std::size_t size) {
  Input input;
  std::size_t at = 0;
  for (std::size_t count = 0; at < size && data[at] != keysEnd && count < mostKeys; ++at, ++count) {
    input.keys += keyTable[data[at] % keyTable.size()];
  }
  while (at < size && data[at] != keysEnd) {
    ++at;
  }
  if (at < size) {
    ++at;
    for (std::string_view name : fileNames) {
      const std::size_t end = std::find(data + at, data + size, fileEnd) - data;
      input.files[std::string(name)] =
          std::string(reinterpret_cast<const char*>(data + at), end - at);
      at = end + 1;
      if (at >= size) {
        break;
      }
    }
  }
  return input;
}

// Follows the cursor sprite from pass to pass. Clear and Restore (answered y) and Fill (p)
// repaint the grid over the sprite and return to the editing loop, which shows it again at the
// end of its next pass that stays in the loop; until then (a colour key's redraw may come
// first) no cell shows it. Every other pass leaves it shown once at the cursor.
class PassChecker {
 public:
  void check(const Program& program) {
    const EditorState& state = program.state;
    const std::string cursor = testing::cursorFault(state);
    fuzzing::require(cursor.empty(), cursor);
    if (!keeper_) {
      sprite_ = testing::cellPatternOf(program.images.cursorSprite);
      keeper_.emplace(sprite_);
    }
    const Framebuffer& framebuffer = program.services.screen.framebuffer();
    const testing::CellCensus& census = keeper_->census(framebuffer);
#ifdef PIXBOARD_CORPUS_REPLAY
    // Replayed as a test, every pass also counts the whole grid: counting only the rows of
    // cells drawn in since the pass before must find the same.
    const testing::CellCensus whole = testing::censusOfCells(framebuffer.pixels, sprite_);
    fuzzing::require(whole.spriteShown == census.spriteShown && whole.corrupt == census.corrupt,
                     "the census of the rows drawn in differs from the whole census");
#endif
    const std::string& key = state.keyText;
    paintedOver_ = paintedOver_ || key == "y" || key == "Y" || key == "p" || key == "P";
    // Painted over, the sprite may be shown again at the cursor or still be nowhere.
    paintedOver_ = paintedOver_ && census.spriteShown.empty();
    const std::string fault =
        testing::gridFault(census, {state.cursor.column, state.cursor.row},
                           paintedOver_ ? testing::CursorShown::no : testing::CursorShown::yes);
    fuzzing::require(fault.empty(), fault);
  }

 private:
  testing::CellPattern sprite_{};
  std::optional<testing::CellCensusKeeper> keeper_;
  bool paintedOver_ = false;
};

// Where a session runs: a drive in memory whose C:\ is /C, the session starting in its folder
// WORK with the sprite files and the drawing files. Names may reach the drive's root (a
// leading "/", or ".."), never beside it.
constexpr std::string_view driveFolder = "/C";
constexpr std::string_view workFolder = "/C/WORK";

// The words of the shipped sprite files, read by the program's own reading once per process:
// every session starts by reading the same two files, and reading them again took a fifth of a
// run. The words are given only for a file that holds the very bytes they were read from, so a
// session that changed or replaced a sprite file has it read as always.
class SpriteWords {
 public:
  SpriteWords() {
    const auto drive = std::make_shared<MemoryDrive>(std::string(driveFolder));
    testing::installSpriteFiles(*drive, std::string(workFolder));
    const std::pair<std::string_view, std::size_t> sprites[] = {
        {"PIXBOARD.ICO", image_file::cursorWords}, {"PIXBOARD.PRG", image_file::logoWords}};
    for (const auto& [name, count] : sprites) {
      const std::string path = std::string(workFolder) + "/" + std::string(name);
      std::vector<std::int16_t> words(count);
      FileChannel channel(drive);
      readImageFile(channel, FileNaming::hostPath, path, words);
      known_[{*drive->fileBytes(path), count}] = std::move(words);
    }
  }

  bool give(const MemoryDrive& drive, const FileChannel& channel,
            std::span<std::int16_t> words) const {
    const std::optional<std::string> bytes = drive.fileBytes(channel.openPath());
    if (!bytes) {
      return false;
    }
    const auto found = known_.find({*bytes, words.size()});
    if (found == known_.end()) {
      return false;
    }
    std::copy(found->second.begin(), found->second.end(), words.begin());
    return true;
  }

 private:
  std::map<std::pair<std::string, std::size_t>, std::vector<std::int16_t>> known_;
};

// The program saves a picture under the base name typed, 1 to 8 characters in capitals, and
// ".DRW". Typed in quotes, blanks are such a name too (the listing shows no such file).
bool savedName(std::string_view name) {
  if (!name.ends_with(".DRW")) {
    return false;
  }
  const std::string_view base = name.substr(0, name.size() - 4);
  return !base.empty() && base.size() <= 8 &&
         std::none_of(base.begin(), base.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// What a folder the session could write in may hold at the end: the sprite files, the drawing
// files as they were, and pictures the program saved.
void checkFolder(const MemoryDrive& drive, std::string_view folder,
                 const std::map<std::string, std::string>& files, int status) {
  const std::map<std::string, std::string> held = drive.files();
  for (const auto& [path, bytes] : held) {
    if (driveFolderOf(path) != folder) {
      continue;
    }
    const std::string name = driveNameOf(path);
    if (name == "PIXBOARD.ICO" || name == "PIXBOARD.PRG") {
      continue;
    }
    const auto original = files.find(name);
    const bool kept = original != files.end() && original->second == bytes;
    const bool saved = savedName(name) && testing::isSavedPicture(bytes);
    // The load dialog's probe makes an empty file of a missing name and deletes it after the
    // key that follows "FILE NOT FIND"; a session that ran out waiting for that key leaves it.
    const bool probed =
        status == ExitStatus::scriptRanOut && name.ends_with(".DRW") && bytes.empty();
    fuzzing::require(kept || saved || probed,
                     std::string(folder) + " holds " + name + " as it should not");
  }
  for (const auto& [name, bytes] : files) {
    // Loading an empty drawing file deletes it; nothing else may go.
    fuzzing::require(held.contains(std::string(folder) + "/" + name) || bytes.empty(),
                     name + " is gone");
  }
}

void checkFolders(const MemoryDrive& drive, const Input& input, int status) {
  for (const auto& [path, bytes] : drive.files()) {
    const std::string folder = driveFolderOf(path);
    fuzzing::require(folder == driveFolder || folder == workFolder,
                     "a name reached outside C:\\WORK and C:\\ to " + path);
  }
  checkFolder(drive, driveFolder, {}, status);
  checkFolder(drive, workFolder, input.files, status);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = split(data, size);
  const auto drive = std::make_shared<MemoryDrive>(std::string(driveFolder));
  drive->setCurrentDirectory(std::string(workFolder));
  testing::installSpriteFiles(*drive, std::string(workFolder));
  for (const auto& [name, bytes] : input.files) {
    drive->addFile(std::string(workFolder) + "/" + name, bytes);
  }
  static const SpriteWords spriteWords;
  testing::Session session(input.keys, drive);
  session.program.knownSpriteWords = [&drive](const FileChannel& channel,
                                              std::span<std::int16_t> words) {
    return spriteWords.give(*drive, channel, words);
  };
  PassChecker checker;
  session.program.onEditPass = [&checker](const Program& program) { checker.check(program); };
  const int status = session.run();
  fuzzing::require(status == ExitStatus::ended || status == ExitStatus::scriptRanOut,
                   "the session ended with status " + std::to_string(status));
  checkFolders(*drive, input, status);
  return 0;
}
