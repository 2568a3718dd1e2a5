// Writes the framebuffer as a 640x350 PNG in the exact RGB values of the 16 colours, and reads
// such a picture back; encodes pictures of colour numbers as indexed PNGs in the 16 colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/drive.hpp"
#include "host/host.hpp"

namespace pixboard {

// The screen as the bytes of a 640x350 RGB PNG, its pixels screen-shaped (see PngPixels).
// Throws std::runtime_error when libpng fails.
std::vector<std::uint8_t> screenshotPng(const Framebuffer& framebuffer);
// Writes it whole as an output file on the drive (see OutputFile); throws HostOutputError naming
// `what` and `path` when it cannot be written.
void writeScreenshotPng(const Framebuffer& framebuffer, Drive& drive, const std::string& what,
                        const std::string& path);

// Which of the 16 colours an indexed PNG's palette holds.
enum class PngPalette {
  coloursUsed,  // those the picture uses, for the smallest file
  allSixteen,   // every one, each at its colour number
};

// The shape of a PNG's pixels.
enum class PngPixels {
  square,        // a picture's own pixels
  screenShaped,  // the screen's: 640x350 shown at 4:3, with a pHYs chunk that says so
};

// A picture of colour numbers 0..15 (row by row from the top) as the bytes of an indexed PNG
// in the 16 colours; with `colourZeroTransparent`, a tRNS chunk makes colour 0 fully
// transparent. Throws std::runtime_error when libpng fails.
std::vector<std::uint8_t> indexedPng(int width, int height, std::span<const std::uint8_t> colours,
                                     bool colourZeroTransparent = false,
                                     PngPalette palette = PngPalette::coloursUsed,
                                     PngPixels pixels = PngPixels::square);

}  // namespace pixboard
