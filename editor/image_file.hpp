// The image files (the two sprite files and the drawings): an array's words as the program writes
// integers on channel 1, and the word count of each kind of file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "services/file_channel.hpp"

namespace pixboard {

namespace image_file {
// The build reads these three lines to check the shipped sprite files: keep each "name = count;".
inline constexpr std::size_t cursorWords = 236;   // PIXBOARD.ICO, the cursor sprite
inline constexpr std::size_t drawingWords = 401;  // a saved drawing: the 43 x 31 block
inline constexpr std::size_t logoWords = 501;     // PIXBOARD.PRG, the logo
}  // namespace image_file

// The words of a drawing file, the snapshot array.
using Drawing = std::array<std::int16_t, image_file::drawingWords>;

// How an image file is named: as the program names files (8.3, from the current folder of C:)
// or by a path on the host (the data folder, the converter's arguments).
enum class FileNaming { program, hostPath };

// Gives the words of the file open on the channel without reading them, and returns true, when it
// knows them; false leaves them to be read.
using KnownWords = std::function<bool(const FileChannel& channel, std::span<std::int16_t> words)>;

// Opens the file for input and reads as many integers as the words hold, from its start; what
// follows them is never read. A failure raises the channel's error, the file still open for
// whoever handles the error to abandon. `known`, when set, is asked first, once the file is open.
void readImageFile(FileChannel& channel, FileNaming naming, std::string_view name,
                   std::span<std::int16_t> words, const KnownWords& known = {});

// Opens the file for output, writes the words and closes it: the file is replaced only when all
// of it is written. A failure raises as the read's does.
void writeImageFile(FileChannel& channel, FileNaming naming, std::string_view name,
                    std::span<const std::int16_t> words);

}  // namespace pixboard
