// Keeps standard error quiet while SDL looks for a display or a sound device: the system
// libraries it loads (the sound library, the window systems' clients) write their own failures
// there, line after line, where the host says what it means in one line of its own.
#pragma once

namespace pixboard {

// Standard error goes to /dev/null while the object lives, and back when it goes.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;  // standard error as it was; -1 when it could not be put aside
};

}  // namespace pixboard
