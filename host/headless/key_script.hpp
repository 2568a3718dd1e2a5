// Key scripts: the text that types keys into a headless run, and its timeline.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// One key of a script at its moment on the virtual clock, or a screenshot taken at that
// moment, before any key of the same moment is typed.
struct ScriptEvent {
  enum class Kind { key, screenshot };
  Kind kind = Kind::key;
  double atSeconds = 0;
  KeyEvent key;
  std::string screenshotPath;
};

// The key a name between angle brackets stands for ("Enter", "C-a", "F5", ...), matched without
// regard to case; throws std::invalid_argument for an unknown name.
KeyEvent keyForName(std::string_view name);

// Reads a script's events one at a time, straight from its text, so that a long script costs
// no more memory than its text. The first key comes one gap after the start, each following
// key one gap (or <wait MS> more) after the one before; a screenshot takes the moment of the
// key that follows it. The text must outlive the reader.
class KeyScriptReader {
 public:
  KeyScriptReader(std::string_view script, double gapSeconds);

  // The next event, or nothing at the end of the script. Throws std::invalid_argument with a
  // message for a malformed script.
  std::optional<ScriptEvent> next();

 private:
  // What one item of the text stands for, once its effect on the timing is applied.
  struct Item {
    enum class Kind { end, key, shot, timing };
    Kind kind = Kind::end;
    KeyEvent key;
    std::string_view shotPath;
  };

  Item readItem();
  void readInstruction(std::string_view item, Item& result);
  double nextKeySeconds() const;
  double momentOfShot();

  std::string_view script_;
  std::size_t position_ = 0;
  double gapSeconds_;
  double waitSeconds_ = 0;
  double lastKeySeconds_ = 0;
  bool anyKey_ = false;
  // The moment of the key that follows a run of screenshots, found once for the whole run:
  // valid while position_ has not passed keyAfterShots_.
  std::size_t keyAfterShots_ = 0;
  bool keyFollowsShots_ = false;
  double keyAfterShotsSeconds_ = 0;
};

// The whole script laid out on the virtual clock; throws std::invalid_argument with a message
// for a malformed script.
std::vector<ScriptEvent> parseKeyScript(std::string_view script, double gapSeconds);

}  // namespace pixboard
