// Reads text back from the screen's pixels by matching them against the glyphs.
#pragma once

#include <string>

#include "host/host.hpp"

namespace pixboard::testing {

// The character shown in a text cell, or '\0' when the cell shows no glyph exactly.
char characterAt(const Framebuffer& framebuffer, int row, int column);

// The characters shown in text row `row` from `column` on.
std::string textAt(const Framebuffer& framebuffer, int row, int column, int length);

}  // namespace pixboard::testing
