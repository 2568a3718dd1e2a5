// Drawing files read and written through the services' own file channel, so that the converter
// reads exactly what the editor's Load reads and writes exactly what its Save writes.
#pragma once

#include <string>

#include "convert/picture.hpp"

namespace pixboard {

// Reads the integers of the drawing file at the host path and checks, as the load does,
// that its block can be shown. Throws ConversionError with the reason in words.
Drawing readDrawingFile(const std::string& path);

// Writes the drawing as the editor's Save does: beside the target, then renamed over it, so a
// failure leaves an existing file as it was. Throws ConversionError with the reason in words.
void writeDrawingFile(const std::string& path, const Drawing& drawing);

// The reason in words for a numbered error of the services, as the converter reports it.
std::string serviceErrorReason(int number);

}  // namespace pixboard
