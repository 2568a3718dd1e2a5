// An animated GIF in the 16 colours, written frame by frame as it is made, beside the file it
// replaces, and put in place whole when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/common/frame_scaler.hpp"
#include "host/drive.hpp"
#include "host/host.hpp"

struct GifFileType;

namespace pixboard {

struct GifOutput;

// Each frame paints one rectangle over the frames before it and is shown for its delay; the
// animation loops. Sizes are in the GIF's pixels: a picture pixel is a square of `scale`.
class GifAnimation {
 public:
  // With `colourZeroTransparent`, colour 0 paints nothing: what lies under it shows, the
  // transparent canvas where nothing was painted yet. Throws HostOutputError when the file
  // cannot be created.
  GifAnimation(Drive& drive, const std::string& path, int width, int height, int scale,
               bool colourZeroTransparent = false);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Paints `rect` of `picture` (colour numbers 0..15, `width` a row, the rectangle in picture
  // pixels) for `delayCentiseconds`; with `clearAfter`, the rectangle is cleared to transparent
  // before the next frame. Throws HostOutputError when the file cannot be written.
  void addFrame(std::span<const std::uint8_t> picture, PixelRect rect, int delayCentiseconds,
                bool clearAfter = false);
  // Ends the file and puts it in place. Throws HostOutputError when it cannot be written; the
  // old file then stays.
  void close();

 private:
  [[noreturn]] void failed();

  std::unique_ptr<GifOutput> output_;
  int width_;
  int scale_;
  bool colourZeroTransparent_;
  GifFileType* gif_ = nullptr;
};

}  // namespace pixboard
