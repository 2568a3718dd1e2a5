// Key to frame in the real window: presses Space through the X server's test extension (as a
// keyboard would) and polls the window's pixels until the painted cell's preview pixel shows
// the pen colour, then moves on with Right. Prints each latency and the median and worst.
//
// Usage: key_latency WINDOW_ID [PRESSES]   (the editor must be showing its editing screen)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 350;
constexpr unsigned long penBlue = 0x0000AA;  // the pen colour at start-up
constexpr double giveUpSeconds = 2;

struct Mapping {
  int left = 0, top = 0, width = 0, height = 0;

  // The window pixel at the centre of screen pixel (x, y), in the 4:3 rectangle.
  std::pair<int, int> at(int x, int y) const {
    return {left + static_cast<int>((x + 0.5) * width / screenWidth),
            top + static_cast<int>((y + 0.5) * height / screenHeight)};
  }
};

Mapping mappingFor(int windowWidth, int windowHeight) {
  Mapping mapping{0, 0, windowWidth, windowHeight};
  if (windowWidth * 3 > windowHeight * 4) {
    mapping.width = windowHeight * 4 / 3;
  } else {
    mapping.height = windowWidth * 3 / 4;
  }
  mapping.left = (windowWidth - mapping.width) / 2;
  mapping.top = (windowHeight - mapping.height) / 2;
  return mapping;
}

unsigned long pixelAt(Display* display, Window window, std::pair<int, int> at) {
  XImage* image = XGetImage(display, window, at.first, at.second, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return ~0ul;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

void press(Display* display, KeySym symbol) {
  const KeyCode code = XKeysymToKeycode(display, symbol);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: key_latency WINDOW_ID [PRESSES]\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int presses = argc > 2 ? std::atoi(argv[2]) : 40;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  const Mapping mapping = mappingFor(attributes.width, attributes.height);

  std::vector<double> milliseconds;
  for (int i = 0; i < presses; ++i) {
    const int column = i % 42 + 1;
    const int row = 1 + 2 * (i / 42);
    const auto preview = mapping.at(530 + column, 160 + row);
    if (pixelAt(display, window, preview) == penBlue) {
      std::fprintf(stderr, "cell (%d, %d) is already painted\n", column, row);
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    press(display, XK_space);
    double elapsed = 0;
    while (pixelAt(display, window, preview) != penBlue) {
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > giveUpSeconds) {
        std::fprintf(stderr, "cell (%d, %d) was not painted within 2 s\n", column, row);
        return 1;
      }
    }
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    milliseconds.push_back(elapsed * 1000);
    std::printf("%.3f\n", elapsed * 1000);
    // On to the next cell, and wait out a blink or two so that presses do not line up with it.
    press(display, XK_Right);
    if (column == 42) {
      press(display, XK_Down);
      press(display, XK_Down);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + 37 * (i % 7)));
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("key to frame: median %.3f ms, worst %.3f ms over %zu presses\n",
              milliseconds[milliseconds.size() / 2], milliseconds.back(), milliseconds.size());
  XCloseDisplay(display);
  return 0;
}
