// The browser host: presents the changed parts of the framebuffer to the canvas, sleeps in the
// browser until a key or the deadline, and turns keydown events into PC key events.
#include "host/web/web_host.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "host/web/web_keys.hpp"
#include "host/web/web_replay_page.hpp"

namespace pixboard {
namespace {

// A program that computes without waiting still lets the page breathe this often.
constexpr double longestRunSeconds = 0.05;
constexpr int bytesPerPixel = 4;

// clang-format off
EM_JS(void, webCanvasOpen, (), {
  var canvas = document.getElementById("screen");
  Module.pixboardCanvas = canvas;
  Module.pixboardContext = canvas.getContext("2d", {alpha: false});
  Module.pixboardStats = Module.pixboardStats || {presents: 0};
  canvas.hidden = false;
});

EM_JS(void, webCanvasClose, (), {
  Module.pixboardCanvas.hidden = true;
});

// The whole frame lives in the wasm heap; only the changed rectangle is copied.
EM_JS(void, webCanvasPut, (const std::uint8_t* rgba, int frameWidth, int frameHeight, int x, int y,
                           int width, int height), {
  var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, frameWidth * frameHeight * 4);
  Module.pixboardContext.putImageData(new ImageData(pixels, frameWidth, frameHeight), 0, 0, x, y,
                                      width, height);
  var stats = Module.pixboardStats;
  stats.presents++;
  stats.lastPresentMs = performance.now();
  if (stats.firstFrameMs === undefined) {
    stats.firstFrameMs = stats.lastPresentMs;
    if (Module.onPixboardFirstFrame) Module.onPixboardFirstFrame();
  }
  if (stats.keyShownMs === undefined) stats.keyShownMs = stats.lastPresentMs;
});

// Sleeps until the deadline or until a key wakes the program (Module.pixboardWake).
EM_JS(void, webWait, (double milliseconds), {
  return Asyncify.handleSleep(function(wakeUp) {
    var timer = 0;
    var woken = false;
    var wake = function() {
      if (woken) return;
      woken = true;
      clearTimeout(timer);
      Module.pixboardWake = null;
      wakeUp();
    };
    if (milliseconds !== Infinity) timer = setTimeout(wake, Math.max(0, milliseconds));
    Module.pixboardWake = wake;
  });
});

// Called inside the key's event handler, while the program's code is on the stack: the program
// resumes once the handler has returned.
EM_JS(void, webWakeSoon, (), {
  // For measurements: when the last key came, and when the canvas first changed after it.
  Module.pixboardStats.lastKeyMs = performance.now();
  Module.pixboardStats.keyShownMs = undefined;
  var wake = Module.pixboardWake;
  if (wake) Promise.resolve().then(wake);
});

EM_JS(double, webLocalTimeOfDayMilliseconds, (), {
  var now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});

EM_JS(void, webToggleFullscreen, (), {
  var canvas = Module.pixboardCanvas;
  if (document.fullscreenElement) document.exitFullscreen();
  else if (canvas.requestFullscreen) canvas.requestFullscreen();
});

// Named as the window names its screenshots: PIXBOARD-YYYYMMDD-HHMMSS.png by the local time,
// with -2, -3 ... for more within the same second.
EM_JS(void, webDownloadScreenshot, (), {
  var now = new Date();
  var two = function(number) { return (number < 10 ? "0" : "") + number; };
  var stamp = now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "-" +
              two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds());
  var last = Module.pixboardLastShot;
  var count = last && last.stamp === stamp ? last.count + 1 : 1;
  Module.pixboardLastShot = {stamp: stamp, count: count};
  var name = "PIXBOARD-" + stamp + (count > 1 ? "-" + count : "") + ".png";
  Module.pixboardCanvas.toBlob(function(blob) {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  }, "image/png");
});
// The page shows it (Module.pixboardNote) in its title and status line.
EM_JS(void, webShowNote, (const char* text, double milliseconds), {
  if (Module.pixboardNote) Module.pixboardNote(UTF8ToString(text), milliseconds);
});
// clang-format on

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* host) {
  const BrowserKeyPress press{event->key,         event->code,         event->ctrlKey != 0,
                              event->altKey != 0, event->metaKey != 0, event->shiftKey != 0};
  return static_cast<WebHost*>(host)->keyDown(press) ? EM_TRUE : EM_FALSE;
}

}  // namespace

WebHost::WebHost()
    : startMilliseconds_(emscripten_get_now()),
      rgba_(screenWidth * screenHeight * bytesPerPixel, 0xFF) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onKeyDown);
}

WebHost::~WebHost() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
}

double WebHost::nowSeconds() {
  return (emscripten_get_now() - startMilliseconds_) / 1000.0;
}

std::int32_t WebHost::timeOfDayHundredths() {
  return static_cast<std::int32_t>(webLocalTimeOfDayMilliseconds() / 10.0);
}

void WebHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  framebuffer_ = &framebuffer;
  keys_ = &keys;
}

// The canvas shows the screen from the program's next wait on, by when it has drawn its first
// screen over the cleared one, so that a start never shows the cleared screen between two.
bool WebHost::openDisplay() {
  if (!displayOpen_) {
    webCanvasOpen();
    displayOpen_ = true;
    frames_.redrawAll();
  }
  return true;
}

void WebHost::detach() {
  framebuffer_ = nullptr;
  keys_ = nullptr;
  frames_.redrawAll();
}

void WebHost::closeDisplay() {
  if (displayOpen_) {
    webCanvasClose();
    displayOpen_ = false;
  }
}

void WebHost::closeDisplayShowingLastFrame() {
  present();
  displayOpen_ = false;
}

bool WebHost::keyDown(const BrowserKeyPress& press) {
  const BrowserKeyResult result = keyForBrowserPress(press);
  switch (result.action) {
    case BrowserKeyAction::none:
      return false;
    case BrowserKeyAction::type:
      typedKeys_.push_back(result.key);
      break;
    case BrowserKeyAction::fullscreen:
      webToggleFullscreen();
      break;
    case BrowserKeyAction::screenshot:
      webDownloadScreenshot();
      break;
  }
  // A key press is what lets the page make sound.
  audio_.start(nowSeconds());
  webWakeSoon();
  return true;
}

void WebHost::showNote(const std::string& text, double seconds) {
  webShowNote(text.c_str(), seconds * 1000.0);
}

bool WebHost::deliverKeys() {
  const bool any = !typedKeys_.empty();
  while (!typedKeys_.empty()) {
    const KeyEvent key = typedKeys_.front();
    typedKeys_.pop_front();
    if (keys_ != nullptr) {
      keys_->keyTyped(key);
    }
  }
  return any;
}

// Expands the changed rectangles to RGBA and puts each onto the canvas.
void WebHost::present() {
  if (!displayOpen_ || framebuffer_ == nullptr) {
    return;
  }
  const std::uint8_t* current = framebuffer_->pixels.data();
  FrameTracker::Frame frame = frames_.next(*framebuffer_);
  if (frame.whole) {
    frame.changes.push_back({0, 0, screenWidth, screenHeight});
  }
  for (const PixelRect& rect : frame.changes) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      for (int x = rect.x; x < rect.x + rect.width; ++x) {
        const std::uint32_t rgb = paletteRgb[current[y * screenWidth + x] & 15];
        std::uint8_t* pixel = &rgba_[(y * screenWidth + x) * bytesPerPixel];
        pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
        pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
        pixel[2] = static_cast<std::uint8_t>(rgb);
      }
    }
    webCanvasPut(rgba_.data(), screenWidth, screenHeight, rect.x, rect.y, rect.width, rect.height);
  }
}

void WebHost::waitInBrowser(double seconds) {
  webWait(seconds == noDeadline ? seconds : std::max(0.0, seconds * 1000.0));
  lastYieldSeconds_ = nowSeconds();
}

// Keys typed while the program was busy end its wait at once. A replay asked for on the page
// ends the session, as a closed window does.
void WebHost::pump(double deadlineSeconds) {
  if (sessionInterrupted()) {
    throw SessionEnd{ExitStatus::ended};
  }
  const bool typed = deliverKeys();
  present();
  const double now = nowSeconds();
  if (deadlineSeconds > now && !typed) {
    waitInBrowser(deadlineSeconds == noDeadline ? noDeadline : deadlineSeconds - now);
    deliverKeys();
  } else if (now - lastYieldSeconds_ > longestRunSeconds) {
    waitInBrowser(0);
    deliverKeys();
  }
  present();
}

void WebHost::scheduleTone(const Tone& tone) {
  audio_.schedule(tone, nowSeconds());
}

void WebHost::silenceFrom(double seconds) {
  audio_.silenceFrom(seconds);
}

}  // namespace pixboard
