// The recording host: passes every call on to the host the session runs on, keeps the program's
// clock as the headless host would, and writes the keys of each wait as they arrive.
#include "host/common/recording_host.hpp"

#include <cmath>
#include <utility>

#include "host/common/key_names.hpp"
#include "host/key_script_limits.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {

// How old a journal's oldest unwritten line may grow before it is written and synced: under a
// second, so that the write and sync, however late they run, have it on the disk within the
// second.
constexpr double syncAfterSeconds = 0.9;

RecordingHost::RecordingHost(Host& host, const std::string& path, RecordingOptions options)
    : ForwardingHost(host),
      path_(path),
      options_(std::move(options)),
      startSeconds_(host.nowSeconds()),
      startHundredths_(host.timeOfDayHundredths()) {
  const DrivePointer drive = options_.drive ? options_.drive : machineDrive();
  try {
    file_.emplace(*drive, options_.name, path);
    file_->write("<clock " + timeOfDayText(startHundredths_) + ">\n");
    file_->publish();
  } catch (const HostOutputError& error) {
    fail(error.what());
  }
}

RecordingHost::RecordingHost(Host& host)
    : ForwardingHost(host),
      startSeconds_(host.nowSeconds()),
      startHundredths_(host.timeOfDayHundredths()) {}

RecordingHost::~RecordingHost() = default;

// Derived from the program's clock, as on the headless host, so that the replay reads the same.
std::int32_t RecordingHost::timeOfDayHundredths() {
  return timeOfDayAfter(startHundredths_, now_);
}

void RecordingHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  keys_ = &keys;
  host_.attach(framebuffer, *this);
}

// The host may return before the deadline without a key (a window event); the program's wait
// goes on until a key or the deadline, so that it makes the same calls as in the replay.
void RecordingHost::pump(double deadlineSeconds) {
  ++waits_;
  line_.clear();
  // The disk's answers that built the first picture are on the disk at once: a journal killed
  // before its first key still recovers that picture.
  if (waits_ == 1) {
    syncNow();
  }
  try {
    for (;;) {
      const bool waits = deadlineSeconds > now_;
      checkSyncs();
      host_.pump(waits ? startSeconds_ + deadlineSeconds : host_.nowSeconds());
      if (!line_.empty() || !waits) {
        break;
      }
      if (hostSeconds() >= deadlineSeconds) {
        now_ = deadlineSeconds;
        break;
      }
    }
  } catch (const SessionEnd&) {
    // The keys that came with the end still count; the replay ends at this same wait, its
    // clock at the same moment (the end's silence is timed by it).
    const long long milliseconds = millisecondsNow();
    now_ = secondsOfMilliseconds(milliseconds);
    write(line_ + pauseSteps(milliseconds) + "<stop " + std::to_string(milliseconds) + " " +
          std::to_string(waits_) + ">\n");
    throw;
  }
  if (!line_.empty()) {
    write(line_ + "\n");
  }
}

// The first key of a wait sets the program's clock to its moment, in whole milliseconds and
// never back, before the keyboard sees it (a full buffer's beep is timed by it).
void RecordingHost::keyTyped(KeyEvent key) {
  if (line_.empty()) {
    const long long milliseconds = millisecondsNow();
    now_ = secondsOfMilliseconds(milliseconds);
    line_ = pauseSteps(milliseconds) + "<at " + std::to_string(milliseconds) + " " +
            std::to_string(waits_) + ">";
  }
  line_ += scriptTextForKey(key);
  if (keys_ != nullptr) {
    keys_->keyTyped(key);
  }
}

// The host's clock in whole milliseconds since the start, never before the program's clock.
long long RecordingHost::millisecondsNow() {
  long long milliseconds = std::llround(hostSeconds() * 1000.0);
  while (secondsOfMilliseconds(milliseconds) < now_) {
    ++milliseconds;
  }
  return milliseconds;
}

// A replay takes each moment at most the longest gap after the one before; a longer pause
// (the window left alone for hours) is written as keyless steps of that length. Notes the
// moment as the latest written.
std::string RecordingHost::pauseSteps(long long milliseconds) {
  std::string steps;
  for (; milliseconds - lastMomentMilliseconds_ > maximumGapMilliseconds;
       lastMomentMilliseconds_ += maximumGapMilliseconds) {
    steps += "<at " + std::to_string(lastMomentMilliseconds_ + maximumGapMilliseconds) + " " +
             std::to_string(waits_) + ">";
  }
  lastMomentMilliseconds_ = milliseconds;
  return steps;
}

void RecordingHost::scheduleTone(const Tone& tone) {
  host_.scheduleTone(
      Tone{tone.startSeconds + startSeconds_, tone.endSeconds + startSeconds_, tone.frequencyHz});
}

void RecordingHost::silenceFrom(double seconds) {
  host_.silenceFrom(seconds + startSeconds_);
}

// A journal's line goes to the sync thread, which writes it with its sync; any other
// recording's goes to the file at once.
void RecordingHost::write(const std::string& text) {
  if (!file_) {
    return;
  }
  if (!options_.syncEverySecond) {
    try {
      file_->write(text);
    } catch (const HostOutputError& error) {
      fail(error.what());
    }
    return;
  }
  checkSyncs();
  if (file_) {
    syncer().add(text);
  }
}

void RecordingHost::syncNow() {
  checkSyncs();
  if (file_ && options_.syncEverySecond) {
    syncer().request({});
  }
}

BackgroundSync& RecordingHost::syncer() {
  if (!syncer_) {
    syncer_ = std::make_unique<BackgroundSync>(
        [this](std::string_view bytes) { return file_->tryWrite(bytes); },
        [this] { return file_->trySync(); }, syncAfterSeconds);
  }
  return *syncer_;
}

void RecordingHost::checkSyncs() {
  if (syncer_) {
    if (const std::optional<DriveFailure> failure = syncer_->takeFailure()) {
      fail("cannot write " + options_.name + " " + path_ + ": " +
           std::string(driveFailureText(*failure)));
    }
  }
}

void RecordingHost::fail(const std::string& reason) {
  syncer_.reset();
  file_.reset();
  if (!options_.onFailure) {
    throw HostOutputError(reason);
  }
  options_.onFailure(reason);
}

}  // namespace pixboard
