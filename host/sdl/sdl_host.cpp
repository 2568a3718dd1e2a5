// The SDL host: presents the framebuffer when it changed, sleeps in SDL's event wait until the
// program's deadline or the next event, and turns key presses into PC key events.
#include "host/sdl/sdl_host.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "host/common/output_file.hpp"
#include "host/common/screenshot_file.hpp"
#include "host/common/terminal_key.hpp"
#include "host/sdl/sdl_audio.hpp"
#include "host/sdl/sdl_display.hpp"
#include "host/sdl/sdl_keys.hpp"

namespace pixboard {

struct SdlHost::Devices {
  SdlDisplay display;
  SdlAudio audio;
  KeySink* keys = nullptr;
  bool typed = false;                  // a key went to the program during this pump
  std::optional<KeyEvent> heldPadKey;  // until the next event tells what it typed
  bool screenshotWanted = false;

  void handle(const SDL_Event& event);
  void handleKeys(const SdlKeyInput& input);
  void flushPadKey() { handleKeys({}); }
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
    if (!devices_->audio.open(nowSeconds())) {
      std::fputs("pixboard: no sound device found; the sound is off\n", stderr);
    }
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
  if (!waitingTitleMessage_.empty()) {
    showTitleMessage(std::exchange(waitingTitleMessage_, ""), waitingTitleSeconds_);
  }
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
  try {
    showTitleMessage("saved " + writeScreenshotFile(*framebuffer_, *machineDrive(), ".", local));
  } catch (const std::runtime_error& error) {
    showTitleMessage("no screenshot: " + std::string(error.what()));
  }
}

// A message that comes before the window opens waits for it.
void SdlHost::showTitleMessage(const std::string& text, double seconds) {
  if (!devices_->display.isOpen()) {
    waitingTitleMessage_ += (waitingTitleMessage_.empty() ? "" : "; ") + text;
    waitingTitleSeconds_ = std::max(waitingTitleSeconds_, seconds);
    return;
  }
  devices_->display.setTitle(std::string(windowTitle) + " - " + text);
  titleResetSeconds_ = nowSeconds() + seconds;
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
  switch (event.type) {
    case SDL_KEYDOWN:
      handleKeys({SdlKeyInput::Kind::keyDown, event.key.keysym, event.key.repeat != 0});
      return;
    case SDL_TEXTINPUT:
      handleKeys({SdlKeyInput::Kind::text,
                  {},
                  false,
                  event.text.text,
                  static_cast<Uint16>(SDL_GetModState())});
      return;
    default:
      flushPadKey();
      break;
  }
  if (event.type == SDL_QUIT ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
    throw SessionEnd{ExitStatus::ended};
  }
  if (event.type == SDL_WINDOWEVENT) {
    display.windowEvent(event.window);
  }
}

void SdlHost::Devices::handleKeys(const SdlKeyInput& input) {
  const SdlKeyStep step = sdlKeyStep(heldPadKey, input);
  heldPadKey = step.heldPadKey;
  for (KeyEvent key : step.typed) {
    typed = true;
    if (keys != nullptr) {
      keys->keyTyped(key);
    }
  }
  switch (step.hostKey) {
    case SdlHostKey::fullscreen:
      if (display.isOpen()) {
        display.toggleFullscreen();
      }
      break;
    case SdlHostKey::screenshot:
      screenshotWanted = true;
      break;
    case SdlHostKey::none:
      break;
  }
}

void SdlHost::writeToTerminal(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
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
