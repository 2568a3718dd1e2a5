// A host that only types a key script on its virtual clock: it shows nothing, sounds nothing and
// writes nothing, for a replay whose outcome alone matters (the page's recovery of a session).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/headless/script_timeline.hpp"
#include "host/host.hpp"

namespace pixboard {

class ScriptHost : public Host, private ScriptTimeline::Events {
 public:
  // Throws std::invalid_argument for a malformed script, whose text must outlive this host.
  explicit ScriptHost(std::string_view script);
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  double nowSeconds() override { return timeline_.now(); }
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override { timeline_.pump(deadlineSeconds); }
  void writeToTerminal(std::string_view) override {}
  void waitForTerminalKey() override {}
  void attach(const Framebuffer&, KeySink& keys) override { keys_ = &keys; }
  bool openDisplay() override { return true; }
  void closeDisplay() override {}
  void scheduleTone(const Tone&) override {}
  void silenceFrom(double) override {}

 private:
  void clockMovedTo(double) override {}
  void keyTyped(KeyEvent key) override;
  void shotTaken(const std::string&) override {}

  ScriptTimeline timeline_;
  std::int32_t startHundredths_;
  KeySink* keys_ = nullptr;
};

}  // namespace pixboard
