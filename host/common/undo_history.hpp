// A session's keys as one timeline and the steps that changed its picture: what a replay types
// to go one step back or forward.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/host.hpp"

namespace pixboard {

// A key as it reached the program: at its wait (the program's calls of pump() counted from its
// start) and its moment on the program's clock.
struct TimedKey {
  std::uint64_t wait = 0;
  double seconds = 0;
  KeyEvent key;
};

// The keys of the timeline the program runs now, and beyond them the keys that a redo types
// again. A step is what the keys did between two moments at which the program was ready at its
// editing screen and showed different pictures; it begins at the keys typed before the first of
// those moments, so that a step back lands at the editing screen and never inside a question or
// dialog that led to the change.
class UndoHistory {
 public:
  // A key reached the program: any keys and steps that a redo would have typed are dropped.
  void keyTyped(const TimedKey& key);
  // The program is ready at its editing screen with no key waiting, its picture this digest.
  void sawPicture(std::uint64_t digest);

  // A step back or forward: the number of keys of the timeline to replay, or nothing when
  // there is no step that way. The keys stay; the steps after the position wait for a redo.
  std::optional<std::size_t> undo();
  std::optional<std::size_t> redo();

  const std::vector<TimedKey>& keys() const { return keys_; }
  // The steps taken and not undone, and all the steps there are.
  std::size_t position() const { return position_; }
  std::size_t steps() const { return stepStarts_.size(); }

 private:
  void dropRedo();
  std::size_t replayTo(std::size_t playedKeys);

  std::vector<TimedKey> keys_;
  std::size_t playedKeys_ = 0;           // keys_ up to here are the program's; the rest redo
  std::vector<std::size_t> stepStarts_;  // keys typed before each step's first key
  std::size_t position_ = 0;
  // The last moment the program was ready: keys typed by then and the picture's digest.
  std::optional<std::size_t> seenKeys_;
  std::uint64_t seenDigest_ = 0;
};

}  // namespace pixboard
