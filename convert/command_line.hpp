// The converter's command line: one conversion IN OUT, or many with --to.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.hpp"

namespace pixboard {

// The converter's exit statuses.
struct ConvertStatus {
  static constexpr int done = 0;        // every conversion done (or help, version)
  static constexpr int fileFailed = 1;  // a file could not be converted or written
  static constexpr int usageError = 2;  // the command line was unusable
};

struct ConvertCommand {
  enum class Action { convert, thumbnail, sheet, animate, help, version } action = Action::convert;
  ConversionOptions options;
  int thumbnailSize = 0;            // --thumbnail: the largest width and height of the PNG
  std::optional<FileKind> to;       // set by --to: each input converted beside itself
  std::string output;               // --sheet's PNG or --animate's GIF
  std::optional<std::string> data;  // --data: the sheet's frame list
  int columns = 0;                  // --columns: frames a row of the sheet; 0 all in one row
  std::optional<int> delayMs;       // --delay: each frame's time
  std::vector<std::string> files;   // for a thumbnail: the drawing, then the PNG
};

// Reads the arguments after the program's name. Throws std::invalid_argument with a message
// for a usage error.
ConvertCommand parseConvertCommand(std::span<const std::string_view> arguments);

// The usage text, for --help and after a usage error.
std::string_view convertUsage();

}  // namespace pixboard
