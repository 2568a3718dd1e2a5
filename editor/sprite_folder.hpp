// Where the start-up reads a sprite file from: the current folder or the installed data folder.
#pragma once

namespace pixboard {

enum class SpriteFolder { current, data };

// The current folder whenever it holds the file, even one that turns out unusable (the user's
// own file is reported rather than silently passed over); the data folder when only that holds
// it; and the current folder when neither does, whose open then reports the file missing.
constexpr SpriteFolder spriteFolder(bool inCurrentFolder, bool inDataFolder) {
  return !inCurrentFolder && inDataFolder ? SpriteFolder::data : SpriteFolder::current;
}

}  // namespace pixboard
