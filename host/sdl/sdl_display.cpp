// The SDL window. Frames are drawn by the CPU straight into the window's surface: the scaler
// renders only the window pixels that depend on changed framebuffer pixels, and only those
// rectangles are sent to the window system, so a blinking cursor costs a few hundred pixels.
#include "host/sdl/sdl_display.hpp"

#include "host/sdl/late_wakeup.hpp"
#include "host/sdl/quiet_standard_error.hpp"
#include "host/sdl/window_fit.hpp"

namespace pixboard {
namespace {

// SDL falls back on drivers that show nothing when there is no display; they count as a display
// only when the user asks for them by name.
bool showsNothing(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool chosen = asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
  return !chosen &&
         (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// The part of the first display that windows may cover (without panels and docks); the whole
// display where the system does not say, and 640x480 where there is no answer at all.
PixelRect usableArea() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    return {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    return {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  return {0, 0, windowUnitWidth, windowUnitHeight};
}

// The scaler blends four 8-bit channels of a 32-bit pixel, whatever their order.
bool hasFourByteChannels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0 &&
         format.Rshift % 8 == 0 && format.Gshift % 8 == 0 && format.Bshift % 8 == 0;
}

}  // namespace

SdlDisplay::~SdlDisplay() {
  close();
}

bool SdlDisplay::open(int scale, bool fullscreen) {
  tolerateLateWakeups();
  // The window systems' clients that find no display say so on standard error; the program's
  // entry says it in one line of its own.
  const bool started = [] {
    const QuietStandardError quiet;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }();
  if (!started) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || showsNothing(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The window surface is written by the CPU and sent as it is; without this SDL may route it
  // through a 3D renderer, which redraws the whole window on every update.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  const PixelRect place = placeWindow(usableArea(), scale);
  window_ = SDL_CreateWindow(windowTitle, place.x, place.y, place.width, place.height, flags);
  if (window_ == nullptr || !takeSurface()) {
    close();
    return false;
  }
  watchWakeupsOf(window_);
  SDL_StartTextInput();
  frames_.redrawAll();
  return true;
}

void SdlDisplay::close() {
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);  // frees the window's surface too
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  surface_ = nullptr;
  surfaceWidth_ = 0;
  surfaceHeight_ = 0;
  surfaceFormat_ = 0;
  frames_.redrawAll();
}

// Gets the window's surface, which SDL makes anew after a resize, and fits the scaler to it.
// The surface's size is in pixels, also on a high-density display.
bool SdlDisplay::takeSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    surface_ = nullptr;
    return false;
  }
  if (surface == surface_ && surface->w == surfaceWidth_ && surface->h == surfaceHeight_ &&
      surface->format->format == surfaceFormat_) {
    return true;
  }
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  surfaceFormat_ = surface->format->format;
  needsStaging_ = !hasFourByteChannels(*surface->format);
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Uint8 red = (paletteRgb[i] >> 16) & 0xFF;
    const Uint8 green = (paletteRgb[i] >> 8) & 0xFF;
    const Uint8 blue = paletteRgb[i] & 0xFF;
    colours[i] =
        needsStaging_ ? 0xFF000000u | paletteRgb[i] : SDL_MapRGB(surface->format, red, green, blue);
  }
  const std::uint32_t black = needsStaging_ ? 0xFF000000u : SDL_MapRGB(surface->format, 0, 0, 0);
  scaler_.setColours(colours, black);
  scaler_.resize(surfaceWidth_, surfaceHeight_);
  if (needsStaging_) {
    staging_.assign(static_cast<std::size_t>(surfaceWidth_) * surfaceHeight_, black);
  } else {
    staging_.clear();
  }
  frames_.redrawAll();
  return true;
}

void SdlDisplay::windowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      frames_.redrawAll();
      break;
    default:
      break;
  }
}

void SdlDisplay::setTitle(const std::string& title) {
  if (window_ != nullptr) {
    SDL_SetWindowTitle(window_, title.c_str());
  }
}

void SdlDisplay::toggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  frames_.redrawAll();
}

void SdlDisplay::presentIfNeeded(const Framebuffer& framebuffer) {
  if (window_ == nullptr || !takeSurface()) {
    return;
  }
  const FrameTracker::Frame frame = frames_.next(framebuffer);
  if (frame.whole) {
    presentAll(framebuffer);
  } else if (!frame.changes.empty()) {
    presentChanges(framebuffer, frame.changes);
  }
}

PixelTarget SdlDisplay::lockTarget() {
  if (SDL_MUSTLOCK(surface_)) {
    SDL_LockSurface(surface_);
  }
  if (needsStaging_) {
    return {staging_.data(), surfaceWidth_, surfaceHeight_, surfaceWidth_};
  }
  return {static_cast<std::uint32_t*>(surface_->pixels), surfaceWidth_, surfaceHeight_,
          surface_->pitch / 4};
}

void SdlDisplay::unlockTarget() {
  if (SDL_MUSTLOCK(surface_)) {
    SDL_UnlockSurface(surface_);
  }
}

void SdlDisplay::convertToSurface(const PixelRect& rect) {
  const int bytesPerPixel = surface_->format->BytesPerPixel;
  const std::uint32_t* from =
      staging_.data() + static_cast<std::ptrdiff_t>(rect.y) * surfaceWidth_ + rect.x;
  auto* to = static_cast<Uint8*>(surface_->pixels) +
             static_cast<std::ptrdiff_t>(rect.y) * surface_->pitch + rect.x * bytesPerPixel;
  SDL_ConvertPixels(rect.width, rect.height, SDL_PIXELFORMAT_ARGB8888, from, surfaceWidth_ * 4,
                    surfaceFormat_, to, surface_->pitch);
}

void SdlDisplay::presentAll(const Framebuffer& framebuffer) {
  const PixelTarget target = lockTarget();
  scaler_.renderAll(framebuffer.pixels.data(), target);
  if (needsStaging_) {
    convertToSurface({0, 0, surfaceWidth_, surfaceHeight_});
  }
  unlockTarget();
  SDL_UpdateWindowSurface(window_);
}

void SdlDisplay::presentChanges(const Framebuffer& framebuffer,
                                const std::vector<PixelRect>& changes) {
  std::vector<SDL_Rect> updates;
  updates.reserve(changes.size());
  const PixelTarget target = lockTarget();
  for (const PixelRect& change : changes) {
    const PixelRect written = scaler_.renderRect(framebuffer.pixels.data(), change, target);
    if (!written.empty()) {
      if (needsStaging_) {
        convertToSurface(written);
      }
      updates.push_back({written.x, written.y, written.width, written.height});
    }
  }
  unlockTarget();
  if (!updates.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updates.data(), static_cast<int>(updates.size()));
  }
}

}  // namespace pixboard
