// A recording replayed in the page: its keys reach the program at their waits and moments on
// the script's virtual clock, as the headless host types them, while the page's canvas and
// speaker show and sound it at the recording's pace (or faster, as the page asks).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/forwarding_host.hpp"
#include "host/headless/script_timeline.hpp"
#include "host/web/web_host.hpp"

namespace pixboard {

class WebReplayHost : public ForwardingHost, private ScriptTimeline::Events {
 public:
  // Throws std::invalid_argument for a malformed script, whose text must outlive this host.
  WebReplayHost(WebHost& page, std::string_view script);
  WebReplayHost(const WebReplayHost&) = delete;
  WebReplayHost& operator=(const WebReplayHost&) = delete;

  double nowSeconds() override { return timeline_.now(); }
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  // The last screen stays on the canvas.
  void closeDisplay() override { page_.closeDisplayShowingLastFrame(); }
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

  // Where the script stands, for a departure's message.
  std::string whereabouts() const { return timeline_.whereabouts(); }
  // The tones as the program scheduled them, and the moments it silenced the speaker.
  const std::vector<Tone>& tones() const { return tones_; }
  const std::vector<double>& silences() const { return silences_; }

 private:
  // The page's own keys do not reach a replay.
  struct IgnoredKeys : KeySink {
    void keyTyped(KeyEvent) override {}
  };

  void clockMovedTo(double) override {}
  void keyTyped(KeyEvent key) override;
  void shotTaken(const std::string&) override {}
  void showUntil(double seconds);
  double pageSecondsAt(double seconds) const;
  bool audible() const { return speed_ == 1; }

  WebHost& page_;
  ScriptTimeline timeline_;
  std::int32_t startHundredths_;
  KeySink* keys_ = nullptr;
  IgnoredKeys ignored_;
  std::vector<Tone> tones_;
  std::vector<double> silences_;
  // The pace: the script's clock at `anchorSeconds_` is the page's at `anchorPageSeconds_`,
  // and runs `speed_` times as fast (0: as fast as the program computes).
  double speed_ = -1;
  double anchorSeconds_ = 0;
  double anchorPageSeconds_ = 0;
};

}  // namespace pixboard
