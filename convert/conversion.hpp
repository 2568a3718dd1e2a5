// One conversion between a drawing file and a PNG, the direction given by the extensions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "convert/picture.hpp"
#include "host/drive.hpp"

namespace pixboard {

enum class FileKind { drawing, png };

struct ConversionOptions {
  // Each pixel of the drawing an N x N square of the PNG: 1 for an export when not given, worked
  // out from the size for an import.
  std::optional<int> scale;
  bool block = false;        // the whole 43 x 31 block rather than the 42 x 30 picture
  bool transparent = false;  // exports show colour 0 fully transparent
};

// ".DRW" or ".png" in any case; nothing for another extension.
std::optional<FileKind> fileKindOf(std::string_view path);

// The path with its extension replaced by the one of the kind (".DRW" or ".png"), or with it
// added when the path has none.
std::string pathWithKind(std::string_view path, FileKind kind);

// A conversion done but for putting a PNG output in place.
struct StartedConversion {
  std::string out;
  std::vector<std::string> notes;  // worth telling: inexact pixels, data no pixel shows
  std::unique_ptr<DriveFile> png;  // none for a drawing file: the channel put it in place
};

// Converts the file at `in` into `out`, which must be of the other kind, short of putting a PNG
// in place: starting many conversions before finishing them lets their syncs share the disk's
// flushes. Throws ConversionError whose text names the file and says why.
StartedConversion startConversion(const std::string& in, const std::string& out,
                                  const ConversionOptions& options);
// The drawing at `in`, whatever its name, as the PNG at `out`: what a thumbnail is.
StartedConversion startPngExport(const std::string& in, const std::string& out,
                                 const ConversionOptions& options);

// The largest whole scale at which the picture (or the block) fits a square of `size` pixels
// (a thumbnail's size), at least 1 and at most the largest scale: a thumbnail stays sharp.
int thumbnailScale(int size, bool block);

// Puts the output in place. Throws ConversionError naming the output.
void finishConversion(StartedConversion& conversion);

// The picture the drawing file shows (the editor's view of it). Throws ConversionError naming the
// file.
Picture drawingPicture(const std::string& path, Extent extent);

// The bytes in the machine drive's output file that replaces `out` once committed, and the
// commit: what every output of the converter goes through, as every file the program writes
// does, so that a failure leaves an old file as it was. Both throw ConversionError naming `out`.
std::unique_ptr<DriveFile> pendingOutput(const std::string& out,
                                         std::span<const std::uint8_t> bytes);
void commitOutput(const std::string& out, DriveFile& pending);

// Both at once; returns the notes.
std::vector<std::string> convertFile(const std::string& in, const std::string& out,
                                     const ConversionOptions& options);

}  // namespace pixboard
