// Drawing files for long sessions: pictures written the way the program writes them, and files
// that fail to load in each of the ways a load can fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/soak_script.hpp"

namespace pixboard::testing {

// The bytes of a file of the kind; `seed` varies the picture, and an odd seed spells a picture
// with commas and line breaks as another writer might.
std::string drawingFileBytes(DrawingKind kind, std::uint32_t seed);

// True when the bytes are exactly what the program writes for a saved picture: 401 integers,
// a 43 x 31 block, one line.
bool isSavedPicture(const std::string& bytes);

}  // namespace pixboard::testing
