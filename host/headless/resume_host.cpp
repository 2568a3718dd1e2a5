// The resume host: the journal's recorded keys as the headless host types a recording, then
// the host below.
#include "host/headless/resume_host.hpp"

#include <algorithm>

#include "host/time_of_day.hpp"

namespace pixboard {

ResumeHost::ResumeHost(Host& live, std::string_view journal)
    : ForwardingHost(live), script_(journal, 0.1), startHundredths_(12 * 360000) {
  // A first reading checks the whole journal and finds the time of day it began at.
  KeyScriptReader check(journal, 0.1);
  while (check.next()) {
  }
  if (const std::optional<std::int32_t> clock = check.clockStartHundredths()) {
    startHundredths_ = *clock;
  }
  next_ = script_.next();
}

std::int32_t ResumeHost::timeOfDayHundredths() {
  return timeOfDayAfter(startHundredths_, nowSeconds());
}

void ResumeHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  keys_ = &keys;
  host_.attach(framebuffer, *this);
}

// The journal's stop (its window closed) is passed over: the session goes on from there.
void ResumeHost::pump(double deadlineSeconds) {
  while (!live_ && next_ && next_->kind != ScriptEvent::Kind::key) {
    next_ = script_.next();
  }
  if (!live_ && !next_) {
    goLive();
  }
  if (live_) {
    host_.pump(deadlineSeconds == noDeadline ? noDeadline : deadlineSeconds - offsetSeconds_);
    return;
  }
  const std::uint64_t wait = waitNumber ? waitNumber() : 0;
  if (next_->atWait > wait && deadlineSeconds != noDeadline) {
    now_ = std::max(now_, deadlineSeconds);
    return;
  }
  now_ = std::max(now_, next_->atSeconds);
  for (const std::uint64_t at = next_->atWait; next_ && next_->atWait == at;
       next_ = script_.next()) {
    if (next_->kind == ScriptEvent::Kind::key) {
      keys_->keyTyped(next_->key);
    }
  }
}

void ResumeHost::goLive() {
  live_ = true;
  offsetSeconds_ = now_ - host_.nowSeconds();
  if (onLive) {
    onLive();
  }
}

void ResumeHost::keyTyped(KeyEvent key) {
  keys_->keyTyped(key);
}

void ResumeHost::scheduleTone(const Tone& tone) {
  if (live_) {
    host_.scheduleTone(
        {tone.startSeconds - offsetSeconds_, tone.endSeconds - offsetSeconds_, tone.frequencyHz});
  }
}

void ResumeHost::silenceFrom(double seconds) {
  if (live_) {
    host_.silenceFrom(seconds - offsetSeconds_);
  }
}

}  // namespace pixboard
