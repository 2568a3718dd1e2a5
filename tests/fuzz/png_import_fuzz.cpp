// Fuzzes the PNG side of the converter: the first byte chooses the scale (1 to 4, or worked out
// from the size) and whether only the whole block is accepted, the rest is the PNG. A read either
// refuses the file or gives an image of an accepted size; a picture imported from it becomes a
// drawing that shows it again, and its own PNG export reads back as the same picture with every
// pixel exact.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "convert/palette_mapping.hpp"
#include "convert/png_input.hpp"
#include "host/common/png_writer.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace pixboard;

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File memoryFile(const std::uint8_t* data, std::size_t size) {
  return File(::fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), std::fclose);
}

void checkExport(const Picture& picture) {
  const std::vector<std::uint8_t> png = indexedPng(picture.width, picture.height, picture.colours);
  File file = memoryFile(png.data(), png.size());
  const RgbaImage image = readPngImage(file.get(), 1, AcceptedExtents::pictureOrBlock);
  const ImportedPicture again = importPicture(image, 1, AcceptedExtents::pictureOrBlock);
  fuzzing::require(again.picture == picture, "the export reads back as another picture");
  fuzzing::require(again.inexactPixels == 0 && again.transparentPixels == 0,
                   "the export holds colours outside the palette");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::optional<int> scale =
      (data[0] & 8) != 0 ? std::nullopt : std::optional<int>(1 + (data[0] & 3));
  const AcceptedExtents accepted =
      (data[0] & 4) != 0 ? AcceptedExtents::blockOnly : AcceptedExtents::pictureOrBlock;
  File file = memoryFile(data + 1, size - 1);
  fuzzing::require(file != nullptr, "cannot open the input in memory");

  RgbaImage image;
  ImportedPicture imported;
  try {
    image = readPngImage(file.get(), scale, accepted);
    const auto [extent, imageScale] = importSize(image.width, image.height, scale, accepted);
    fuzzing::require(!scale || imageScale == *scale, "a given scale was not the one used");
    fuzzing::require(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4,
                     "the image's pixels do not fill its size");
    fuzzing::require(extent == Extent::block || accepted == AcceptedExtents::pictureOrBlock,
                     "a picture passed where only the block is accepted");
    imported = importPicture(image, scale, accepted);
  } catch (const ConversionError&) {
    return 0;
  }
  const Picture& picture = imported.picture;
  const Extent extent =
      picture.width == extentWidth(Extent::block) ? Extent::block : Extent::picture;
  fuzzing::require(pictureOfDrawing(drawingOfPicture(picture), extent) == picture,
                   "the drawing of the picture shows another picture");
  checkExport(picture);
  return 0;
}
