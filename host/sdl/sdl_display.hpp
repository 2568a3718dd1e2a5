// The SDL window that shows the 640x350 framebuffer at the monitor's 4:3 shape, sharp at any size.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/host.hpp"

namespace pixboard {

class SdlDisplay {
 public:
  SdlDisplay() = default;
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Makes the window, `scale` times 640x480 (or fullscreen); false when none can be made.
  bool open(int scale, bool fullscreen);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // Shows the framebuffer if it changed since the last frame or the window needs redrawing.
  void presentIfNeeded(const Framebuffer& framebuffer);
  // The window was exposed or resized, or the renderer lost its textures.
  void invalidate() { redrawNeeded_ = true; }
  void texturesLost();
  void toggleFullscreen();

 private:
  bool makeFramebufferTexture();
  void upload(const Framebuffer& framebuffer);
  SDL_Rect outputRect() const;
  void draw();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* framebufferTexture_ = nullptr;  // 640x350, streaming
  SDL_Texture* scaledTexture_ = nullptr;       // a whole multiple of it, drawn nearest-neighbour
  int scaledX_ = 0;
  int scaledY_ = 0;
  bool targetsSupported_ = false;
  bool redrawNeeded_ = true;
  bool uploaded_ = false;
  std::uint64_t presentedGeneration_ = 0;
};

}  // namespace pixboard
