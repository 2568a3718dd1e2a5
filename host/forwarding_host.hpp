// A host that passes every call to the host below it: the base of the hosts that stand between
// the program and the host it runs on and change only some of its calls (recording, undo,
// resuming a journal, opening a drawing).
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.hpp"

namespace pixboard {

class ForwardingHost : public Host {
 public:
  ForwardingHost(const ForwardingHost&) = delete;
  ForwardingHost& operator=(const ForwardingHost&) = delete;

  double nowSeconds() override { return host_.nowSeconds(); }
  std::int32_t timeOfDayHundredths() override { return host_.timeOfDayHundredths(); }
  void pump(double deadlineSeconds) override { host_.pump(deadlineSeconds); }
  void writeToTerminal(std::string_view text) override { host_.writeToTerminal(text); }
  void waitForTerminalKey() override { host_.waitForTerminalKey(); }
  void attach(const Framebuffer& framebuffer, KeySink& keys) override {
    host_.attach(framebuffer, keys);
  }
  bool openDisplay() override { return host_.openDisplay(); }
  void closeDisplay() override { host_.closeDisplay(); }
  void scheduleTone(const Tone& tone) override { host_.scheduleTone(tone); }
  void silenceFrom(double seconds) override { host_.silenceFrom(seconds); }

 protected:
  explicit ForwardingHost(Host& host) : host_(host) {}
  ~ForwardingHost() override = default;

  Host& host_;
};

}  // namespace pixboard
