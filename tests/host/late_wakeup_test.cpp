// Which X errors the window's filter drops: only an event sent to the program's window once the
// window is gone; any other error still reaches Xlib's handler, which ends the program.
#include "host/sdl/late_wakeup.hpp"

#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would change.
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xproto.h>
#endif

namespace pixboard {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
TEST(LateWakeup, OnlyASentEventToTheGoneWindowIsDropped) {
  constexpr unsigned long window = 0x200002;
  struct Case {
    int errorCode;
    int requestCode;
    unsigned long resourceId;
    unsigned long windowId;
    bool dropped;
  };
  const Case cases[] = {
      {BadWindow, X_SendEvent, window, window, true},
      {BadWindow, X_SendEvent, 0x400002, window, false},  // another program's window
      {BadWindow, X_SendEvent, 0, 0, false},              // no window watched yet
      {BadWindow, X_MapWindow, window, window, false},
      {BadValue, X_SendEvent, window, window, false},
      {BadMatch, X_SetInputFocus, window, window, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLateWakeup(c.errorCode, c.requestCode, c.resourceId, c.windowId), c.dropped)
        << "error " << c.errorCode << ", request " << c.requestCode << ", resource "
        << c.resourceId;
  }
}
#endif

}  // namespace
}  // namespace pixboard
