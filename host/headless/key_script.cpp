// Key scripts: reads the script's text into keys, waits, gaps and screenshots, and lays the keys
// out on the virtual clock.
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

// Lays script items out on the clock as it reads them.
class Timeline {
 public:
  explicit Timeline(double gapSeconds) : gapSeconds_(gapSeconds) {}

  void key(KeyEvent key) {
    ScriptEvent event;
    event.atSeconds = nextKeySeconds();
    event.key = key;
    events_.push_back(event);
    lastKeySeconds_ = event.atSeconds;
    anyKey_ = true;
    waitSeconds_ = 0;
    // Screenshots taken before this key waited for its moment.
    for (std::size_t i = firstPendingShot_; i + 1 < events_.size(); ++i) {
      events_[i].atSeconds = event.atSeconds;
    }
    firstPendingShot_ = events_.size();
  }

  void shot(std::string path) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::screenshot;
    event.atSeconds = nextKeySeconds();
    event.screenshotPath = std::move(path);
    events_.push_back(std::move(event));
  }

  void wait(double seconds) { waitSeconds_ += seconds; }
  void gap(double seconds) { gapSeconds_ = seconds; }

  std::vector<ScriptEvent> take() { return std::move(events_); }

 private:
  // The first key comes one gap after the start, each later one a gap after the one before.
  double nextKeySeconds() const {
    return (anyKey_ ? lastKeySeconds_ : 0.0) + gapSeconds_ + waitSeconds_;
  }

  double gapSeconds_;
  double waitSeconds_ = 0;
  double lastKeySeconds_ = 0;
  bool anyKey_ = false;
  std::size_t firstPendingShot_ = 0;
  std::vector<ScriptEvent> events_;
};

[[noreturn]] void malformed(const std::string& message) {
  throw std::invalid_argument("key script: " + message);
}

// One item between angle brackets: a key name or an instruction.
void readBracketed(std::string_view item, Timeline& timeline) {
  const std::string lower = lowerCase(item);
  const std::size_t space = lower.find(' ');
  const std::string word = lower.substr(0, space);
  const std::string_view argument =
      space == std::string::npos ? std::string_view() : trimmed(item.substr(space + 1));
  if (word == "wait" || word == "gap") {
    long milliseconds = 0;
    if (!parseMilliseconds(argument, milliseconds)) {
      malformed("<" + std::string(item) + "> needs a whole number of milliseconds");
    }
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    word == "wait" ? timeline.wait(seconds) : timeline.gap(seconds);
    return;
  }
  if (word == "shot") {
    if (argument.empty()) {
      malformed("<shot> needs a file name");
    }
    timeline.shot(std::string(argument));
    return;
  }
  try {
    timeline.key(keyForName(item));
  } catch (const std::invalid_argument&) {
    malformed("unknown key <" + std::string(item) + ">");
  }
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

std::vector<ScriptEvent> parseKeyScript(std::string_view script, double gapSeconds) {
  Timeline timeline(gapSeconds);
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\n' || c == '\r') {
      continue;
    }
    if (c == '<') {
      const std::size_t close = script.find('>', i + 1);
      if (close == std::string_view::npos) {
        malformed("'<' without a closing '>' (type it as <lt>)");
      }
      readBracketed(script.substr(i + 1, close - i - 1), timeline);
      i = close;
      continue;
    }
    if (c < ' ' || c > '~') {
      malformed("character code " + std::to_string(static_cast<unsigned char>(c)) +
                " is not printable (name the key between < and >)");
    }
    timeline.key(pc_keys::characterKey(c));
  }
  return timeline.take();
}

}  // namespace pixboard
