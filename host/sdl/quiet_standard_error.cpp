// Standard error held on /dev/null for a while, by file descriptor, so that libraries writing
// with their own stdio or with write() are quiet alike.
#include "host/sdl/quiet_standard_error.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace pixboard {

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) {
    return;
  }
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(null);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) {
    return;
  }
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace pixboard
