// Drawing files through channel 1 of the services, opened by host path.
#include "convert/drawing_file.hpp"

#include "convert/conversion_error.hpp"
#include "editor/editor_state.hpp"
#include "editor/image_file.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "services/error.hpp"
#include "services/file_channel.hpp"
#include "services/image_block.hpp"

namespace pixboard {

// Builds "message (error N)" and adds the likely cause for the two errors a malformed drawing file
// leads to; other numbers keep the plain text. No path is included: onFile in the conversion adds
// it.
std::string serviceErrorReason(int number) {
  std::string reason(serviceErrorMessage(number));
  reason += " (error " + std::to_string(number) + ")";
  switch (static_cast<ErrorNumber>(number)) {
    case ErrorNumber::inputPastEndOfFile:
      return reason + ": it holds fewer than " + std::to_string(image_file::drawingWords) +
             " integers";
    case ErrorNumber::overflow:
      return reason + ": it holds an integer outside -32768 to 32767";
    default:
      return reason;
  }
}

Drawing readDrawingFile(const std::string& path) {
  Drawing drawing{};
  try {
    // Each call has a channel and a drive of its own, so conversions on several threads share no
    // channel state.
    FileChannel channel{std::make_shared<HostFolderDrive>()};
    readImageFile(channel, FileNaming::hostPath, path, drawing);
  } catch (const ServiceError& error) {
    throw ConversionError(serviceErrorReason(error.number()));
  }
  // A file can read without error and still hold a block that does not fit at the capture
  // position. Refusing it here, under the services' own error number, keeps such a block from
  // reaching pictureOfDrawing.
  if (!canPutImage(geometry::captureTopLeft, drawing)) {
    throw ConversionError(serviceErrorReason(static_cast<int>(ErrorNumber::illegalFunctionCall)) +
                          ": its block of " + std::to_string(drawing[0]) + " x " +
                          std::to_string(drawing[1]) + " pixels cannot be shown at (" +
                          std::to_string(geometry::captureTopLeft.x) + ", " +
                          std::to_string(geometry::captureTopLeft.y) + ")");
  }
  return drawing;
}

// The channel's numbered errors become ConversionError, the type the converter's callers catch.
void writeDrawingFile(const std::string& path, const Drawing& drawing) {
  try {
    FileChannel channel{std::make_shared<HostFolderDrive>()};
    writeImageFile(channel, FileNaming::hostPath, path, drawing);
  } catch (const ServiceError& error) {
    throw ConversionError(serviceErrorReason(error.number()));
  }
}

}  // namespace pixboard
