// Shared by the fuzz targets: a failed property ends the run loudly (so that the fuzzer keeps
// the input), and the folder the targets work in.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/temp_directory.hpp"

namespace pixboard::fuzzing {

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "property failed: %s\n", what.c_str());
  std::abort();
}

inline void require(bool holds, const std::string& what) {
  if (!holds) {
    fail(what);
  }
}

// One temporary folder, the current directory, for the whole run of a target.
inline const testing::TempDirectory& workingFolder() {
  static const testing::TempDirectory folder;
  return folder;
}

}  // namespace pixboard::fuzzing
