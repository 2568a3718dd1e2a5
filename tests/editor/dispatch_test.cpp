// The dispatch table: the whole key text picks one action; extended keys only in their
// two-character form, letters in either case.
#include "editor/dispatch.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace pixboard {
namespace {

using namespace std::string_literals;

KeyDispatch moving(Move move) {
  return {KeyAction::move, move, Entry::editLoop};
}
KeyDispatch doing(KeyAction action) {
  return {action, Move::up, Entry::editLoop};
}
KeyDispatch leavingFor(Entry entry) {
  return {KeyAction::command, Move::up, entry};
}

// An extended key's scan code spells a letter: "\0H" is Up while H is the help screen.
TEST(Dispatch, ExtendedKeysAndTheLettersOfTheirScanCodesAreDifferentKeys) {
  EXPECT_EQ(dispatchKey("\0H"s), moving(Move::up));
  EXPECT_EQ(dispatchKey("H"), leavingFor(Entry::helpScreen));
  EXPECT_EQ(dispatchKey("\0P"s), moving(Move::down));
  EXPECT_EQ(dispatchKey("P"), leavingFor(Entry::fillCommand));
  EXPECT_EQ(dispatchKey("\0Q"s), moving(Move::downRight));
  EXPECT_EQ(dispatchKey("Q"), leavingFor(Entry::askEnd));
  EXPECT_EQ(dispatchKey("\0K"s), moving(Move::left));
  EXPECT_EQ(dispatchKey("K"), doing(KeyAction::none));
}

TEST(Dispatch, CommandLettersActAlikeInEitherCase) {
  for (const char letter : "zxaslnchqpy"s) {
    const std::string lower(1, letter);
    const std::string upper(1, static_cast<char>(std::toupper(letter)));
    EXPECT_NE(dispatchKey(lower).action, KeyAction::none) << lower;
    EXPECT_EQ(dispatchKey(upper), dispatchKey(lower)) << lower;
  }
}

// Space, no key, a lone code 0 and unassigned keys do nothing of their own.
TEST(Dispatch, UnassignedKeysDoNothing) {
  for (const std::string& key : {" "s, ""s, "\0"s, "7"s, "\r"s, "\x1b"s, "{"s, "\0;"s}) {
    EXPECT_EQ(dispatchKey(key), doing(KeyAction::none)) << ::testing::PrintToString(key);
  }
}

}  // namespace
}  // namespace pixboard
