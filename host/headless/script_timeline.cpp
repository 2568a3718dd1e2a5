// The script's timeline: the virtual clock jumps to the program's deadline or to the script's
// next event, whichever comes first, so a scripted session runs as fast as the program computes.
#include "host/headless/script_timeline.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/common/key_names.hpp"

namespace pixboard {
namespace {

constexpr double runOutAfterLastKeySeconds = 1.0;

}  // namespace

ScriptTimeline::ScriptTimeline(std::string_view script, double gapSeconds, Events& events,
                               const std::function<void(const std::string&)>& checkShot)
    : events_(events), script_(script, gapSeconds) {
  // A first reading checks the whole script and finds its last key before the run begins.
  KeyScriptReader check(script, gapSeconds);
  double lastKeySeconds = 0;
  while (const std::optional<ScriptEvent> event = check.next()) {
    if (event->kind != ScriptEvent::Kind::screenshot) {
      lastKeySeconds = std::max(lastKeySeconds, event->atSeconds);
    } else if (checkShot) {
      checkShot(event->screenshotPath);
    }
    if (event->kind == ScriptEvent::Kind::key) {
      ++keysLeft_;
    }
  }
  runOutSeconds_ = lastKeySeconds + runOutAfterLastKeySeconds;
  clockStart_ = check.clockStartHundredths();
  nextEvent_ = script_.next();
}

// A key that reaches the program ends its wait at once, as on a real keyboard.
void ScriptTimeline::pump(double deadlineSeconds) {
  if (ended_) {
    throw SessionEnd{ExitStatus::scriptRanOut};
  }
  ++waits_;
  if (deadlineSeconds == Host::noDeadline && nextEvent_ && nextEvent_->atWait > waits_) {
    // A program that waits for a key gets the next recorded one, whatever wait it was for.
    waits_ = nextEvent_->atWait;
  }
  if (deliverDueEvents()) {
    return;
  }
  if (now_ >= runOutSeconds_ || (deadlineSeconds == Host::noDeadline && keysLeft() == 0)) {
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

void ScriptTimeline::moveClockTo(double seconds) {
  now_ = seconds;
  events_.clockMovedTo(now_);
}

// A timed event is due once the clock reaches it; a recorded one at its wait, which sets the
// clock to the recorded moment. Returns whether a key was typed.
bool ScriptTimeline::deliverDueEvents() {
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

void ScriptTimeline::deliver(const ScriptEvent& event) {
  if (event.kind == ScriptEvent::Kind::stop) {
    endSession();
  }
  if (event.kind == ScriptEvent::Kind::screenshot) {
    events_.shotTaken(event.screenshotPath);
  } else {
    --keysLeft_;
    lastKey_ = event;
    events_.keyTyped(event.key);
  }
}

// The clock stops here (a recording's stop, or the script ran out); screenshots still waiting
// for a key that never comes are taken now.
void ScriptTimeline::endSession() {
  ended_ = true;
  for (; nextEvent_; nextEvent_ = script_.next()) {
    if (nextEvent_->kind == ScriptEvent::Kind::screenshot) {
      deliver(*nextEvent_);
    }
  }
  throw SessionEnd{ExitStatus::scriptRanOut};
}

std::string ScriptTimeline::whereabouts() const {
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

}  // namespace pixboard
