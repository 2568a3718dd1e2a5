// The error trap's record: the entry it continues at once installed, and the error it handles.
#pragma once

#include <optional>

#include "editor/entry.hpp"

namespace pixboard {

class TrapState {
 public:
  void installErrorTrap(Entry entry) { trapEntry_ = entry; }
  bool installed() const { return trapEntry_.has_value(); }
  bool handlingError() const { return handling_; }
  // Starts handling an error; returns the trap's entry.
  Entry enterTrap(int errorNumber) {
    handling_ = true;
    currentError_ = errorNumber;
    return *trapEntry_;
  }
  int currentErrorNumber() const { return currentError_; }
  // The trap has done its work: the next error is trapped afresh.
  void resumeAfterError() {
    handling_ = false;
    currentError_ = 0;
  }

 private:
  std::optional<Entry> trapEntry_;
  int currentError_ = 0;
  bool handling_ = false;
};

}  // namespace pixboard
