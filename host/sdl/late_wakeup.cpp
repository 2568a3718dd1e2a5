// SDL's event wait is woken by an event that SDL sends its window over a second connection to
// the X server. The server may take that request after the window's destruction, sent on the
// first connection a moment later; it then answers BadWindow, which arrives when SDL closes the
// second connection, and Xlib's default handler ends the program with status 1. The event had
// nothing left to wake, so that error is dropped; every other error keeps the handler before.
#include "host/sdl/late_wakeup.hpp"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

namespace pixboard {

bool isLateWakeup(int errorCode, int requestCode, unsigned long resourceId,
                  unsigned long windowId) {
#if defined(SDL_VIDEO_DRIVER_X11)
  return errorCode == BadWindow && requestCode == X_SendEvent && resourceId == windowId &&
         windowId != 0;
#else
  (void)errorCode, (void)requestCode, (void)resourceId, (void)windowId;
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Both are set and read on the thread that runs SDL's video, which reads its connections.
unsigned long watchedWindowId = 0;
XErrorHandler handlerBefore = nullptr;

int handleError(Display* display, XErrorEvent* error) {
  if (isLateWakeup(error->error_code, error->request_code, error->resourceid, watchedWindowId)) {
    return 0;
  }
  return handlerBefore(display, error);
}

}  // namespace

void tolerateLateWakeups() {
  // The handle keeps the library loaded while the handler is set in it; it is never given back.
  static void* const library = SDL_LoadObject("libX11.so.6");
  if (library == nullptr) {
    return;
  }
  using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
  const auto setErrorHandler =
      reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(library, "XSetErrorHandler"));
  if (setErrorHandler == nullptr) {
    return;
  }
  // Xlib answers its default handler when none was set, never null; a window opened again
  // finds the filter in place.
  const XErrorHandler before = setErrorHandler(&handleError);
  if (before != &handleError) {
    handlerBefore = before;
  }
}

void watchWakeupsOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    watchedWindowId = info.info.x11.window;
  }
}
#else
void tolerateLateWakeups() {}
void watchWakeupsOf(SDL_Window*) {}
#endif

}  // namespace pixboard
