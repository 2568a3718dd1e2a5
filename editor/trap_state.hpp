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
    errorCode_ = errorNumber;
    return *trapEntry_;
  }
  // The error the trap handles, or handled last: it stays after the trap has done its work.
  int errorCode() const { return errorCode_; }
  // The trap has done its work: the next error is trapped afresh.
  void resumeAfterError() { handling_ = false; }

 private:
  std::optional<Entry> trapEntry_;
  int errorCode_ = 0;
  bool handling_ = false;
};

}  // namespace pixboard
