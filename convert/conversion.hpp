// One conversion between a drawing file and a PNG, the direction given by the extensions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixboard {

enum class FileKind { drawing, png };

struct ConversionOptions {
  int scale = 1;       // each pixel of the drawing an N x N square of the PNG
  bool block = false;  // the whole 43 x 31 block rather than the 42 x 30 picture
};

// ".DRW" or ".png" in any case; nothing for another extension.
std::optional<FileKind> fileKindOf(std::string_view path);

// The path with its extension replaced by the one of the kind (".DRW" or ".png"), or with it
// added when the path has none.
std::string pathWithKind(std::string_view path, FileKind kind);

// Converts the file at `in` into `out`, which must be of the other kind. Returns the notes worth
// telling (pixels that were no palette colour, data no pixel can show). Throws ConversionError
// whose text names the file and says why.
std::vector<std::string> convertFile(const std::string& in, const std::string& out,
                                     const ConversionOptions& options);

}  // namespace pixboard
