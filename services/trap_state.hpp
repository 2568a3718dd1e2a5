// The service layer's record of the error trap: where it continues, and the error being handled.
#pragma once

#include <optional>

namespace pixboard {

// Entries are the program's; the service layer keeps the trap's entry as an opaque code.
using EntryCode = int;

class TrapState {
 public:
  void installErrorTrap(EntryCode entry) { trapEntry_ = entry; }
  bool installed() const { return trapEntry_.has_value(); }
  bool handlingError() const { return handling_; }
  // Starts handling an error; returns the trap's entry.
  EntryCode enterTrap(int errorNumber) {
    handling_ = true;
    currentError_ = errorNumber;
    return *trapEntry_;
  }
  int currentErrorNumber() const { return currentError_; }
  EntryCode resumeAfterError(EntryCode entry) {
    handling_ = false;
    currentError_ = 0;
    return entry;
  }

 private:
  std::optional<EntryCode> trapEntry_;
  int currentError_ = 0;
  bool handling_ = false;
};

}  // namespace pixboard
