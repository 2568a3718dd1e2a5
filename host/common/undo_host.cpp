// The undo host: the live session on the host below, and the replays that take it back.
#include "host/common/undo_host.hpp"

#include <algorithm>

#include "host/common/undo_keys.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {

UndoHost::UndoHost(Host& host, UndoableProgram& program)
    : ForwardingHost(host), program_(program), startHundredths_(host.timeOfDayHundredths()) {}

int UndoHost::run() {
  for (;;) {
    try {
      return program_.run(*this, replaying());
    } catch (const Restart&) {
      // The program that was ended falls silent; the fresh one replays from its start.
      host_.silenceFrom(host_.nowSeconds());
      replayKeys_ = *restartKeys_;
      restartKeys_.reset();
      nextKey_ = 0;
      waits_ = 0;
      replaySeconds_ = 0;
      liveSeconds_ = host_.nowSeconds();
    }
  }
}

double UndoHost::nowSeconds() {
  return replaying() ? replaySeconds_ : host_.nowSeconds();
}

std::int32_t UndoHost::timeOfDayHundredths() {
  return replaying() ? timeOfDayAfter(startHundredths_, replaySeconds_)
                     : host_.timeOfDayHundredths();
}

void UndoHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  keys_ = &keys;
  host_.attach(framebuffer, *this);
}

void UndoHost::pump(double deadlineSeconds) {
  ++waits_;
  if (replaying()) {
    if (replayPump(deadlineSeconds)) {
      return;
    }
    replayKeys_.reset();
    program_.goesLive();
  }
  livePump(deadlineSeconds);
}

// Types the keys of this wait as the headless host does; once they are all typed, the program
// waits on its own until the live moment. Returns false when the wait is the first live one.
bool UndoHost::replayPump(double deadlineSeconds) {
  const std::vector<TimedKey>& keys = history_.keys();
  if (nextKey_ < *replayKeys_) {
    const TimedKey& next = keys[nextKey_];
    if (deadlineSeconds == noDeadline && next.wait > waits_) {
      waits_ = next.wait;
    }
    if (next.wait <= waits_) {
      replaySeconds_ = std::max(replaySeconds_, next.seconds);
      for (; nextKey_ < *replayKeys_ && keys[nextKey_].wait <= waits_; ++nextKey_) {
        keys_->keyTyped(keys[nextKey_].key);
      }
    } else {
      replaySeconds_ = std::max(replaySeconds_, deadlineSeconds);
    }
    return true;
  }
  if (deadlineSeconds <= liveSeconds_) {
    replaySeconds_ = std::max(replaySeconds_, deadlineSeconds);
    return true;
  }
  return false;
}

void UndoHost::livePump(double deadlineSeconds) {
  if (program_.readyForUndo()) {
    history_.sawPicture(program_.pictureDigest());
  }
  if (!carried_.empty()) {
    const std::vector<KeyEvent> carried = std::move(carried_);
    carried_.clear();
    for (KeyEvent key : carried) {
      keyTyped(key);
    }
  } else {
    host_.pump(deadlineSeconds);
  }
  if (restartKeys_) {
    throw Restart{};
  }
}

void UndoHost::keyTyped(KeyEvent key) {
  if (restartKeys_) {
    carried_.push_back(key);
  } else if (key == undoKey || key == redoKey) {
    takeStep(key);
  } else {
    history_.keyTyped({waits_, host_.nowSeconds(), key});
    keys_->keyTyped(key);
  }
}

// Away from the editing screen, or with a key still to be read, the key does nothing.
void UndoHost::takeStep(KeyEvent key) {
  if (!program_.readyForUndo()) {
    return;
  }
  restartKeys_ = key == undoKey ? history_.undo() : history_.redo();
  if (onMessage) {
    onMessage("undo " + std::to_string(history_.position()) + " of " +
              std::to_string(history_.steps()));
  }
}

void UndoHost::scheduleTone(const Tone& tone) {
  if (!replaying()) {
    host_.scheduleTone(tone);
  }
}

void UndoHost::silenceFrom(double seconds) {
  if (!replaying()) {
    host_.silenceFrom(seconds);
  }
}

}  // namespace pixboard
