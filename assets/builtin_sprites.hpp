// Built-in copies of the shipped sprite files, for when a sprite file is missing or unusable.
#pragma once

#include <cstdint>
#include <span>

namespace pixboard {

// The words of PIXBOARD.ICO (the cursor) and PIXBOARD.PRG (the logo), as shipped.
std::span<const std::int16_t> builtinCursorSprite();
std::span<const std::int16_t> builtinLogoSprite();

}  // namespace pixboard
