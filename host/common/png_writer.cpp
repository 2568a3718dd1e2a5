// Writes the framebuffer as an 8-bit RGB PNG through libpng, colour numbers turned into the
// palette's exact values; reads PNGs back through libpng's simplified interface; encodes indexed
// PNGs into memory, so that callers can put the file in place whole.
#include "host/common/png_writer.hpp"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace pixboard {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void failed(const std::string& path) {
  throw HostOutputError("cannot write the screenshot " + path);
}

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

}  // namespace

std::vector<std::uint8_t> indexedPng(int width, int height, std::span<const std::uint8_t> colours,
                                     bool colourZeroTransparent) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(colours.data() + static_cast<std::size_t>(y) * width);
  }
  std::array<png_color, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<png_byte>(paletteRgb[i] >> 16),
                  static_cast<png_byte>(paletteRgb[i] >> 8), static_cast<png_byte>(paletteRgb[i])};
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot encode the picture");
  }
  // libpng reports its errors by jumping back here; nothing with a destructor lives between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot encode the picture");
  }
  png_set_write_fn(png, &bytes, appendBytes, noFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (colourZeroTransparent) {
    // The alphas of the first palette entries; those past the chunk's end stay opaque.
    png_byte alpha[] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  png_set_rows(png, info, rows.data());
  // One colour number a byte in, two pixels a byte out.
  png_write_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

void writeScreenshotPng(const Framebuffer& framebuffer, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    failed(path);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    failed(path);
  }
  std::vector<png_byte> rgb = rgbRows(framebuffer);
  std::vector<png_bytep> rows(screenHeight);
  for (int y = 0; y < screenHeight; ++y) {
    rows[y] = rgb.data() + static_cast<std::size_t>(y) * screenWidth * 3;
  }
  // libpng reports its errors by jumping back here; nothing with a destructor lives between.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    failed(path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    failed(path);
  }
}

RgbImage readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    throw std::runtime_error("cannot read the picture " + path);
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    throw std::runtime_error("cannot read the picture " + path);
  }
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(rgb.size() / 3);
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    result.pixels[i] =
        (std::uint32_t{rgb[i * 3]} << 16) | (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
  }
  return result;
}

}  // namespace pixboard
