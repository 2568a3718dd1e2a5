// The two directions of a conversion, each a chain of the pure steps with the file at each end.
#include "convert/conversion.hpp"

#include <strings.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <new>
#include <span>
#include <utility>

#include "convert/drawing_file.hpp"
#include "convert/palette_mapping.hpp"
#include "convert/png_input.hpp"
#include "host/common/output_file.hpp"
#include "host/common/png_writer.hpp"
#include "services/file_names.hpp"

namespace pixboard {
namespace {

// Runs a step on one file; a refusal comes out naming the file.
template <typename Step>
auto onFile(const std::string& path, Step step) {
  // The step's own exception text carries no path; the path is put in front here, so a step that
  // already names its file must run outside, or the name would appear twice. That is why
  // drawingToPng calls pendingOutput directly.
  try {
    return step();
  } catch (const ConversionError& error) {
    throw ConversionError(path + ": " + error.what());
  } catch (const std::bad_alloc&) {
    // Has to stay ahead of the std::exception handler: that is a base of std::bad_alloc and would
    // report the library's own text instead of these words.
    throw ConversionError(path + ": not enough memory");
  } catch (const std::exception& error) {
    throw ConversionError(path + ": " + error.what());
  }
}

// What the drive's failure to write `out` means, as the converter tells it.
[[noreturn]] void outputFailed(const std::string& out, DriveFailure failure) {
  throw ConversionError(out + ": " + std::string(driveFailureText(failure)));
}

// Joins a count to the rest of a note, with the singular for exactly 1: "1 pixel fully transparent
// became colour 0", but "16 pixels fully transparent became colour 0".
std::string countText(long long count, std::string_view what) {
  return std::to_string(count) + (count == 1 ? " pixel " : " pixels ") + std::string(what);
}

// Reads, maps and writes in one go. The drawing is already in place on return and `png` stays
// null, so finishConversion has nothing left to do for this direction.
StartedConversion pngToDrawing(const std::string& in, const std::string& out,
                               const ConversionOptions& options) {
  // Without the block option an import takes either extent, and the image's size decides which one
  // it is.
  const AcceptedExtents accepted =
      options.block ? AcceptedExtents::blockOnly : AcceptedExtents::pictureOrBlock;
  const ImportedPicture imported = onFile(in, [&] {
    // The reader and the mapping get the same scale and accepted extents, so both judge the image
    // by the same size rule.
    return importPicture(readPngFile(in, options.scale, accepted), options.scale, accepted);
  });
  // Runs under the output's name, so a failed write is reported against `out` and not against the
  // PNG that was read.
  onFile(out, [&] { writeDrawingFile(out, drawingOfPicture(imported.picture)); });

  StartedConversion started;
  started.out = out;
  std::vector<std::string>& notes = started.notes;
  // The counts are in pixels of the PNG, not of the drawing: at scale 4, one inexact square adds
  // 16.
  if (imported.inexactPixels > 0) {
    notes.push_back(in + ": " +
                    countText(imported.inexactPixels,
                              "of no palette colour took the nearest of the 16 colours"));
  }
  if (imported.transparentPixels > 0) {
    notes.push_back(in + ": " +
                    countText(imported.transparentPixels, "fully transparent became colour 0"));
  }
  // Only the last part of the path is tested, and a name that does not fit is merely noted: the
  // drawing has been written by now.
  if (!isDosFileName(std::filesystem::path(out).filename().string())) {
    notes.push_back(out + ": the editor lists only capitalised 8.3 names, such as CAT.DRW");
  }
  return started;
}

// The input is read as a drawing without a look at its extension. The PNG is only pending when
// this returns; it reaches `out` through finishConversion.
StartedConversion drawingToPng(const std::string& in, const std::string& out,
                               const ConversionOptions& options) {
  const Extent extent = options.block ? Extent::block : Extent::picture;
  StartedConversion started;
  started.out = out;
  std::vector<std::string>& notes = started.notes;
  const Picture picture = onFile(in, [&] {
    const Drawing drawing = readDrawingFile(in);
    Picture shown = pictureOfDrawing(drawing, extent);
    // The first two words of a drawing are its block's width and height in pixels; anything but 43
    // x 31 is worth a note, as the PNG has a fixed extent whatever the block's size.
    if (drawing[0] != extentWidth(Extent::block) || drawing[1] != extentHeight(Extent::block)) {
      notes.push_back(in + ": holds a block of " + std::to_string(drawing[0]) + " x " +
                      std::to_string(drawing[1]) + " pixels; written as the editor shows it");
    } else if (extent == Extent::block && drawingOfPicture(shown) != drawing) {
      // Found by a round trip: the picture is turned back into a drawing, and a difference from
      // the file is data the pixels do not carry. It needs the whole block, since the 42 x 30
      // picture leaves some of the block's pixels out.
      notes.push_back(in +
                      ": holds data no pixel shows (words after the block or unused bits);"
                      " the PNG does not keep it");
    }
    return shown;
  });
  const std::vector<std::uint8_t> png = onFile(out, [&] {
    // An export without a scale is made at 1. The block at scale 2 becomes 86 x 62 pixels.
    const Picture scaled = scaledPicture(picture, options.scale.value_or(1));
    return indexedPng(scaled.width, scaled.height, scaled.colours, options.transparent);
  });
  // Stays outside onFile because its errors name `out` already.
  started.png = pendingOutput(out, png);
  return started;
}

}  // namespace

std::optional<FileKind> fileKindOf(std::string_view path) {
  // A name that only starts with a dot (".png") has no extension.
  const std::string extension = std::filesystem::path(path).extension().string();
  // Only the last extension counts, in any case: "cat.drw.PNG" is a PNG.
  if (::strcasecmp(extension.c_str(), ".drw") == 0) {
    return FileKind::drawing;
  }
  if (::strcasecmp(extension.c_str(), ".png") == 0) {
    return FileKind::png;
  }
  return std::nullopt;
}

// Only the last extension gives way, so "CAT.v2.png" becomes "CAT.v2.DRW". The name ".png" has no
// extension to replace and becomes ".png.DRW".
std::string pathWithKind(std::string_view path, FileKind kind) {
  return std::filesystem::path(path).replace_extension(kind == FileKind::drawing ? ".DRW" : ".png");
}

// The input's extension alone picks the direction: whatever is not ".png" is read as a drawing.
// That `out` is of the other kind is left to the caller.
StartedConversion startConversion(const std::string& in, const std::string& out,
                                  const ConversionOptions& options) {
  return fileKindOf(in) == FileKind::png ? pngToDrawing(in, out, options)
                                         : drawingToPng(in, out, options);
}

StartedConversion startPngExport(const std::string& in, const std::string& out,
                                 const ConversionOptions& options) {
  return drawingToPng(in, out, options);
}

// Dividing the width is enough, as both extents are wider than they are high. A size of 128 gives
// 128 / 42 = 3, a PNG of 126 x 90, or 128 / 43 = 2 for the block, 86 x 62. A size below the width
// divides to 0 and is raised to 1.
int thumbnailScale(int size, bool block) {
  const int width = extentWidth(block ? Extent::block : Extent::picture);
  return std::clamp(size / width, 1, largestScale);
}

// A null `png` means a drawing file, which was put in place when it was written.
void finishConversion(StartedConversion& conversion) {
  if (conversion.png) {
    commitOutput(conversion.out, *conversion.png);
  }
}

Picture drawingPicture(const std::string& path, Extent extent) {
  return onFile(path, [&] { return pictureOfDrawing(readDrawingFile(path), extent); });
}

// Opens and fills the replacement but leaves the commit to the caller, who owns the returned file.
// The static drive is set up once even when several threads make the first call together.
std::unique_ptr<DriveFile> pendingOutput(const std::string& out,
                                         std::span<const std::uint8_t> bytes) {
  // One drive for every output: it holds nothing of its own, and the batch's threads share it.
  static const DrivePointer drive = machineDrive();
  std::unique_ptr<DriveFile> file;
  if (const DriveFailure failure = drive->openForReplacing(out, file);
      failure != DriveFailure::none) {
    outputFailed(out, failure);
  }
  std::size_t written = 0;
  if (const DriveFailure failure =
          file->write({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, written);
      failure != DriveFailure::none) {
    outputFailed(out, failure);
  }
  return file;
}

// `out` serves only the error text here; the place to be replaced was fixed when pendingOutput
// opened the file.
void commitOutput(const std::string& out, DriveFile& pending) {
  if (const DriveFailure failure = pending.commit(); failure != DriveFailure::none) {
    outputFailed(out, failure);
  }
}

std::vector<std::string> convertFile(const std::string& in, const std::string& out,
                                     const ConversionOptions& options) {
  StartedConversion conversion = startConversion(in, out, options);
  finishConversion(conversion);
  // Reached only after the commit, so a failed conversion gives an exception and no notes. The
  // move is spelled out because a member of a local is not moved by a plain return.
  return std::move(conversion.notes);
}

}  // namespace pixboard
