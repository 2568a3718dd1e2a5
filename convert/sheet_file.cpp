// The sheet's pixels through the indexed PNG encoder, the frame list as text; both pass through
// pending files and are put in place only once both are written.
#include "convert/sheet_file.hpp"

#include <filesystem>

#include "convert/conversion_error.hpp"
#include "convert/sprite_sheet.hpp"
#include "host/common/png_writer.hpp"

namespace pixboard {
namespace {

// Far past any sheet a game loads, and well inside what the encoder and memory allow.
constexpr long long largestSheetPixels = 1LL << 28;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string imagePathFrom(const std::string& data, const std::string& png) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::absolute(data).lexically_normal().parent_path();
  return fs::absolute(png).lexically_normal().lexically_relative(folder).generic_string();
}

void writeSheet(const std::vector<std::string>& drawings, const SheetRequest& request,
                const ConversionOptions& options) {
  const Extent extent = options.block ? Extent::block : Extent::picture;
  std::vector<Picture> pictures;
  for (const std::string& drawing : drawings) {
    pictures.push_back(drawingPicture(drawing, extent));
  }
  const SheetLayout layout = sheetLayout(static_cast<int>(drawings.size()), request.columns, extent,
                                         options.scale.value_or(1));
  if (static_cast<long long>(layout.width()) * layout.height() > largestSheetPixels) {
    throw ConversionError(request.png + ": the sheet would be " + std::to_string(layout.width()) +
                          " x " + std::to_string(layout.height()) +
                          " pixels, too large: use fewer drawings or a smaller --scale");
  }
  const Picture sheet = sheetPicture(pictures, layout);
  std::vector<std::uint8_t> png;
  try {
    png = indexedPng(sheet.width, sheet.height, sheet.colours, options.transparent);
  } catch (const std::exception& error) {
    throw ConversionError(request.png + ": " + error.what());
  }
  std::unique_ptr<DriveFile> pendingPng = pendingOutput(request.png, png);
  std::unique_ptr<DriveFile> pendingData;
  if (request.data) {
    const SheetMeta meta{request.version, imagePathFrom(*request.data, request.png),
                         request.durationMs};
    pendingData =
        pendingOutput(*request.data, bytesOf(sheetData(frameNames(drawings), layout, meta)));
  }
  commitOutput(request.png, *pendingPng);
  if (pendingData) {
    commitOutput(*request.data, *pendingData);
  }
}

}  // namespace pixboard
