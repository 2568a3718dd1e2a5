// On X11 a wake-up SDL sends its own window may reach the X server after the window is gone;
// this keeps the error of that one request from ending the program, and no other.
#pragma once

#include <SDL.h>

namespace pixboard {

// Whether an X error is a late wake-up: an event sent to the window `windowId` once it is gone.
bool isLateWakeup(int errorCode, int requestCode, unsigned long resourceId, unsigned long windowId);

// Puts the filter of late wake-ups before Xlib's handler. Called before SDL's video starts:
// SDL passes the errors it does not handle to the handler it found, and gives that handler back
// before it closes its connections, which is when the late wake-up's error arrives.
void tolerateLateWakeups();

// The window whose late wake-ups pass; nothing under other window systems.
void watchWakeupsOf(SDL_Window* window);

}  // namespace pixboard
