// A plain surface of colour numbers, width x height, that the pixel operations (capture, put,
// fill) work on: no mode and no host, so a converter or a test draws on one of any size.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixboard {

class Surface {
 public:
  // A surface of its own, every pixel colour 0.
  Surface(int width, int height)
      : owned_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
        pixels_(owned_.data()),
        width_(width),
        height_(height) {
    assert(width > 0 && height > 0);
  }
  // A surface over width * height pixels kept elsewhere (the screen's framebuffer).
  Surface(std::uint8_t* pixels, int width, int height)
      : pixels_(pixels), width_(width), height_(height) {}
  // A copy would share or lose its pixels; a move keeps them where they are.
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&&) = default;

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, std::uint8_t colour) { pixels_[index(x, y)] = colour; }
  // Row y's first pixel; the row's width() pixels follow it.
  std::uint8_t* row(int y) { return pixels_ + index(0, y); }
  const std::uint8_t* row(int y) const { return pixels_ + index(0, y); }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::vector<std::uint8_t> owned_;  // empty over pixels kept elsewhere
  std::uint8_t* pixels_;
  int width_;
  int height_;
};

}  // namespace pixboard
