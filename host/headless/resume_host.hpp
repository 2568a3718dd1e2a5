// A session that starts where a journal stopped: the journal's keys typed again at their waits
// and moments on a virtual clock, silent, then the host below live, its clock going on from the
// journal's last moment. To the program, and to the undo host above it, it is one session.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/forwarding_host.hpp"
#include "host/headless/key_script.hpp"

namespace pixboard {

class ResumeHost : public ForwardingHost, private KeySink {
 public:
  // Throws std::invalid_argument for a journal that is no key script. The journal's text must
  // outlive this host.
  ResumeHost(Host& live, std::string_view journal);
  ResumeHost(const ResumeHost&) = delete;
  ResumeHost& operator=(const ResumeHost&) = delete;

  // The wait a journaled key comes at counts the waits of the recording above this host (its
  // own pumps may be more); set before the session starts.
  std::function<std::uint64_t()> waitNumber;
  // Called once, when the journal's keys are all typed and the host below takes over.
  std::function<void()> onLive;

  double nowSeconds() override { return live_ ? offsetSeconds_ + host_.nowSeconds() : now_; }
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

 private:
  void keyTyped(KeyEvent key) override;
  void goLive();

  KeyScriptReader script_;
  std::optional<ScriptEvent> next_;
  std::int32_t startHundredths_;
  KeySink* keys_ = nullptr;
  bool live_ = false;
  double now_ = 0;
  double offsetSeconds_ = 0;  // the host's clock reads this much less than the session's
};

}  // namespace pixboard
