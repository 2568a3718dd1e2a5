// PNG files read through libpng into 8-bit RGBA, whatever their colour type and depth.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "convert/palette_mapping.hpp"

namespace pixboard {

// Reads a PNG whose size is one the import accepts (at this scale, when one is given); the size
// is checked before any pixel is decoded. Throws ConversionError for a damaged file (truncated, a
// bad checksum, bad data) or a size not accepted.
RgbaImage readPngImage(std::FILE* file, std::optional<int> scale, AcceptedExtents accepted);

// The same for the file at the path, which must be a regular file.
RgbaImage readPngFile(const std::string& path, std::optional<int> scale, AcceptedExtents accepted);

}  // namespace pixboard
