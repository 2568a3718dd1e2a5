// A sprite sheet of drawings written as a PNG and, when asked, its frame list beside it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/conversion.hpp"

namespace pixboard {

struct SheetRequest {
  std::string png;
  std::optional<std::string> data;  // the JSON frame list
  int columns = 0;                  // 0: all in one row
  int durationMs = 100;             // each frame's, in the frame list
  std::string version;              // the converter's, in the frame list
};

// Reads every drawing, then writes the sheet and its frame list; nothing is written when a
// drawing cannot be read. Throws ConversionError naming the file and why.
void writeSheet(const std::vector<std::string>& drawings, const SheetRequest& request,
                const ConversionOptions& options);

// The sheet's path as the frame list's reader, in the frame list's folder, finds it.
std::string imagePathFrom(const std::string& data, const std::string& png);

}  // namespace pixboard
