// Error numbers and their service-layer messages.
#include "services/error.hpp"

namespace pixboard {

// The two functions use the same numbering from opposite ends: one throws a number wrapped in a
// ServiceError, the other turns the plain integer read back from such an error into its text.
// Neither keeps any state, so they can be called in any order.
void raiseError(ErrorNumber number) {
  throw ServiceError(number);
}

std::string_view serviceErrorMessage(int number) {
  // ErrorNumber has int as its fixed underlying type, so casting an arbitrary int is well defined.
  // A number without an enumerator, such as 9, matches no case and reaches the fallback after the
  // switch.
  switch (static_cast<ErrorNumber>(number)) {
    case ErrorNumber::illegalFunctionCall:
      return "Illegal function call";
    case ErrorNumber::overflow:
      return "Overflow";
    case ErrorNumber::outOfMemory:
      return "Out of memory";
    case ErrorNumber::badFileNameOrNumber:
      return "Bad file name or number";
    case ErrorNumber::fileNotFound:
      return "File not found";
    case ErrorNumber::badFileMode:
      return "Bad file mode";
    case ErrorNumber::fileAlreadyOpen:
      return "File already open";
    case ErrorNumber::deviceIoError:
      return "Device I/O error";
    case ErrorNumber::diskFull:
      return "Disk full";
    case ErrorNumber::inputPastEndOfFile:
      return "Input past end of file";
    case ErrorNumber::badFileName:
      return "Bad file name";
    case ErrorNumber::tooManyFiles:
      return "Too many files";
    case ErrorNumber::deviceUnavailable:
      return "Device unavailable";
    case ErrorNumber::permissionDenied:
      return "Permission denied";
    case ErrorNumber::diskNotReady:
      return "Disk not ready";
    case ErrorNumber::diskMediaError:
      return "Disk-media error";
    case ErrorNumber::pathFileAccessError:
      return "Path/File access error";
    case ErrorNumber::pathNotFound:
      return "Path not found";
  }
  return "Unprintable error";
}

}  // namespace pixboard
