// The replay host: the script's timeline decides what the program sees; the page only waits
// until its own clock reaches the moment the program is at, showing the screen meanwhile.
#include "host/web/web_replay_host.hpp"

#include "host/key_script_limits.hpp"
#include "host/time_of_day.hpp"
#include "host/web/web_replay_page.hpp"

namespace pixboard {
namespace {

// A page that fell this far behind the recording (a slow machine, a tab put away) takes up
// the pace from where it is rather than hurrying to catch up.
constexpr double longestLagSeconds = 0.25;

}  // namespace

WebReplayHost::WebReplayHost(WebHost& page, std::string_view script)
    : ForwardingHost(page),
      page_(page),
      timeline_(script, defaultGapMilliseconds / 1000.0, *this),
      startHundredths_(timeline_.clockStartHundredths().value_or(defaultClockStartHundredths)) {}

std::int32_t WebReplayHost::timeOfDayHundredths() {
  return timeOfDayAfter(startHundredths_, timeline_.now());
}

void WebReplayHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  keys_ = &keys;
  page_.attach(framebuffer, ignored_);
}

void WebReplayHost::keyTyped(KeyEvent key) {
  if (keys_ != nullptr) {
    keys_->keyTyped(key);
  }
}

// The program sees the wait end at once, on the script's clock; the page shows the screen as
// it stands until its own clock reaches that moment, and only then lets the program go on.
void WebReplayHost::pump(double deadlineSeconds) {
  try {
    timeline_.pump(deadlineSeconds);
  } catch (const SessionEnd&) {
    showUntil(timeline_.now());
    throw;
  }
  showUntil(timeline_.now());
}

double WebReplayHost::pageSecondsAt(double seconds) const {
  return speed_ > 0 ? anchorPageSeconds_ + (seconds - anchorSeconds_) / speed_ : page_.nowSeconds();
}

void WebReplayHost::showUntil(double seconds) {
  const double speed = replaySpeed();
  if (speed != speed_ || pageSecondsAt(seconds) < page_.nowSeconds() - longestLagSeconds) {
    speed_ = speed;
    anchorSeconds_ = seconds;
    anchorPageSeconds_ = page_.nowSeconds();
  }
  const double until = pageSecondsAt(seconds);
  do {
    page_.pump(until);
  } while (page_.nowSeconds() < until);
}

void WebReplayHost::scheduleTone(const Tone& tone) {
  tones_.push_back(tone);
  if (audible()) {
    page_.scheduleTone(
        {pageSecondsAt(tone.startSeconds), pageSecondsAt(tone.endSeconds), tone.frequencyHz});
  }
}

void WebReplayHost::silenceFrom(double seconds) {
  silences_.push_back(seconds);
  if (audible()) {
    page_.silenceFrom(pageSecondsAt(seconds));
  }
}

}  // namespace pixboard
