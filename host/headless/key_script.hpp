// Key scripts: the text that types keys into a headless run, and its timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/key_names.hpp"
#include "host/host.hpp"

namespace pixboard {

// One key of a script at its moment on the virtual clock, or a screenshot taken at that
// moment, before any key of the same moment is typed. A recorded key (one under <at>) is
// typed when the program waits for the atWait-th time, the clock then set to atSeconds; a
// recording's stop ends the run there, as the recorded session ended.
struct ScriptEvent {
  enum class Kind { key, screenshot, stop };
  Kind kind = Kind::key;
  double atSeconds = 0;
  std::uint64_t atWait = 0;  // 0: typed when the clock reaches atSeconds
  KeyEvent key;
  std::string screenshotPath;
};

// Reads a script's events one at a time, straight from its text, so that a long script costs
// no more memory than its text. The first key comes one gap after the start, each following
// key one gap (or <wait MS> more) after the one before; a screenshot takes the moment of the
// key that follows it. Keys after <at MS N> are typed at the program's N-th wait, MS
// milliseconds after the start, up to the next <at>; <stop MS N> ends the run at that wait. A
// recording cut off inside an item ends at its last whole key. The text must outlive the
// reader.
class KeyScriptReader {
 public:
  KeyScriptReader(std::string_view script, double gapSeconds);

  // The next event, or nothing at the end of the script. Throws std::invalid_argument with a
  // message for a malformed script.
  std::optional<ScriptEvent> next();
  // The time of day at the start that the script's <clock> gives, once the reader has passed
  // it (it comes before the first key).
  std::optional<std::int32_t> clockStartHundredths() const { return clockStart_; }

 private:
  // Where a key lands: its moment and, for a recorded key, the wait that receives it.
  struct Moment {
    double seconds = 0;
    std::uint64_t wait = 0;
  };
  // What one item of the text stands for, once its effect on the timing is applied.
  struct Item {
    enum class Kind { end, key, shot, stop, timing };
    Kind kind = Kind::end;
    KeyEvent key;
    std::string_view shotPath;
    Moment stopMoment;
  };

  Item readItem();
  void readInstruction(std::string_view item, Item& result);
  Moment recordedMoment(std::string_view item, std::string_view argument);
  Moment nextKeyMoment() const;
  Moment momentOfShot();

  std::string_view script_;
  std::size_t position_ = 0;
  double gapSeconds_;
  double waitSeconds_ = 0;
  double lastKeySeconds_ = 0;
  bool anyKey_ = false;
  std::optional<Moment> recorded_;     // set by <at>
  long lastRecordedMilliseconds_ = 0;  // the latest <at> or <stop> so far
  std::optional<std::int32_t> clockStart_;
  // The moment of the key that follows a run of screenshots, found once for the whole run:
  // valid while position_ has not passed keyAfterShots_.
  std::size_t keyAfterShots_ = 0;
  bool keyFollowsShots_ = false;
  Moment keyAfterShotsMoment_;
};

}  // namespace pixboard
