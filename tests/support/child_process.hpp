// Runs part of a test in a forked copy of the test process, for what must not touch the test
// process itself: a smaller address space, another user, a kill in the middle of a save.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace pixboard::testing {

// The exit code of `body` run in a child process, or 128 plus the signal that ended it.
inline int runInChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int code = body();
    std::fflush(nullptr);
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A child that cannot set up what its test needs (another user, tracing) exits with this code,
// and the test reports a skip.
inline constexpr int childCannotRun = 77;

// The address sanitizer reserves far more address space than a limit for a test leaves.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitizerIsOn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitizerIsOn = true;
#else
inline constexpr bool addressSanitizerIsOn = false;
#endif
#else
inline constexpr bool addressSanitizerIsOn = false;
#endif

}  // namespace pixboard::testing
