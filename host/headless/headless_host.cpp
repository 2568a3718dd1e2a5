// The headless host: the virtual clock jumps to the program's deadline or to the script's next
// event, whichever comes first, so a scripted session runs as fast as the program computes.
#include "host/headless/headless_host.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/common/png_writer.hpp"
#include "host/common/tone_renderer.hpp"

namespace pixboard {
namespace {

constexpr std::int32_t hundredthsPerDay = 24 * 360000;
constexpr double runOutAfterLastKeySeconds = 1.0;

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)),
      events_(parseKeyScript(options_.keyScript, options_.gapSeconds)) {
  double lastKeySeconds = 0;
  for (const ScriptEvent& event : events_) {
    if (event.kind == ScriptEvent::Kind::key) {
      lastKeySeconds = event.atSeconds;
      ++keysLeft_;
    }
  }
  runOutSeconds_ = lastKeySeconds + runOutAfterLastKeySeconds;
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
  if (nextEvent_ < events_.size()) {
    target = std::min(target, events_[nextEvent_].atSeconds);
  }
  now_ = target;
  deliverDueEvents();
  if (now_ >= runOutSeconds_) {
    endSession();
  }
}

void HeadlessHost::deliverDueEvents() {
  while (nextEvent_ < events_.size() && events_[nextEvent_].atSeconds <= now_) {
    deliver(events_[nextEvent_++]);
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
  while (nextEvent_ < events_.size()) {
    const ScriptEvent& event = events_[nextEvent_++];
    if (event.kind == ScriptEvent::Kind::screenshot) {
      deliver(event);
    }
  }
  throw SessionEnd{ExitStatus::scriptRanOut};
}

void HeadlessHost::scheduleTone(const Tone& tone) {
  tones_.push_back(tone);
}

void HeadlessHost::silenceFrom(double seconds) {
  std::erase_if(tones_, [seconds](const Tone& tone) { return tone.startSeconds >= seconds; });
  for (Tone& tone : tones_) {
    tone.endSeconds = std::min(tone.endSeconds, seconds);
  }
}

void HeadlessHost::finish() {
  if (!options_.screenshotPath.empty() && framebuffer_ != nullptr) {
    writeScreenshotPng(*framebuffer_, options_.screenshotPath);
  }
  if (!options_.wavPath.empty()) {
    double endSeconds = now_;
    for (const Tone& tone : tones_) {
      endSeconds = std::max(endSeconds, tone.endSeconds);
    }
    writeWav(renderTimeline(tones_, endSeconds), options_.wavPath);
  }
}

}  // namespace pixboard
