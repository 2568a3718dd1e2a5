// The undo history: a timeline of keys cut at the steps that changed the picture.
#include "host/common/undo_history.hpp"

namespace pixboard {

void UndoHistory::dropRedo() {
  keys_.resize(playedKeys_);
  stepStarts_.resize(position_);
}

void UndoHistory::keyTyped(const TimedKey& key) {
  dropRedo();
  keys_.push_back(key);
  playedKeys_ = keys_.size();
}

// The first moment after a replay only learns the picture: the replay ended where a step began
// or where the timeline ended, so nothing changed since.
void UndoHistory::sawPicture(std::uint64_t digest) {
  if (seenKeys_ && digest != seenDigest_ && *seenKeys_ < playedKeys_) {
    dropRedo();
    stepStarts_.push_back(*seenKeys_);
    position_ = stepStarts_.size();
  }
  seenKeys_ = playedKeys_;
  seenDigest_ = digest;
}

std::size_t UndoHistory::replayTo(std::size_t playedKeys) {
  playedKeys_ = playedKeys;
  seenKeys_.reset();
  return playedKeys;
}

std::optional<std::size_t> UndoHistory::undo() {
  if (position_ == 0) {
    return std::nullopt;
  }
  --position_;
  return replayTo(stepStarts_[position_]);
}

// The keys up to the step after the one redone, or the whole timeline after the last step.
std::optional<std::size_t> UndoHistory::redo() {
  if (position_ == stepStarts_.size()) {
    return std::nullopt;
  }
  ++position_;
  return replayTo(position_ < stepStarts_.size() ? stepStarts_[position_] : keys_.size());
}

}  // namespace pixboard
