// Writes the fixture PNGs with libpng into memory: samples packed big-endian at 16 bits, and
// below 8 bits packed by libpng.
#include "tests/convert/png_fixtures.hpp"

#include <png.h>

#include <stdexcept>

#include "host/host.hpp"

namespace pixboard::testing {
namespace {

// Builds PNG files in memory from a PngFixture and supplies what the tests compare them with.
// pngBytes asks the fixture's sample function for every pixel, lays the answers out as row buffers
// and has libpng write them through a callback that appends to a string. paletteSamples turns a
// palette index into samples such a function can return, and stripeCells gives the painted cells
// for the same picture. withBadDataChecksum works on a finished file, walking its chunks to damage
// one.
int channels(PngColour colour) {
  switch (colour) {
    case PngColour::grey:
    case PngColour::palette:
      return 1;
    case PngColour::greyAlpha:
      return 2;
    case PngColour::rgb:
      return 3;
    case PngColour::rgba:
      return 4;
  }
  return 0;
}

// The io pointer is the string given to png_set_write_fn, so that string has to stay alive until
// the write ends. libpng calls this repeatedly, and each call adds to the end.
void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void noFlush(png_structp) {}

// Goes through unsigned char because a plain char of 0x80 or more may be negative and would fill
// the upper bits when widened. The caller makes sure that four bytes exist from the given
// position.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

}  // namespace

std::vector<std::uint16_t> paletteSamples(int colour, int bitDepth) {
  // 257 is 0x101, so multiplying repeats the byte in both halves: 170 * 257 = 43690, and 255 * 257
  // = 65535, which keeps full intensity at full scale.
  const int repeat = bitDepth == 16 ? 257 : 1;
  const std::uint32_t rgb = paletteRgb[colour];
  return {static_cast<std::uint16_t>((rgb >> 16 & 0xFF) * repeat),
          static_cast<std::uint16_t>((rgb >> 8 & 0xFF) * repeat),
          static_cast<std::uint16_t>((rgb & 0xFF) * repeat)};
}

std::string pngBytes(const PngFixture& fixture) {
  const int perPixel = channels(fixture.colour);
  const int sampleBytes = fixture.bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<png_byte>> rows(fixture.height);
  for (int y = 0; y < fixture.height; ++y) {
    for (int x = 0; x < fixture.width; ++x) {
      const std::vector<std::uint16_t> samples = fixture.samples(x, y);
      // libpng gets bare row pointers without lengths, so a pixel with too few samples would make
      // it read past the end of the row.
      if (static_cast<int>(samples.size()) != perPixel) {
        throw std::logic_error("wrong number of samples");
      }
      for (const std::uint16_t sample : samples) {
        // Below 8 bits a sample still takes a whole byte here; the packing happens in
        // png_write_png.
        if (sampleBytes == 2) {
          rows[y].push_back(static_cast<png_byte>(sample >> 8));
        }
        rows[y].push_back(static_cast<png_byte>(sample));
      }
    }
  }
  // These point into the buffers of rows, which must not grow or move until the file is written.
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) {
    rowPointers.push_back(row.data());
  }
  std::vector<png_color> palette;
  for (const std::uint32_t rgb : fixture.palette) {
    palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)});
  }
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a nonzero value. The structs are
  // freed here, and the failure goes on as an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed on a fixture");
  }
  png_set_write_fn(png, &bytes, append, noFlush);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth,
               static_cast<int>(fixture.colour), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (!fixture.paletteAlpha.empty()) {
    png_set_tRNS(png, info, fixture.paletteAlpha.data(),
                 static_cast<int>(fixture.paletteAlpha.size()), nullptr);
  }
  png_set_rows(png, info, rowPointers.data());
  // With PACKING, libpng squeezes the one-byte samples together: at 2 bits, four pixels share a
  // byte. At 8 and 16 bits the rows already have the file's layout.
  png_write_png(png, info, fixture.bitDepth < 8 ? PNG_TRANSFORM_PACKING : PNG_TRANSFORM_IDENTITY,
                nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<PaintedCell> stripeCells(int width, int height,
                                     const std::function<int(int x, int y)>& colour) {
  const int first = width == 43 ? 0 : 1;
  std::vector<PaintedCell> cells;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The colour function gets picture coordinates, without the shift: pixel (0, 0) of a 42-wide
      // picture is painted at cell (1, 1) in colour(0, 0).
      cells.push_back({x + first, y + first, colour(x, y)});
    }
  }
  return cells;
}

std::string withBadDataChecksum(std::string png) {
  // Chunks after the 8-byte signature: length, type, data, checksum.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = bigEndian(png, at);
    if (png.compare(at + 4, 4, "IDAT") == 0) {
      // Skipping 4 bytes of length, 4 of type and the data lands on the first checksum byte. The
      // data itself stays intact, so the checksum is the one thing that disagrees.
      png[at + 8 + length] = static_cast<char>(png[at + 8 + length] ^ 1);
      return png;
    }
    // Length, type and checksum take 12 bytes besides the data: a 13-byte IHDR at 8 puts the next
    // chunk at 33.
    at += 12 + length;
  }
  throw std::logic_error("no data chunk");
}

}  // namespace pixboard::testing
