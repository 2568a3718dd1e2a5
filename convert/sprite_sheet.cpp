// Sheet layout, the sheet's pixels and its frame list. The JSON is written by hand: a fixed shape
// of numbers, booleans and a few strings needs no library.
#include "convert/sprite_sheet.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "convert/palette_mapping.hpp"

namespace pixboard {
namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(std::string_view text) {
  // The text must hold at least one byte, because the first is read before any size check;
  // jsonString calls this only while text remains. The cast matters where char is signed, as bytes
  // from 0x80 up would otherwise compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  // Lead bytes 0x80 to 0xBF are continuations, 0xC0 and 0xC1 could only begin overlong forms, and
  // 0xF5 upwards would pass U+10FFFF, so all of these give 0.
  std::size_t length = first < 0x80                    ? 1
                       : first >= 0xC2 && first < 0xE0 ? 2
                       : first >= 0xE0 && first < 0xF0 ? 3
                       : first >= 0xF0 && first < 0xF5 ? 4
                                                       : 0;
  // A sequence cut off by the end of the text stops here, which keeps the indexing below within
  // bounds.
  if (length == 0 || length > text.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return 0;
    }
  }
  // These four lead bytes narrow the range of the second byte. For example, 0xED 0xA0 0x80 has
  // well-formed continuations but encodes the surrogate U+D800, so it is refused.
  const bool overlongOrSurrogate =
      (first == 0xE0 && byte(1) < 0xA0) || (first == 0xED && byte(1) >= 0xA0) ||
      (first == 0xF0 && byte(1) < 0x90) || (first == 0xF4 && byte(1) >= 0x90);
  return overlongOrSurrogate ? 0 : length;
}

std::string sizeObject(int width, int height) {
  return "{ \"w\": " + std::to_string(width) + ", \"h\": " + std::to_string(height) + " }";
}

std::string rectangleObject(int x, int y, int width, int height) {
  return "{ \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
         ", \"w\": " + std::to_string(width) + ", \"h\": " + std::to_string(height) + " }";
}

}  // namespace

SheetLayout sheetLayout(int frames, int columns, Extent extent, int scale) {
  SheetLayout layout;
  layout.frames = frames;
  // Five frames give 5 columns when 0 or 8 are asked for, and 2 columns in 3 rows when 2 are. The
  // lower bound of 1 keeps rows(), frameX() and frameY() from dividing by zero when there are no
  // frames.
  layout.columns = std::max(1, columns == 0 ? frames : std::min(columns, frames));
  layout.frameWidth = extentWidth(extent) * scale;
  layout.frameHeight = extentHeight(extent) * scale;
  layout.scale = scale;
  return layout;
}

// Each picture must have the extent the layout was made for, and there must be no more pictures
// than layout.frames: the copy does not clip, so a larger picture or an extra one could write
// outside its cell or the sheet.
Picture sheetPicture(const std::vector<Picture>& pictures, const SheetLayout& layout) {
  Picture sheet{layout.width(), layout.height(), {}};
  sheet.colours.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
  for (std::size_t frame = 0; frame < pictures.size(); ++frame) {
    const Picture scaled = scaledPicture(pictures[frame], layout.scale);
    const int left = layout.frameX(static_cast<int>(frame));
    const int top = layout.frameY(static_cast<int>(frame));
    for (int y = 0; y < scaled.height; ++y) {
      const auto row = scaled.colours.begin() + static_cast<std::ptrdiff_t>(y) * scaled.width;
      // With 42 x 30 pictures at scale 1 in 2 columns, frame 3 has left 42 and top 30; its first
      // row starts at 30 * 84 + 42 = 2562.
      std::copy(row, row + scaled.width,
                sheet.colours.begin() + static_cast<std::ptrdiff_t>(top + y) * sheet.width + left);
    }
  }
  return sheet;
}

std::vector<std::string> frameNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  std::map<std::string, int> seen;
  for (const std::string& path : paths) {
    const std::string name = std::filesystem::path(path).filename().string();
    // Names are counted without their folders, so a/X.DRW and b/X.DRW become "X.DRW" and "X.DRW
    // (2)". The order of the paths decides which one stays plain.
    const int count = ++seen[name];
    names.push_back(count == 1 ? name : name + " (" + std::to_string(count) + ")");
  }
  return names;
}

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  while (!text.empty()) {
    const std::size_t length = utf8Length(text);
    const unsigned char first = static_cast<unsigned char>(text.front());
    if (length == 0) {
      // Only one byte is dropped, so decoding resumes at the very next one: 0xE2 0x82 0x41 gives
      // two replacements and then "A", losing no valid character.
      json += "\\ufffd";
      text.remove_prefix(1);
      continue;
    }
    if (first == '"' || first == '\\') {
      json += '\\';
      json += static_cast<char>(first);
    } else if (first < 0x20) {
      // The escape takes six characters and a terminating null, which fits in the eight.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", first);
      json += escape;
    } else {
      json.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return json + "\"";
}

// The names set how many frames are listed while the sheet size comes from the layout, so
// names.size() must equal layout.frames.
std::string sheetData(const std::vector<std::string>& names, const SheetLayout& layout,
                      const SheetMeta& meta) {
  std::string json = "{\n  \"frames\": [";
  for (std::size_t frame = 0; frame < names.size(); ++frame) {
    const int x = layout.frameX(static_cast<int>(frame));
    const int y = layout.frameY(static_cast<int>(frame));
    // The comma goes before each frame but the first, since JSON allows none after the last.
    json += frame == 0 ? "\n" : ",\n";
    json += "    {\n      \"filename\": " + jsonString(names[frame]) + ",\n";
    json +=
        "      \"frame\": " + rectangleObject(x, y, layout.frameWidth, layout.frameHeight) + ",\n";
    json += "      \"rotated\": false,\n      \"trimmed\": false,\n";
    json += "      \"spriteSourceSize\": " +
            rectangleObject(0, 0, layout.frameWidth, layout.frameHeight) + ",\n";
    json += "      \"sourceSize\": " + sizeObject(layout.frameWidth, layout.frameHeight) + ",\n";
    json += "      \"duration\": " + std::to_string(meta.durationMs) + "\n    }";
  }
  json += "\n  ],\n  \"meta\": {\n";
  json += "    \"app\": \"pixboard-convert\",\n";
  json += "    \"version\": " + jsonString(meta.version) + ",\n";
  json += "    \"image\": " + jsonString(meta.image) + ",\n";
  // The sheet is an indexed PNG.
  json += "    \"format\": \"I8\",\n";
  json += "    \"size\": " + sizeObject(layout.width(), layout.height()) + ",\n";
  json += "    \"scale\": \"" + std::to_string(layout.scale) + "\"\n  }\n}\n";
  return json;
}

}  // namespace pixboard
