// The numbered errors the services raise, and the one exception type that carries them to the
// program's trampoline.
#pragma once

#include <string_view>

namespace pixboard {

enum class ErrorNumber : int {
  illegalFunctionCall = 5,
  overflow = 6,
  outOfMemory = 7,
  badFileNameOrNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  diskFull = 61,
  inputPastEndOfFile = 62,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaError = 72,
  pathFileAccessError = 75,
  pathNotFound = 76,
};

// Of no standard exception family on purpose: a handler for those elsewhere can never catch a
// service's error on its way to the trampoline.
class ServiceError {
 public:
  explicit ServiceError(int number) : number_(number) {}
  explicit ServiceError(ErrorNumber number) : ServiceError(static_cast<int>(number)) {}

  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] void raiseError(ErrorNumber number);

// The service layer's own name for an error ("Illegal function call"), used by the report for
// an error that no trap catches; "Unprintable error" for a number without one.
std::string_view serviceErrorMessage(int number);

}  // namespace pixboard
