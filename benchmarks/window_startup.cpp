// Start-up to the first frame in the real window: starts the program, finds its window among
// the X server's top-level windows and polls one pixel of a grid line until the editing
// screen shows, timing it from the start of the process. Repeats and prints the median.
//
// Usage: window_startup RUNS PIXBOARD [ARGUMENTS...]   (in a folder with the sprite files)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

constexpr unsigned long gridGreen = 0x55FF55;
constexpr double giveUpSeconds = 20;

Window findWindow(Display* display, Window parent, const char* name) {
  Window root = 0, parentOut = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) {
    return 0;
  }
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) != 0 && title != nullptr) {
      if (std::strcmp(title, name) == 0) {
        found = children[i];
      }
      XFree(title);
    }
    if (found == 0) {
      found = findWindow(display, children[i], name);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

// The window's colour at the grid line x = 10, y = 100 of the 640 x 350 screen shown 4:3.
bool gridShown(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  int width = attributes.width, height = attributes.height;
  int left = 0, top = 0;
  if (width * 3 > height * 4) {
    left = (width - height * 4 / 3) / 2;
    width = height * 4 / 3;
  } else {
    top = (height - width * 3 / 4) / 2;
    height = width * 3 / 4;
  }
  const int x = left + static_cast<int>(10.5 * width / 640);
  const int y = top + static_cast<int>(100.5 * height / 350);
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return false;
  }
  const bool green = (XGetPixel(image, 0, 0) & 0xFFFFFF) == gridGreen;
  XDestroyImage(image);
  return green;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_startup RUNS PIXBOARD [ARGUMENTS...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows may vanish meanwhile
  std::vector<double> milliseconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", argv[2]);
      return 2;
    }
    Window window = 0;
    double elapsed = 0;
    while (window == 0 || !gridShown(display, window)) {
      if (window == 0) {
        window = findWindow(display, DefaultRootWindow(display), "PIXBOARD");
      }
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > giveUpSeconds) {
        std::fprintf(stderr, "no editing screen within 20 s\n");
        kill(child, SIGKILL);
        return 1;
      }
    }
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    milliseconds.push_back(elapsed * 1000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf(
      "start-up to the editing screen in the window: median %.1f ms, worst %.1f ms over %d runs\n",
      milliseconds[milliseconds.size() / 2], milliseconds.back(), runs);
  XCloseDisplay(display);
  return 0;
}
