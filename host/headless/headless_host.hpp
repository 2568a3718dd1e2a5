// The host without a window or a sound device: a virtual clock that moves only while the
// program waits, keys from a key script, screenshots and a recording of the speaker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/drive.hpp"
#include "host/headless/script_timeline.hpp"
#include "host/headless/speaker_recorder.hpp"
#include "host/host.hpp"
#include "host/key_script_limits.hpp"

namespace pixboard {

struct HeadlessOptions {
  std::string keyScript;                                            // the script's text
  double gapSeconds = defaultGapMilliseconds / 1000.0;              // between consecutive keys
  std::int32_t clockStartHundredths = defaultClockStartHundredths;  // time of day at the start
  std::string screenshotPath;  // written at the end of the run, if set
  std::string wavPath;         // the speaker's output, if set
  bool recordTones = true;     // keep every tone for tones()
  bool display = true;         // false: the machine has no display
  DrivePointer outputDrive;    // where the screenshots and the recording go: the machine's if none
};

class HeadlessHost : public Host, private ScriptTimeline::Events {
 public:
  // Throws std::invalid_argument for a malformed key script, HostOutputError when an output
  // (the recording, a screenshot) would be refused.
  explicit HeadlessHost(HeadlessOptions options);
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  double nowSeconds() override { return timeline_.now(); }
  std::int32_t timeOfDayHundredths() override;
  void pump(double deadlineSeconds) override;
  // Writes to standard output, and keeps what it wrote for terminalText().
  void writeToTerminal(std::string_view text) override;
  // Its keys come only from the script: it never reads a terminal.
  void waitForTerminalKey() override {}
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  bool openDisplay() override { return options_.display; }
  void closeDisplay() override {}
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

  // Writes the end-of-run screenshot and recording asked for in the options; the attached
  // framebuffer must still exist. Throws HostOutputError when a file cannot be written.
  void finish();
  // The speaker's timeline as it sounded, cuts applied (empty unless the options record tones).
  const std::vector<Tone>& tones() const { return tones_; }
  // All that was written to the terminal.
  const std::string& terminalText() const { return terminalText_; }
  // Keys of the script not yet typed.
  std::size_t keysLeft() const { return timeline_.keysLeft(); }
  // Where the script stands, for messages: "after the key y of <at 1234 56>" (or "at 1234 ms"
  // in a script of typed keys), or "before its first key".
  std::string whereabouts() const { return timeline_.whereabouts(); }

 private:
  void clockMovedTo(double seconds) override;
  void keyTyped(KeyEvent key) override;
  void shotTaken(const std::string& path) override;

  HeadlessOptions options_;  // holds the script's text, which the timeline reads
  DrivePointer outputs_;
  ScriptTimeline timeline_;
  const Framebuffer* framebuffer_ = nullptr;
  KeySink* keys_ = nullptr;
  std::vector<Tone> tones_;
  std::string terminalText_;
  std::optional<SpeakerRecorder> recorder_;
};

}  // namespace pixboard
