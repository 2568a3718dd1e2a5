// Key scripts: reads the script's text item by item into keys, waits, gaps and screenshots, and
// lays the keys out on the virtual clock.
#include "host/headless/key_script.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "host/host.hpp"

namespace pixboard {
namespace {

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

struct NamedKey {
  std::string_view name;
  KeyEvent key;
};

constexpr NamedKey namedKeys[] = {
    {"enter", pc_keys::enterKey},
    {"esc", pc_keys::escKey},
    {"tab", pc_keys::tabKey},
    {"bs", pc_keys::backspaceKey},
    {"space", pc_keys::spaceKey},
    {"lt", pc_keys::characterKey('<')},
    {"up", pc_keys::extendedKey(pc_keys::upScan)},
    {"down", pc_keys::extendedKey(pc_keys::downScan)},
    {"left", pc_keys::extendedKey(pc_keys::leftScan)},
    {"right", pc_keys::extendedKey(pc_keys::rightScan)},
    {"home", pc_keys::extendedKey(pc_keys::homeScan)},
    {"end", pc_keys::extendedKey(pc_keys::endScan)},
    {"pgup", pc_keys::extendedKey(pc_keys::pageUpScan)},
    {"pgdn", pc_keys::extendedKey(pc_keys::pageDownScan)},
    {"ins", pc_keys::extendedKey(pc_keys::insertScan)},
    {"del", pc_keys::extendedKey(pc_keys::deleteScan)},
    {"c-left", pc_keys::extendedKey(pc_keys::controlLeftScan)},
    {"c-right", pc_keys::extendedKey(pc_keys::controlRightScan)},
    {"c-home", pc_keys::extendedKey(pc_keys::controlHomeScan)},
    {"c-end", pc_keys::extendedKey(pc_keys::controlEndScan)},
    {"c-pgdn", pc_keys::extendedKey(pc_keys::controlPageDownScan)},
};

// A whole non-negative number of milliseconds, or nothing.
bool parseMilliseconds(std::string_view text, long& milliseconds) {
  text = trimmed(text);
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, milliseconds);
  return !text.empty() && error == std::errc() && stop == end && milliseconds >= 0;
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
  return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace

KeyEvent keyForName(std::string_view name) {
  const std::string lower = lowerCase(name);
  for (const NamedKey& named : namedKeys) {
    if (named.name == lower) {
      return named.key;
    }
  }
  if (lower.size() == 3 && lower[1] == '-' && lower[2] >= 'a' && lower[2] <= 'z') {
    if (lower[0] == 'c') {
      return pc_keys::controlLetterKey(lower[2]);
    }
    if (lower[0] == 'a') {
      return pc_keys::altLetterKey(lower[2]);
    }
  }
  if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
    long number = 0;
    if (parseMilliseconds(std::string_view(lower).substr(1), number) && lower[1] != '0' &&
        number >= 1 && number <= 12) {
      return pc_keys::functionKey(static_cast<int>(number));
    }
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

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
      event.atSeconds = nextKeySeconds();
      event.key = item.key;
      lastKeySeconds_ = event.atSeconds;
      anyKey_ = true;
      waitSeconds_ = 0;
      return event;
    }
    if (item.kind == Item::Kind::shot) {
      event.kind = ScriptEvent::Kind::screenshot;
      event.atSeconds = momentOfShot();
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
  const std::string lower = lowerCase(item);
  const std::size_t space = lower.find(' ');
  const std::string word = lower.substr(0, space);
  const std::string_view argument =
      space == std::string::npos ? std::string_view() : trimmed(item.substr(space + 1));
  if (word == "wait" || word == "gap") {
    const double seconds = durationSeconds(item, argument);
    if (word == "wait") {
      waitSeconds_ += seconds;
    } else {
      gapSeconds_ = seconds;
    }
    result.kind = Item::Kind::timing;
    return;
  }
  if (word == "shot") {
    if (argument.empty()) {
      malformed("<shot> needs a file name");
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

double KeyScriptReader::nextKeySeconds() const {
  return (anyKey_ ? lastKeySeconds_ : 0.0) + gapSeconds_ + waitSeconds_;
}

// A screenshot waits for the key that follows it; with none, it is taken where a next key
// would have come. The key is looked for once for a whole run of screenshots.
double KeyScriptReader::momentOfShot() {
  if (position_ >= keyAfterShots_) {
    KeyScriptReader ahead = *this;
    Item item = ahead.readItem();
    while (item.kind == Item::Kind::shot || item.kind == Item::Kind::timing) {
      item = ahead.readItem();
    }
    keyAfterShots_ = item.kind == Item::Kind::key ? ahead.position_ : script_.size() + 1;
    keyFollowsShots_ = item.kind == Item::Kind::key;
    keyAfterShotsSeconds_ = ahead.nextKeySeconds();
  }
  return keyFollowsShots_ ? keyAfterShotsSeconds_ : nextKeySeconds();
}

std::vector<ScriptEvent> parseKeyScript(std::string_view script, double gapSeconds) {
  std::vector<ScriptEvent> events;
  KeyScriptReader reader(script, gapSeconds);
  while (std::optional<ScriptEvent> event = reader.next()) {
    events.push_back(std::move(*event));
  }
  return events;
}

}  // namespace pixboard
