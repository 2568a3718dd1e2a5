// The SDL window. A frame is made in two steps so that the pixels stay crisp without blurring:
// the framebuffer is enlarged nearest-neighbour by whole multiples into a target texture just
// large enough, and only that is smoothed (linearly) to the final 4:3 rectangle.
#include "host/sdl/sdl_display.hpp"

#include <algorithm>

namespace pixboard {
namespace {

constexpr int windowUnitWidth = 640;
constexpr int windowUnitHeight = 480;
constexpr int largestMultiple = 8;

int ceilDivide(int a, int b) {
  return (a + b - 1) / b;
}

// SDL falls back on drivers that show nothing when there is no display; they count as a display
// only when the user asks for them by name.
bool showsNothing(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool chosen = asked != nullptr && SDL_strcasecmp(asked, driver) == 0;
  return !chosen &&
         (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

}  // namespace

SdlDisplay::~SdlDisplay() {
  close();
}

bool SdlDisplay::open(int scale, bool fullscreen) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || showsNothing(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow("PIXBOARD", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             windowUnitWidth * scale, windowUnitHeight * scale, flags);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
    }
  }
  if (renderer_ == nullptr || !makeFramebufferTexture()) {
    close();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  targetsSupported_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  SDL_StartTextInput();
  redrawNeeded_ = true;
  return true;
}

void SdlDisplay::close() {
  if (scaledTexture_ != nullptr) {
    SDL_DestroyTexture(scaledTexture_);
    scaledTexture_ = nullptr;
  }
  if (framebufferTexture_ != nullptr) {
    SDL_DestroyTexture(framebufferTexture_);
    framebufferTexture_ = nullptr;
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  uploaded_ = false;
}

bool SdlDisplay::makeFramebufferTexture() {
  framebufferTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
  if (framebufferTexture_ == nullptr) {
    return false;
  }
  SDL_SetTextureScaleMode(framebufferTexture_, SDL_ScaleModeNearest);
  return true;
}

void SdlDisplay::texturesLost() {
  if (scaledTexture_ != nullptr) {
    SDL_DestroyTexture(scaledTexture_);
    scaledTexture_ = nullptr;
  }
  uploaded_ = false;
  redrawNeeded_ = true;
}

void SdlDisplay::toggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redrawNeeded_ = true;
}

void SdlDisplay::presentIfNeeded(const Framebuffer& framebuffer) {
  if (renderer_ == nullptr) {
    return;
  }
  const bool changed = !uploaded_ || framebuffer.generation != presentedGeneration_;
  if (!changed && !redrawNeeded_) {
    return;
  }
  if (changed) {
    upload(framebuffer);
  }
  draw();
  redrawNeeded_ = false;
}

void SdlDisplay::upload(const Framebuffer& framebuffer) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(framebufferTexture_, nullptr, &pixels, &pitch) != 0) {
    return;
  }
  for (int y = 0; y < screenHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
    const std::uint8_t* source = framebuffer.pixels.data() + y * screenWidth;
    for (int x = 0; x < screenWidth; ++x) {
      row[x] = 0xFF000000u | paletteRgb[source[x] & 15];
    }
  }
  SDL_UnlockTexture(framebufferTexture_);
  presentedGeneration_ = framebuffer.generation;
  uploaded_ = true;
}

// The largest 4:3 rectangle that fits the window's output, centred; the rest stays black.
SDL_Rect SdlDisplay::outputRect() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_Rect rect{0, 0, width, height};
  if (width * 3 > height * 4) {
    rect.w = height * 4 / 3;
  } else {
    rect.h = width * 3 / 4;
  }
  rect.x = (width - rect.w) / 2;
  rect.y = (height - rect.h) / 2;
  return rect;
}

void SdlDisplay::draw() {
  const SDL_Rect target = outputRect();
  SDL_Texture* source = framebufferTexture_;
  if (targetsSupported_ && target.w > 0 && target.h > 0) {
    // Whole multiples that reach the final size (or the largest allowed).
    const int multipleX = std::clamp(ceilDivide(target.w, screenWidth), 1, largestMultiple);
    const int multipleY = std::clamp(ceilDivide(target.h, screenHeight), 1, largestMultiple);
    if (scaledTexture_ == nullptr || multipleX != scaledX_ || multipleY != scaledY_) {
      if (scaledTexture_ != nullptr) {
        SDL_DestroyTexture(scaledTexture_);
      }
      scaledTexture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                            screenWidth * multipleX, screenHeight * multipleY);
      scaledX_ = multipleX;
      scaledY_ = multipleY;
      if (scaledTexture_ != nullptr) {
        SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
      }
    }
    if (scaledTexture_ != nullptr && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0) {
      SDL_RenderCopy(renderer_, framebufferTexture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = scaledTexture_;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace pixboard
