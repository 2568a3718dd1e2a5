// The headless host: the script's timeline types the keys and moves the clock; the screenshots
// and the speaker's recording follow it.
#include "host/headless/headless_host.hpp"

#include <cstdio>
#include <utility>

#include "host/common/output_file.hpp"
#include "host/common/png_writer.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {

// Runs a session on virtual time: pump() hands the deadline to the timeline, which reports back
// through clockMovedTo(), keyTyped() and shotTaken(). Tones go to the recorder, to a kept list, to
// both or to neither, as the options say. Keys and shots have no effect until attach() has been
// called, and finish() comes last, since it writes the closing screenshot and ends the recording.
HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)),
      outputs_(options_.outputDrive ? options_.outputDrive : machineDrive()),
      timeline_(options_.keyScript, options_.gapSeconds, *this, [this](const std::string& path) {
        // Uses outputs_, which must stay declared before timeline_, as members are initialised in
        // declaration order.
        checkOutput(*outputs_, "the script's shot", path);
      }) {
  // A recording's own clock is the one its session saw.
  if (const std::optional<std::int32_t> clock = timeline_.clockStartHundredths()) {
    options_.clockStartHundredths = *clock;
  }
  if (!options_.screenshotPath.empty()) {
    checkOutput(*outputs_, "--screenshot", options_.screenshotPath);
  }
  if (!options_.wavPath.empty()) {
    recorder_.emplace(*outputs_, options_.wavPath);
  }
}

std::int32_t HeadlessHost::timeOfDayHundredths() {
  return timeOfDayAfter(options_.clockStartHundredths, timeline_.now());
}

void HeadlessHost::writeToTerminal(std::string_view text) {
  terminalText_ += text;
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Without the flush, text could wait in the stdio buffer and be lost if the process were killed.
  std::fflush(stdout);
}

void HeadlessHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  // Only the addresses are kept, so both objects must outlive their use here.
  framebuffer_ = &framebuffer;
  keys_ = &keys;
}

void HeadlessHost::pump(double deadlineSeconds) {
  timeline_.pump(deadlineSeconds);
}

void HeadlessHost::clockMovedTo(double seconds) {
  if (recorder_) {
    recorder_->advanceTo(seconds);
  }
}

void HeadlessHost::keyTyped(KeyEvent key) {
  // A key typed before attach() is dropped, not queued.
  if (keys_ != nullptr) {
    keys_->keyTyped(key);
  }
}

void HeadlessHost::shotTaken(const std::string& path) {
  if (framebuffer_ != nullptr) {
    writeScreenshotPng(*framebuffer_, *outputs_, "the script's shot", path);
  }
}

void HeadlessHost::scheduleTone(const Tone& tone) {
  if (recorder_) {
    recorder_->schedule(tone);
  }
  if (options_.recordTones) {
    tones_.push_back(tone);
  }
}

void HeadlessHost::silenceFrom(double seconds) {
  if (recorder_) {
    recorder_->silenceFrom(seconds);
  }
  cutTonesFrom(tones_, seconds);
}

void HeadlessHost::finish() {
  if (!options_.screenshotPath.empty() && framebuffer_ != nullptr) {
    writeScreenshotPng(*framebuffer_, *outputs_, "--screenshot", options_.screenshotPath);
  }
  if (recorder_) {
    recorder_->finish(timeline_.now());
    // With the recorder gone, a second finish() skips the recording, and later tones and clock
    // moves no longer reach it.
    recorder_.reset();
  }
}

}  // namespace pixboard
