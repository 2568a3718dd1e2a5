// The SDL host: presents the framebuffer when it changed, sleeps in SDL's event wait until the
// program's deadline or the next event, and turns key presses into PC key events.
#include "host/sdl/sdl_host.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/common/screenshot_file.hpp"
#include "host/common/terminal_key.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_display.hpp"
#include "host/sdl/sdl_keys.hpp"

namespace pixboard {
namespace {

constexpr double titleMessageSeconds = 2;

}  // namespace

struct SdlHost::Devices {
  SdlDisplay display;
  SdlAudio audio;
  KeySink* keys = nullptr;
  bool typed = false;  // a key went to the program during this pump
  // A numeric pad key held back until it is known whether it typed a digit (its text input
  // comes next) or is a cursor key (no text input).
  std::optional<KeyEvent> pendingPadKey;
  bool screenshotWanted = false;

  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& event);
  void handleText(const SDL_TextInputEvent& event);
  void type(KeyEvent key);
  void flushPadKey();
};

SdlHost::SdlHost(SdlOptions options)
    : options_(options),
      start_(std::chrono::steady_clock::now()),
      devices_(std::make_unique<Devices>()) {
  // SDL turns Ctrl+C and a termination signal into a quit event: the program then ends as when
  // its window is closed.
  SDL_Init(SDL_INIT_EVENTS);
  audioToOpen_ = !options_.mute;
}

// The audio device opens after the first frame is on screen, or with the first tone if that
// comes sooner, so that it never holds up the first picture.
void SdlHost::openAudioIfDue() {
  if (audioToOpen_) {
    audioToOpen_ = false;
    devices_->audio.open(nowSeconds());
  }
}

SdlHost::~SdlHost() {
  devices_->audio.close();
  devices_->display.close();
  SDL_Quit();
}

double SdlHost::nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int32_t SdlHost::timeOfDayHundredths() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - system_clock::from_time_t(seconds);
  const auto hundredths =
      std::clamp<std::int64_t>(duration_cast<milliseconds>(sinceSecond).count() / 10, 0, 99);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 100 +
         static_cast<std::int32_t>(hundredths);
}

void SdlHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  framebuffer_ = &framebuffer;
  devices_->keys = &keys;
}

bool SdlHost::openDisplay() {
  if (devices_->display.isOpen()) {
    return true;
  }
  if (!devices_->display.open(options_.scale, options_.fullscreen)) {
    return false;
  }
  present();
  return true;
}

void SdlHost::closeDisplay() {
  devices_->display.close();
}

void SdlHost::present() {
  if (framebuffer_ != nullptr) {
    devices_->display.presentIfNeeded(*framebuffer_);
  }
}

void SdlHost::takeScreenshot() {
  devices_->screenshotWanted = false;
  if (framebuffer_ == nullptr || !devices_->display.isOpen()) {
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string title = windowTitle;
  try {
    title += " - saved " + writeScreenshotFile(*framebuffer_, ".", local);
  } catch (const std::runtime_error& error) {
    title += " - no screenshot: " + std::string(error.what());
  }
  devices_->display.setTitle(title);
  titleResetSeconds_ = nowSeconds() + titleMessageSeconds;
}

void SdlHost::screenshotChores() {
  if (devices_->screenshotWanted) {
    takeScreenshot();
  }
  if (nowSeconds() >= titleResetSeconds_) {
    titleResetSeconds_ = noDeadline;
    devices_->display.setTitle(windowTitle);
  }
}

void SdlHost::pump(double programDeadlineSeconds) {
  present();
  if (devices_->display.isOpen()) {
    openAudioIfDue();
  }
  SDL_Event event;
  devices_->typed = false;
  while (SDL_PollEvent(&event) != 0) {
    devices_->handle(event);
  }
  devices_->flushPadKey();
  screenshotChores();
  // A screenshot's message in the title ends the wait when it is due to go.
  const double deadlineSeconds = std::min(programDeadlineSeconds, titleResetSeconds_);
  // Keys typed while the program was busy end its wait at once.
  const double remaining = devices_->typed ? 0 : deadlineSeconds - nowSeconds();
  if (remaining > 0 && !devices_->display.isOpen() && deadlineSeconds != noDeadline) {
    // Without a window SDL could only poll for events: sleep instead, nothing can arrive.
    std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
  } else if (remaining > 0) {
    present();
    int got = 0;
    if (deadlineSeconds == noDeadline) {
      got = SDL_WaitEvent(&event);
    } else {
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(remaining * 1000.0)));
    }
    if (got != 0) {
      devices_->handle(event);
      while (SDL_PollEvent(&event) != 0) {
        devices_->handle(event);
      }
      devices_->flushPadKey();
    }
    screenshotChores();
  }
  present();
}

void SdlHost::Devices::handle(const SDL_Event& event) {
  if (event.type != SDL_TEXTINPUT) {
    flushPadKey();
  }
  switch (event.type) {
    case SDL_QUIT:
      throw SessionEnd{ExitStatus::ended};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        throw SessionEnd{ExitStatus::ended};
      }
      display.windowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      handleText(event.text);
      break;
    default:
      break;
  }
}

void SdlHost::Devices::handleKeyDown(const SDL_KeyboardEvent& event) {
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  const bool enter = event.keysym.scancode == SDL_SCANCODE_RETURN ||
                     event.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if (alt && enter) {
    if (event.repeat == 0 && display.isOpen()) {
      display.toggleFullscreen();
    }
    return;
  }
  // Ctrl+F5 belongs to the host, like Alt+Enter: the program never sees it.
  const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
  if (ctrl && event.keysym.scancode == SDL_SCANCODE_F5) {
    screenshotWanted = screenshotWanted || event.repeat == 0;
    return;
  }
  const std::optional<KeyEvent> key = keyForKeyDown(event.keysym);
  if (key && isNumericPadDigit(event.keysym.scancode)) {
    pendingPadKey = key;
  } else if (key) {
    type(*key);
  }
}

void SdlHost::Devices::handleText(const SDL_TextInputEvent& event) {
  // The pad key before this typed its digit; it was no cursor key.
  pendingPadKey.reset();
  // Ctrl and Alt combinations arrive as key presses; text typed with them is not the key.
  if ((SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) != 0) {
    return;
  }
  for (KeyEvent key : keysForText(event.text)) {
    type(key);
  }
}

void SdlHost::Devices::type(KeyEvent key) {
  typed = true;
  if (keys != nullptr) {
    keys->keyTyped(key);
  }
}

void SdlHost::Devices::flushPadKey() {
  if (pendingPadKey) {
    const KeyEvent key = *pendingPadKey;
    pendingPadKey.reset();
    type(key);
  }
}

void SdlHost::waitForTerminalKey() {
  readTerminalKey();
}

void SdlHost::scheduleTone(const Tone& tone) {
  openAudioIfDue();
  devices_->audio.schedule(tone);
}

void SdlHost::silenceFrom(double seconds) {
  devices_->audio.silenceFrom(seconds);
}

}  // namespace pixboard
