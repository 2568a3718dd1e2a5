// The headless host: the virtual clock jumps to the program's deadline or to the script's next
// event, whichever comes first, so a scripted session runs as fast as the program computes.
#include "host/headless/headless_host.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/common/png_writer.hpp"

namespace pixboard {
namespace {

constexpr std::int32_t hundredthsPerDay = 24 * 360000;
constexpr double runOutAfterLastKeySeconds = 1.0;

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)), script_(options_.keyScript, options_.gapSeconds) {
  // A first reading checks the whole script and finds its last key before the run begins.
  KeyScriptReader check(options_.keyScript, options_.gapSeconds);
  double lastKeySeconds = 0;
  while (const std::optional<ScriptEvent> event = check.next()) {
    if (event->kind == ScriptEvent::Kind::key) {
      lastKeySeconds = event->atSeconds;
      ++keysLeft_;
    }
  }
  runOutSeconds_ = lastKeySeconds + runOutAfterLastKeySeconds;
  nextEvent_ = script_.next();
  if (!options_.wavPath.empty()) {
    recorder_.emplace(options_.wavPath);
  }
}

std::int32_t HeadlessHost::timeOfDayHundredths() {
  // The small margin keeps a moment such as 0.29999999 s from reading as 28 hundredths.
  const auto elapsed = static_cast<std::int64_t>(std::floor(now_ * 100.0 + 1e-6));
  return static_cast<std::int32_t>((options_.clockStartHundredths + elapsed) % hundredthsPerDay);
}

void HeadlessHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  framebuffer_ = &framebuffer;
  keys_ = &keys;
}

void HeadlessHost::pump(double deadlineSeconds) {
  if (ended_) {
    throw SessionEnd{ExitStatus::scriptRanOut};
  }
  deliverDueEvents();
  if (now_ >= runOutSeconds_ || (deadlineSeconds == noDeadline && keysLeft() == 0)) {
    endSession();
  }
  if (deadlineSeconds <= now_) {
    return;
  }
  double target = std::min(deadlineSeconds, runOutSeconds_);
  if (nextEvent_) {
    target = std::min(target, nextEvent_->atSeconds);
  }
  moveClockTo(target);
  deliverDueEvents();
  if (now_ >= runOutSeconds_) {
    endSession();
  }
}

void HeadlessHost::moveClockTo(double seconds) {
  now_ = seconds;
  if (recorder_) {
    recorder_->advanceTo(now_);
  }
}

void HeadlessHost::deliverDueEvents() {
  while (nextEvent_ && nextEvent_->atSeconds <= now_) {
    const ScriptEvent event = std::move(*nextEvent_);
    nextEvent_ = script_.next();
    deliver(event);
  }
}

void HeadlessHost::deliver(const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::screenshot) {
    if (framebuffer_ != nullptr) {
      writeScreenshotPng(*framebuffer_, event.screenshotPath);
    }
  } else {
    --keysLeft_;
    if (keys_ != nullptr) {
      keys_->keyTyped(event.key);
    }
  }
}

// The clock stops here; screenshots still waiting for a key that never comes are taken now.
void HeadlessHost::endSession() {
  ended_ = true;
  for (; nextEvent_; nextEvent_ = script_.next()) {
    if (nextEvent_->kind == ScriptEvent::Kind::screenshot) {
      deliver(*nextEvent_);
    }
  }
  throw SessionEnd{ExitStatus::scriptRanOut};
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
  std::erase_if(tones_, [seconds](const Tone& tone) { return tone.startSeconds >= seconds; });
  for (Tone& tone : tones_) {
    tone.endSeconds = std::min(tone.endSeconds, seconds);
  }
}

void HeadlessHost::finish() {
  if (!options_.screenshotPath.empty() && framebuffer_ != nullptr) {
    writeScreenshotPng(*framebuffer_, options_.screenshotPath);
  }
  if (recorder_) {
    recorder_->finish(now_);
    recorder_.reset();
  }
}

}  // namespace pixboard
