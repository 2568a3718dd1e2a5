// Sprite sheets: the drawings' pictures side by side in rows, and the frame list game frameworks
// read with it (JSON, an array of frames with their rectangles, and the sheet's meta data).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/picture.hpp"

namespace pixboard {

// Where the frames go: `columns` a row, left to right and top to bottom, in sheet pixels.
struct SheetLayout {
  int frames = 0;
  int columns = 1;
  int frameWidth = 0;   // a picture's width times the scale
  int frameHeight = 0;  // a picture's height times the scale
  int scale = 1;

  int rows() const { return (frames + columns - 1) / columns; }
  int width() const { return columns * frameWidth; }
  int height() const { return rows() * frameHeight; }
  int frameX(int frame) const { return frame % columns * frameWidth; }
  int frameY(int frame) const { return frame / columns * frameHeight; }
};

// The layout of this many frames of the extent: `columns` a row (all in one row when 0; never
// more columns than frames).
SheetLayout sheetLayout(int frames, int columns, Extent extent, int scale);

// The sheet of the pictures (all of one extent) at the layout's scale; cells without a frame
// are colour 0.
Picture sheetPicture(const std::vector<Picture>& pictures, const SheetLayout& layout);

// What the frame list says besides the frames.
struct SheetMeta {
  std::string version;   // the converter's
  std::string image;     // the sheet's file as the frame list's reader finds it: beside it
  int durationMs = 100;  // each frame's
};

// The frame names of these files: each file's own name, a repeated name followed by " (2)",
// " (3)" and so on, so that every frame can be looked up by its name.
std::vector<std::string> frameNames(const std::vector<std::string>& paths);

// The frame list, as JSON: `frames` an array of {filename, frame, rotated, trimmed,
// spriteSourceSize, sourceSize, duration}; `meta` {app, version, image, format, size, scale}.
std::string sheetData(const std::vector<std::string>& names, const SheetLayout& layout,
                      const SheetMeta& meta);

// The text as a JSON string, quotes included; bytes that are no UTF-8 become U+FFFD.
std::string jsonString(std::string_view text);

}  // namespace pixboard
