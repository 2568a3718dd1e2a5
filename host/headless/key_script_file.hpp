// Reads the key script of a headless run from a file or from standard input.
#pragma once

#include <cstddef>
#include <string>

namespace pixboard {

// The longest script a run takes: far beyond any session typed by hand or recorded, small
// enough that reading it never strains memory.
inline constexpr std::size_t maximumKeyScriptBytes = std::size_t{64} << 20;

// The text of the script at `path`, or of standard input for "-". Only a regular file (a link
// is followed) or standard input is read, never a folder, a FIFO or a device, and nothing
// longer than mostBytes. Throws std::invalid_argument with a message otherwise.
std::string readKeyScriptFile(const std::string& path,
                              std::size_t mostBytes = maximumKeyScriptBytes);

}  // namespace pixboard
