// Key scripts: reads the script's text item by item into keys, waits, gaps and screenshots, and
// lays the keys out on the virtual clock.
#include "host/headless/key_script.hpp"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "host/common/key_names.hpp"
#include "host/host.hpp"
#include "host/key_script_limits.hpp"
#include "host/pc_keys.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// A whole non-negative number of milliseconds, or nothing.
bool parseMilliseconds(std::string_view text, long& milliseconds) {
  text = trimmed(text);
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, milliseconds);
  return !text.empty() && error == std::errc() && stop == end && milliseconds >= 0;
}

// Whether `word` is `name` (written in small letters) in any case; compared in place, since a
// long script has an instruction for every few keys.
bool isWord(std::string_view word, std::string_view name) {
  return std::equal(word.begin(), word.end(), name.begin(), name.end(),
                    [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

[[noreturn]] void malformed(const std::string& message) {
  throw std::invalid_argument("key script: " + message);
}

// The seconds of <wait MS> or <gap MS>; no longer than the longest gap, so that no script
// holds the clock for longer than its length in hours.
double durationSeconds(std::string_view item, std::string_view argument) {
  long milliseconds = 0;
  if (!parseMilliseconds(argument, milliseconds)) {
    malformed("<" + std::string(item) + "> needs a whole number of milliseconds");
  }
  if (milliseconds > maximumGapMilliseconds) {
    malformed("<" + std::string(item) + "> is longer than the " +
              std::to_string(maximumGapMilliseconds) + " ms allowed");
  }
  return secondsOfMilliseconds(milliseconds);
}

// A script's screenshot goes to the current folder under a plain name ending in ".png": a shared
// script must reach no other file, and nothing between the name's characters is a folder.
bool isBareShotName(std::string_view name) {
  constexpr std::string_view extension = ".png";
  if (name.size() <= extension.size() || name.find_first_of("/\\") != std::string_view::npos) {
    return false;
  }
  if (std::any_of(name.begin(), name.end(), [](char c) { return c < ' ' || c > '~'; })) {
    return false;
  }
  const std::string_view ending = name.substr(name.size() - extension.size());
  return ::strncasecmp(ending.data(), extension.data(), extension.size()) == 0;
}

}  // namespace

KeyScriptReader::KeyScriptReader(std::string_view script, double gapSeconds)
    : script_(script), gapSeconds_(gapSeconds) {}

std::optional<ScriptEvent> KeyScriptReader::next() {
  for (;;) {
    const Item item = readItem();
    if (item.kind == Item::Kind::end) {
      return std::nullopt;
    }
    ScriptEvent event;
    if (item.kind == Item::Kind::key) {
      const Moment moment = nextKeyMoment();
      event.atSeconds = moment.seconds;
      event.atWait = moment.wait;
      event.key = item.key;
      lastKeySeconds_ = event.atSeconds;
      anyKey_ = true;
      waitSeconds_ = 0;
      return event;
    }
    if (item.kind == Item::Kind::stop) {
      event.kind = ScriptEvent::Kind::stop;
      event.atSeconds = item.stopMoment.seconds;
      event.atWait = item.stopMoment.wait;
      return event;
    }
    if (item.kind == Item::Kind::shot) {
      const Moment moment = momentOfShot();
      event.kind = ScriptEvent::Kind::screenshot;
      event.atSeconds = moment.seconds;
      event.atWait = moment.wait;
      event.screenshotPath = std::string(item.shotPath);
      return event;
    }
  }
}

// Reads one item of the text and applies what it does to the timing.
KeyScriptReader::Item KeyScriptReader::readItem() {
  Item result;
  while (position_ < script_.size()) {
    const char c = script_[position_++];
    if (c == '\n' || c == '\r') {
      continue;
    }
    if (c == '<') {
      const std::size_t close = script_.find('>', position_);
      if (close == std::string_view::npos && (recorded_ || clockStart_)) {
        // A recording cut off as it was written: it ends with its last whole key.
        position_ = script_.size();
        return result;
      }
      if (close == std::string_view::npos) {
        malformed("'<' without a closing '>' (type it as <lt>)");
      }
      const std::string_view item = script_.substr(position_, close - position_);
      position_ = close + 1;
      readInstruction(item, result);
      return result;
    }
    if (c < ' ' || c > '~') {
      malformed("character code " + std::to_string(static_cast<unsigned char>(c)) +
                " is not printable (name the key between < and >)");
    }
    result.kind = Item::Kind::key;
    result.key = pc_keys::characterKey(c);
    return result;
  }
  return result;
}

// One item between angle brackets: a key name or an instruction.
void KeyScriptReader::readInstruction(std::string_view item, Item& result) {
  const std::size_t space = item.find(' ');
  const std::string_view word = item.substr(0, space);
  const std::string_view argument =
      space == std::string_view::npos ? std::string_view() : trimmed(item.substr(space + 1));
  const auto is = [word](std::string_view name) { return isWord(word, name); };
  if (is("wait") || is("gap")) {
    const double seconds = durationSeconds(item, argument);
    if (is("wait")) {
      waitSeconds_ += seconds;
    } else {
      gapSeconds_ = seconds;
    }
    result.kind = Item::Kind::timing;
    return;
  }
  // A recording's disk lines are for the drive of its replay.
  if (is("disk")) {
    result.kind = Item::Kind::timing;
    return;
  }
  if (is("at")) {
    recorded_ = recordedMoment(item, argument);
    result.kind = Item::Kind::timing;
    return;
  }
  if (is("stop")) {
    result.stopMoment = recordedMoment(item, argument);
    result.kind = Item::Kind::stop;
    return;
  }
  if (is("clock")) {
    const std::optional<std::int32_t> clock = parseTimeOfDay(argument);
    if (!clock) {
      malformed("<clock> wants HH:MM:SS or HH:MM:SS.cc");
    }
    if (anyKey_) {
      malformed("<clock> comes before the first key");
    }
    clockStart_ = clock;
    result.kind = Item::Kind::timing;
    return;
  }
  if (is("shot")) {
    if (!isBareShotName(argument)) {
      malformed("<shot> needs a file name ending in .png, without a folder, not '" +
                std::string(argument) + "'");
    }
    result.kind = Item::Kind::shot;
    result.shotPath = argument;
    return;
  }
  try {
    result.key = keyForName(item);
    result.kind = Item::Kind::key;
  } catch (const std::invalid_argument&) {
    malformed("unknown key <" + std::string(item) + ">");
  }
}

// <at MS N> and <stop MS N>: the program's N-th wait (the first is 1), the clock then MS
// milliseconds after the start. Each comes at most the longest gap after the one before (or
// the start), as a <wait> does, so that no script holds the clock for longer than its length
// in hours; a recording writes a longer pause as steps.
KeyScriptReader::Moment KeyScriptReader::recordedMoment(std::string_view item,
                                                        std::string_view argument) {
  const std::size_t space = argument.find(' ');
  long milliseconds = 0;
  long wait = 0;
  if (space == std::string_view::npos ||
      !parseMilliseconds(argument.substr(0, space), milliseconds) ||
      !parseMilliseconds(argument.substr(space + 1), wait) || wait < 1) {
    malformed("<" + std::string(item) + "> wants milliseconds and a wait from 1 on");
  }
  if (milliseconds - lastRecordedMilliseconds_ > maximumGapMilliseconds) {
    malformed("<" + std::string(item) + "> comes more than " +
              std::to_string(maximumGapMilliseconds) + " ms after the moment before it");
  }
  lastRecordedMilliseconds_ = std::max(lastRecordedMilliseconds_, milliseconds);
  return Moment{secondsOfMilliseconds(milliseconds), static_cast<std::uint64_t>(wait)};
}

KeyScriptReader::Moment KeyScriptReader::nextKeyMoment() const {
  if (recorded_) {
    return *recorded_;
  }
  return Moment{(anyKey_ ? lastKeySeconds_ : 0.0) + gapSeconds_ + waitSeconds_, 0};
}

// A screenshot waits for the key (or the recording's stop) that follows it; with none, it is
// taken where a next key would have come. The key is looked for once for a whole run of
// screenshots.
KeyScriptReader::Moment KeyScriptReader::momentOfShot() {
  if (position_ >= keyAfterShots_) {
    KeyScriptReader ahead = *this;
    Item item = ahead.readItem();
    while (item.kind == Item::Kind::shot || item.kind == Item::Kind::timing) {
      item = ahead.readItem();
    }
    keyFollowsShots_ = item.kind == Item::Kind::key || item.kind == Item::Kind::stop;
    keyAfterShots_ = keyFollowsShots_ ? ahead.position_ : script_.size() + 1;
    keyAfterShotsMoment_ = item.kind == Item::Kind::stop ? item.stopMoment : ahead.nextKeyMoment();
  }
  return keyFollowsShots_ ? keyAfterShotsMoment_ : nextKeyMoment();
}

}  // namespace pixboard
