// The GIF is made by the timelapse's writer in a private temporary folder, then put in place
// through a pending file like every output, so that a failure leaves an old file as it was.
#include "convert/animation_file.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert/animation_frames.hpp"
#include "convert/conversion_error.hpp"
#include "host/common/output_file.hpp"
#include "timelapse/gif_animation.hpp"

namespace pixboard {
namespace {

// A fresh folder of this process's own, removed with everything in it.
class ScratchFolder {
 public:
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string. When it fails
  // the constructor throws, the destructor never runs and there is nothing to remove.
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pixboard-convert-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw ConversionError("cannot make a temporary folder");
    }
    path_ = pattern;
  }
  ~ScratchFolder() {
    // The error_code form keeps a failed removal from throwing out of a destructor that may be
    // running during another exception.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder when it is destroyed, while the other object still points
  // at it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> gifBytes(const std::vector<Picture>& pictures, int delayMs,
                                   const ConversionOptions& options) {
  // Declared first and so destroyed last: the stream below is closed before its folder goes.
  const ScratchFolder scratch;
  const std::string path = (scratch.path() / "animation.gif").string();
  const int scale = options.scale.value_or(1);
  {
    GifAnimation gif(*machineDrive(), path, pictures.front().width, pictures.front().height, scale,
                     options.transparent);
    // Equal pictures can share one frame, so frame.picture selects the colours, not a running
    // count. Milliseconds become hundredths: 100 gives 10.
    for (const AnimationFrame& frame :
         animationFrames(pictures, delayMs / 10, options.transparent)) {
      gif.addFrame(pictures[frame.picture].colours, frame.rect, frame.delayCentiseconds,
                   frame.clearAfter);
    }
    gif.close();
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
  // A file that did not open has its fail bit set without the end bit, and is refused here.
  if (!file.good() && !file.eof()) {
    throw ConversionError("cannot read back the temporary GIF");
  }
  return bytes;
}

}  // namespace

void writeAnimation(const std::vector<std::string>& drawings, const std::string& gif, int delayMs,
                    const ConversionOptions& options) {
  const Extent extent = options.block ? Extent::block : Extent::picture;
  std::vector<Picture> pictures;
  // Read outside the try below, so an error about a drawing does not get the GIF's name put before
  // it.
  for (const std::string& drawing : drawings) {
    pictures.push_back(drawingPicture(drawing, extent));
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = gifBytes(pictures, delayMs, options);
  } catch (const HostOutputError&) {
    throw ConversionError(gif + ": cannot be written (no room for a temporary copy?)");
  } catch (const ConversionError& error) {
    throw ConversionError(gif + ": " + error.what());
  }
  std::unique_ptr<DriveFile> pending = pendingOutput(gif, bytes);
  commitOutput(gif, *pending);
}

}  // namespace pixboard
