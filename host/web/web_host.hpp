// The host in a web page: the canvas, the page's keys, Web Audio and the browser's clocks. The
// program runs inside the page's own thread and hands control back to the browser while it
// waits (ASYNCIFY), so an idle page does nothing until a key or the deadline wakes it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/common/frame_changes.hpp"
#include "host/host.hpp"
#include "host/web/web_audio.hpp"
#include "host/web/web_keys.hpp"

namespace pixboard {

class WebHost : public Host {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  double nowSeconds() override;
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  // The page always has its canvas, so no report goes to a terminal; there is none to wait on.
  void writeToTerminal(std::string_view) override {}
  void waitForTerminalKey() override {}
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  bool openDisplay() override;
  void closeDisplay() override;
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

  // Called from the page's keydown handler; returns whether the program (or this host) takes
  // the key, so that the browser's default action is prevented.
  bool keyDown(const BrowserKeyPress& press);
  // Shows a short note in the page's title and status line for this long.
  void showNote(const std::string& text, double seconds);
  // Gives the display back but leaves its last frame on the canvas (a replay's end).
  void closeDisplayShowingLastFrame();
  // Puts what changed of the framebuffer on the canvas now, as the program's waits do.
  void present();
  // Lets go of the framebuffer and keyboard attached (their owner is going); the canvas keeps
  // what it shows until the next program attaches and waits, when its screen is put whole.
  void detach();
  // Starts the sound output, as a key does (a replay may come before any key).
  void startSound() { audio_.start(nowSeconds()); }

 private:
  bool deliverKeys();  // true when it delivered any
  void waitInBrowser(double seconds);

  double startMilliseconds_ = 0;
  double lastYieldSeconds_ = 0;
  const Framebuffer* framebuffer_ = nullptr;
  KeySink* keys_ = nullptr;
  std::deque<KeyEvent> typedKeys_;
  FrameTracker frames_;             // what the canvas shows, to find what changed
  std::vector<std::uint8_t> rgba_;  // the canvas's pixels as it takes them
  bool displayOpen_ = false;
  WebAudio audio_;
};

}  // namespace pixboard
