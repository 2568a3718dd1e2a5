// An animated GIF in the 16 colours, written frame by frame as it is made.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/common/frame_scaler.hpp"
#include "host/host.hpp"

struct GifFileType;

namespace pixboard {

// Each frame paints one rectangle over the frames before it and is shown for its delay; the
// animation loops. Sizes are in the GIF's pixels: a picture pixel is a square of `scale`.
class GifAnimation {
 public:
  // Throws HostOutputError when the file cannot be created.
  GifAnimation(const std::string& path, int width, int height, int scale);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // Paints `rect` of `picture` (colour numbers 0..15, `width` a row, the rectangle in picture
  // pixels) for `delayCentiseconds`.
  // Throws HostOutputError when the file cannot be written.
  void addFrame(std::span<const std::uint8_t> picture, PixelRect rect, int delayCentiseconds);
  // Ends the file. Throws HostOutputError when it cannot be written.
  void close();

 private:
  [[noreturn]] void failed();

  std::string path_;
  int width_;
  int scale_;
  GifFileType* gif_ = nullptr;
};

}  // namespace pixboard
