// An animation of drawings written as a looping GIF, each drawing a frame.
#pragma once

#include <string>
#include <vector>

#include "convert/conversion.hpp"

namespace pixboard {

// Reads every drawing, then writes the GIF at `gif`, each drawing shown for `delayMs` (a
// multiple of 10); nothing is written when a drawing cannot be read. Throws ConversionError
// naming the file and why.
void writeAnimation(const std::vector<std::string>& drawings, const std::string& gif, int delayMs,
                    const ConversionOptions& options);

}  // namespace pixboard
