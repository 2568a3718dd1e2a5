// The host on a real machine through SDL2: a window, the keyboard, the speaker and the clocks.
// SDL's own types stay inside host/sdl: the program's entry sees only this header.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/host.hpp"

namespace pixboard {

struct SdlOptions {
  int scale = 0;  // the window is scale times 640x480; 0: the largest that fits the display
  bool fullscreen = false;
  bool mute = false;  // no audio device; the timeline still runs on the clock
};

class SdlHost : public Host {
 public:
  explicit SdlHost(SdlOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  double nowSeconds() override;
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  void writeToTerminal(std::string_view text) override;
  void waitForTerminalKey() override;
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  bool openDisplay() override;
  void closeDisplay() override;
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

  // Shows "PIXBOARD - text" in the window's title for some seconds.
  void showTitleMessage(const std::string& text, double seconds = 2);

 private:
  struct Devices;

  void present();
  void openAudioIfDue();
  // Ctrl+F5: the screen into a PNG in the current folder, and the window's title says so.
  void takeScreenshot();
  // Takes the screenshot the key asked for, and gives the title back when its message is due
  // to go.
  void screenshotChores();

  SdlOptions options_;
  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<Devices> devices_;
  const Framebuffer* framebuffer_ = nullptr;
  bool audioToOpen_ = false;
  double titleResetSeconds_ = noDeadline;  // when a message leaves the title
  std::string waitingTitleMessage_;        // to show once the window opens
  double waitingTitleSeconds_ = 0;
};

}  // namespace pixboard
