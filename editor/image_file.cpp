// The one loop that reads an image file and the one that writes it.
#include "editor/image_file.hpp"

namespace pixboard {
namespace {

void openImageFile(FileChannel& channel, FileNaming naming, std::string_view name, FileMode mode) {
  if (naming == FileNaming::hostPath) {
    channel.openHostFile(name, mode);
  } else {
    channel.openFile(name, mode);
  }
}

}  // namespace

void readImageFile(FileChannel& channel, FileNaming naming, std::string_view name,
                   std::span<std::int16_t> words, const KnownWords& known) {
  openImageFile(channel, naming, name, FileMode::input);
  // The open comes first, so a missing file still raises an error even when known could supply the
  // words.
  if (!known || !known(channel, words)) {
    for (std::int16_t& word : words) {
      // A failure partway leaves the earlier words already overwritten, so the array counts as
      // loaded only once this function returns.
      word = channel.readInteger();
    }
  }
  channel.closeFile();
}

void writeImageFile(FileChannel& channel, FileNaming naming, std::string_view name,
                    std::span<const std::int16_t> words) {
  openImageFile(channel, naming, name, FileMode::output);
  for (const std::int16_t word : words) {
    channel.writeInteger(word);
  }
  // An error in the loop skips this close; errorTrap's abandonFile then drops the partial output.
  channel.closeFile();
}

}  // namespace pixboard
