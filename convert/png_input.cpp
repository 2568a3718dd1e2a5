// Decoding with libpng's full interface, so that every checksum is checked and the size is known
// before the pixels are: palettes and grey expanded, 16-bit samples scaled to 8 bits exactly
// (0xAAAA becomes 0xAA), no gamma applied, and an opaque alpha added where there is none.
#include "convert/png_input.hpp"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "host/drives/host_files.hpp"

namespace pixboard {
namespace {

// What a PNG may hold besides its rows (its chunks of text, colour and the like), at most.
constexpr std::uint64_t mostBytesBeyondRows = 1 << 20;

// What a read keeps across libpng's jump back on an error.
struct ReadState {
  std::FILE* file = nullptr;
  std::string failure;
};

void readBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, state->file) != length) {
    png_error(png, std::ferror(state->file) ? "cannot be read" : "ends too early (truncated)");
  }
}

void recordError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  if (state->failure.empty()) {
    state->failure = message;
  }
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void requestRgba(png_structp png, png_infop info) {
  const png_byte colourType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha yet
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

}  // namespace

RgbaImage readPngImage(std::FILE* file, std::optional<int> scale, AcceptedExtents accepted) {
  ReadState state{file, {}};
  RgbaImage image;
  std::vector<png_bytep> rows;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, recordError, ignoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw ConversionError("not enough memory to read it");
  }
  // libpng reports its errors by jumping back here; the objects above outlive the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ConversionError("is not a readable PNG: " + state.failure);
  }
  png_set_read_fn(png, &state, readBytes);
  // A damaged chunk of any kind refuses the file, and so does a damaged stream.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);

  const auto width = png_get_image_width(png, info);
  const auto height = png_get_image_height(png, info);
  // libpng keeps both below a million, so they fit an int.
  try {
    importSize(static_cast<int>(width), static_cast<int>(height), scale, accepted);
  } catch (const ConversionError&) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  // A file far larger than its rows can be is refused before anything is inflated: extra data
  // after the rows would otherwise cost without end.
  const std::uint64_t mostBytes =
      mostBytesBeyondRows + static_cast<std::uint64_t>(height) * (png_get_rowbytes(png, info) + 1);
  struct stat status {};
  if (::fstat(::fileno(file), &status) == 0 &&
      static_cast<std::uint64_t>(status.st_size) > mostBytes) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw ConversionError("is larger than its pixels explain: " + std::to_string(status.st_size) +
                          " bytes, at most " + std::to_string(mostBytes) + " for " +
                          std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  requestRgba(png, info);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
  }
  // Reading stops at the last row: whatever follows it shows no pixel.
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

RgbaImage readPngFile(const std::string& path, std::optional<int> scale, AcceptedExtents accepted) {
  // The services' own open: a FIFO cannot hold the converter, and only regular files pass.
  int descriptor = -1;
  bool regular = true;
  if (const int failure = openRegularFile(path, O_RDONLY, descriptor, regular); failure != 0) {
    throw ConversionError(std::strerror(failure));
  }
  if (!regular) {
    throw ConversionError("is not a regular file");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(descriptor, "rb"), std::fclose);
  if (!file) {
    ::close(descriptor);
    throw ConversionError(std::strerror(errno));
  }
  return readPngImage(file.get(), scale, accepted);
}

}  // namespace pixboard
