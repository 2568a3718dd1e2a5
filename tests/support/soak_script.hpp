// A long random session as a key script, built from whole actions (a move, a question and its
// answer, a complete save or load dialog ...), with what each action leaves behind: which keys
// it takes, what it does to the drawing files, and whether it paints over the cursor sprite.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pixboard::testing {

// What loading a drawing file does.
enum class DrawingKind {
  picture,   // loads and shows
  tooShort,  // fewer than 401 integers: error 62
  overflow,  // an integer out of range: error 6
  tooWide,   // its block cannot be put: error 5 once read, the picture kept
  empty,     // length 0: "FILE NOT FIND", and the file is deleted
};

using DrawingFiles = std::map<std::string, DrawingKind>;  // by host file name, e.g. "PIC1.DRW"

struct SoakAction {
  std::string description;
  std::size_t firstKey = 0;  // index in the script's keys
  std::size_t keyCount = 0;
  bool typedAhead = false;  // its keys come at one instant
  // It repaints every cell (clear, restore, fill) and returns to the editing loop, which then
  // finds the sprite painted over and shows it again on its next pass.
  bool paintsOverSprite = false;
  // Drawing files it creates, rewrites (a kind) or deletes (nothing).
  std::vector<std::pair<std::string, std::optional<DrawingKind>>> fileChanges;

  std::size_t endKey() const { return firstKey + keyCount; }
};

struct SoakScript {
  std::string text;
  std::size_t keyCount = 0;
  std::vector<SoakAction> actions;
  std::vector<std::uint32_t> actionOfKey;
};

// Random actions, seeded, until at least `keys` keys are typed, then Q and y to end. `files`
// are the drawing files in the folder at the start.
SoakScript makeSoakScript(std::uint64_t seed, std::size_t keys, const DrawingFiles& files);

}  // namespace pixboard::testing
