// The headless host: the virtual clock jumps to the program's deadline or to the script's next
// event, whichever comes first, so a scripted session runs as fast as the program computes.
#include "host/headless/headless_host.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "host/common/key_names.hpp"
#include "host/common/output_file.hpp"
#include "host/common/png_writer.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {
namespace {

constexpr double runOutAfterLastKeySeconds = 1.0;

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)),
      outputs_(options_.outputDrive ? options_.outputDrive : machineDrive()),
      script_(options_.keyScript, options_.gapSeconds) {
  // A first reading checks the whole script and finds its last key before the run begins.
  KeyScriptReader check(options_.keyScript, options_.gapSeconds);
  double lastKeySeconds = 0;
  while (const std::optional<ScriptEvent> event = check.next()) {
    if (event->kind != ScriptEvent::Kind::screenshot) {
      lastKeySeconds = std::max(lastKeySeconds, event->atSeconds);
    } else {
      checkOutput(*outputs_, "the script's shot", event->screenshotPath);
    }
    if (event->kind == ScriptEvent::Kind::key) {
      ++keysLeft_;
    }
  }
  runOutSeconds_ = lastKeySeconds + runOutAfterLastKeySeconds;
  // A recording's own clock is the one its session saw.
  if (const std::optional<std::int32_t> clock = check.clockStartHundredths()) {
    options_.clockStartHundredths = *clock;
  }
  nextEvent_ = script_.next();
  if (!options_.screenshotPath.empty()) {
    checkOutput(*outputs_, "--screenshot", options_.screenshotPath);
  }
  if (!options_.wavPath.empty()) {
    recorder_.emplace(*outputs_, options_.wavPath);
  }
}

std::int32_t HeadlessHost::timeOfDayHundredths() {
  return timeOfDayAfter(options_.clockStartHundredths, now_);
}

void HeadlessHost::writeToTerminal(std::string_view text) {
  terminalText_ += text;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void HeadlessHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  framebuffer_ = &framebuffer;
  keys_ = &keys;
}

// A key that reaches the program ends its wait at once, as on a real keyboard.
void HeadlessHost::pump(double deadlineSeconds) {
  if (ended_) {
    throw SessionEnd{ExitStatus::scriptRanOut};
  }
  ++waits_;
  if (deadlineSeconds == noDeadline && nextEvent_ && nextEvent_->atWait > waits_) {
    // A program that waits for a key gets the next recorded one, whatever wait it was for.
    waits_ = nextEvent_->atWait;
  }
  if (deliverDueEvents()) {
    return;
  }
  if (now_ >= runOutSeconds_ || (deadlineSeconds == noDeadline && keysLeft() == 0)) {
    endSession();
  }
  if (deadlineSeconds <= now_) {
    return;
  }
  double target = std::min(deadlineSeconds, runOutSeconds_);
  if (nextEvent_ && nextEvent_->atWait == 0) {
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

// A timed event is due once the clock reaches it; a recorded one at its wait, which sets the
// clock to the recorded moment. Returns whether a key was typed.
bool HeadlessHost::deliverDueEvents() {
  bool typed = false;
  while (nextEvent_ &&
         (nextEvent_->atWait == 0 ? nextEvent_->atSeconds <= now_ : nextEvent_->atWait <= waits_)) {
    const ScriptEvent event = std::move(*nextEvent_);
    nextEvent_ = script_.next();
    if (event.atSeconds > now_) {
      moveClockTo(event.atSeconds);
    }
    deliver(event);
    typed = typed || event.kind == ScriptEvent::Kind::key;
  }
  return typed;
}

void HeadlessHost::deliver(const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::stop) {
    endSession();
  }
  if (event.kind == ScriptEvent::Kind::screenshot) {
    if (framebuffer_ != nullptr) {
      writeScreenshotPng(*framebuffer_, *outputs_, "the script's shot", event.screenshotPath);
    }
  } else {
    --keysLeft_;
    lastKey_ = event;
    if (keys_ != nullptr) {
      keys_->keyTyped(event.key);
    }
  }
}

// The clock stops here (a recording's stop, or the script ran out); screenshots still waiting
// for a key that never comes are taken now.
void HeadlessHost::endSession() {
  ended_ = true;
  for (; nextEvent_; nextEvent_ = script_.next()) {
    if (nextEvent_->kind == ScriptEvent::Kind::screenshot) {
      deliver(*nextEvent_);
    }
  }
  throw SessionEnd{ExitStatus::scriptRanOut};
}

std::string HeadlessHost::whereabouts() const {
  if (!lastKey_) {
    return "before its first key";
  }
  const std::string milliseconds = std::to_string(std::llround(lastKey_->atSeconds * 1000.0));
  const std::string key = "after the key " + scriptTextForKey(lastKey_->key);
  if (lastKey_->atWait == 0) {
    return key + " at " + milliseconds + " ms";
  }
  return key + " of <at " + milliseconds + " " + std::to_string(lastKey_->atWait) + ">";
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
    recorder_->finish(now_);
    recorder_.reset();
  }
}

}  // namespace pixboard
