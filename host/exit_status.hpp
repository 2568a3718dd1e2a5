// The process's exit statuses, which the hosts' session ends and the program's entry share.
#pragma once

namespace pixboard {

// The ways a session can end.
struct ExitStatus {
  static constexpr int ended = 0;           // End, or the window closed
  static constexpr int untrappedError = 1;  // the untrapped-error report ended it
  static constexpr int badOption = 2;       // a host option or its file was unusable
  static constexpr int scriptRanOut = 3;    // the key script ran out while the program ran
};

}  // namespace pixboard
