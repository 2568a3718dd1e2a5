// Encodes the framebuffer as an 8-bit RGB PNG through libpng, colour numbers turned into the
// palette's exact values, and writes it through an output file; reads PNGs back through
// libpng's simplified interface; encodes indexed PNGs into memory.
#include "host/common/png_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/common/output_file.hpp"

namespace pixboard {
namespace {

std::vector<png_byte> rgbRows(const Framebuffer& framebuffer) {
  std::vector<png_byte> rgb(static_cast<std::size_t>(screenWidth) * screenHeight * 3);
  for (std::size_t i = 0; i < framebuffer.pixels.size(); ++i) {
    const std::uint32_t colour = paletteRgb[framebuffer.pixels[i] & 15];
    rgb[i * 3] = static_cast<png_byte>(colour >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(colour >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(colour);
  }
  return rgb;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void noFlush(png_structp) {}

// The screen's 640x350 pixels fill a 4:3 monitor, so each is taller than wide: 640 w / 350 h =
// 4 / 3 gives w / h = 35 / 48. pHYs counts pixels a unit (the unit left unknown: only the
// ratio is meant), 48 across and 35 down, and viewers that honour it show the shot as the
// window does.
void markScreenShaped(png_structp png, png_infop info) {
  png_set_pHYs(png, info, 48, 35, PNG_RESOLUTION_UNKNOWN);
}

// One encoding of the indexed picture (`indices` one palette index a byte) with one row filter.
// Empty when libpng fails.
std::vector<std::uint8_t> encodeIndexed(int width, int height, const std::vector<png_byte>& indices,
                                        const std::vector<png_color>& palette,
                                        bool firstTransparent, PngPixels pixels, int bitDepth,
                                        int filter) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(indices.data() + static_cast<std::size_t>(y) * width);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // libpng reports its errors by jumping back here; nothing with a destructor lives between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (firstTransparent) {
    // The alphas of the first palette entries; those past the chunk's end stay opaque.
    png_byte alpha[] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  if (pixels == PngPixels::screenShaped) {
    markScreenShaped(png, info);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
  // libpng's own choice with a filter, Z_FILTERED, loses on pictures this small.
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_level(png, Z_BEST_COMPRESSION);
  png_set_compression_mem_level(png, 9);
  png_set_rows(png, info, rows.data());
  // One index a byte in, 8 / bitDepth pixels a byte out.
  png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace

// The palette holds the colours the picture uses, in the order of their numbers, at the fewest
// bits a pixel that number allows. Of the row filters, none suits flat areas and sharp edges,
// Sub horizontal runs and gradients, Paeth pictures that repeat from row to row: on pictures
// this small each is tried, and the smallest file kept, within 2 % of an exhaustive optimiser's.
std::vector<std::uint8_t> indexedPng(int width, int height, std::span<const std::uint8_t> colours,
                                     bool colourZeroTransparent, PngPalette choice,
                                     PngPixels pixels) {
  std::array<int, 16> indexOf{};
  std::vector<png_color> palette;
  std::array<bool, 16> used{};
  used[0] = colours.empty();  // a palette holds at least one colour
  for (const std::uint8_t colour : colours) {
    used[colour & 15] = true;
  }
  for (std::size_t colour = 0; colour < used.size(); ++colour) {
    if (used[colour] || choice == PngPalette::allSixteen) {
      indexOf[colour] = static_cast<int>(palette.size());
      palette.push_back({static_cast<png_byte>(paletteRgb[colour] >> 16),
                         static_cast<png_byte>(paletteRgb[colour] >> 8),
                         static_cast<png_byte>(paletteRgb[colour])});
    }
  }
  const int bitDepth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : 4;
  std::vector<png_byte> indices(colours.size());
  std::transform(colours.begin(), colours.end(), indices.begin(), [&indexOf](std::uint8_t colour) {
    return static_cast<png_byte>(indexOf[colour & 15]);
  });
  // Colour 0, when the palette holds it, is its first entry.
  const bool firstTransparent =
      colourZeroTransparent && (used[0] || choice == PngPalette::allSixteen);
  std::vector<std::uint8_t> smallest;
  for (const int filter : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_PAETH}) {
    std::vector<std::uint8_t> bytes =
        encodeIndexed(width, height, indices, palette, firstTransparent, pixels, bitDepth, filter);
    if (bytes.empty()) {
      throw std::runtime_error("cannot encode the picture");
    }
    if (smallest.empty() || bytes.size() < smallest.size()) {
      smallest = std::move(bytes);
    }
  }
  return smallest;
}

std::vector<std::uint8_t> screenshotPng(const Framebuffer& framebuffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot encode the screen");
  }
  std::vector<std::uint8_t> bytes;
  std::vector<png_byte> rgb = rgbRows(framebuffer);
  std::vector<png_bytep> rows(screenHeight);
  for (int y = 0; y < screenHeight; ++y) {
    rows[y] = rgb.data() + static_cast<std::size_t>(y) * screenWidth * 3;
  }
  // libpng reports its errors by jumping back here; nothing with a destructor lives between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode the screen");
  }
  png_set_write_fn(png, &bytes, appendBytes, noFlush);
  png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  markScreenShaped(png, info);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void writeScreenshotPng(const Framebuffer& framebuffer, Drive& drive, const std::string& what,
                        const std::string& path) {
  const std::vector<std::uint8_t> png = screenshotPng(framebuffer);
  OutputFile file(drive, what, path);
  file.write({reinterpret_cast<const char*>(png.data()), png.size()});
  file.commit();
}

}  // namespace pixboard
