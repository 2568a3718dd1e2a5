// The SDL window that shows the 640x350 framebuffer at the monitor's 4:3 shape, sharp at any size.
// It draws into the window's own surface and sends the window system only the parts that changed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/common/frame_changes.hpp"
#include "host/common/frame_scaler.hpp"
#include "host/host.hpp"

namespace pixboard {

inline constexpr const char* windowTitle = "PIXBOARD";

class SdlDisplay {
 public:
  SdlDisplay() = default;
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Makes the window, `scale` times 640x480 (0: the largest that fits the display) or
  // fullscreen; false when none can be made.
  bool open(int scale, bool fullscreen);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }

  // Shows what changed in the framebuffer since the last frame, or all of it when the window
  // needs redrawing.
  void presentIfNeeded(const Framebuffer& framebuffer);
  // Exposed, resized, shown again: the next present redraws everything.
  void windowEvent(const SDL_WindowEvent& event);
  void toggleFullscreen();
  void setTitle(const std::string& title);

 private:
  bool takeSurface();
  PixelTarget lockTarget();
  void unlockTarget();
  void presentAll(const Framebuffer& framebuffer);
  void presentChanges(const Framebuffer& framebuffer, const std::vector<PixelRect>& changes);
  void convertToSurface(const PixelRect& rect);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, valid until the window changes size
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  Uint32 surfaceFormat_ = 0;
  // Surfaces whose pixels are not four 8-bit channels are drawn in ARGB8888 here first.
  bool needsStaging_ = false;
  std::vector<std::uint32_t> staging_;
  FrameScaler scaler_;
  FrameTracker frames_;
};

}  // namespace pixboard
