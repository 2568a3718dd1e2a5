// The trampoline's handling of what a service cannot raise itself: memory running out.
#include "app/run_program.hpp"

#include <gtest/gtest.h>

#include <new>

#include "tests/support/memory_folder.hpp"
#include "tests/support/session.hpp"

namespace pixboard::testing {
namespace {

// Memory running out in the middle of the editing loop is error 7 on the trap's screen, and
// after its key the editing goes on.
TEST(RunProgram, AnAllocationFailureIsTrappedAsError7) {
  MemoryFolder folder;
  const struct {
    const char* keys;
    bool editingGoesOn;  // false: the trap's screen waits for its key
  } cases[] = {
      {"", false},
      {"<wait 1000>k<wait 1000>", true},
  };
  for (const auto& c : cases) {
    Session session(c.keys, folder.drive());
    int failures = 0;
    int passesAfter = 0;
    session.program.onEditPass = [&](const Program&) {
      if (failures == 0) {
        ++failures;
        throw std::bad_alloc();
      }
      ++passesAfter;
    };
    EXPECT_EQ(session.run(), ExitStatus::scriptRanOut);
    EXPECT_EQ(session.program.trap.errorCode(), 7);
    EXPECT_EQ(passesAfter > 0, c.editingGoesOn) << c.keys;
    if (!c.editingGoesOn) {
      EXPECT_EQ(session.textAt(11, 31, 16), "Error Number 7  ");
    }
  }
}

}  // namespace
}  // namespace pixboard::testing
