// The dispatch table: the whole key text picks one action; extended keys only in their
// two-character form, letters in either case.
#include "editor/dispatch.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The whole table, every row written out again: a key text and what it stands for, letters in
// either case alike; every other key text of one character, or of code 0 and one more, does
// nothing. Swapping two rows of the table (S and L, say) fails here.
TEST(Dispatch, EveryKeyTextStandsForItsRowAndNoOtherDoesAnything) {
  const std::vector<std::pair<std::string, KeyDispatch>> table = {
      {"\0H"s, moving(Move::up)},
      {"\0K"s, moving(Move::left)},
      {"\0M"s, moving(Move::right)},
      {"\0P"s, moving(Move::down)},
      {"\0G"s, moving(Move::upLeft)},
      {"\0I"s, moving(Move::upRight)},
      {"\0O"s, moving(Move::downLeft)},
      {"\0Q"s, moving(Move::downRight)},
      {"[", doing(KeyAction::gridColourUp)},
      {"]", doing(KeyAction::gridColourDown)},
      {"z", doing(KeyAction::penColourUp)},
      {"x", doing(KeyAction::penColourDown)},
      {"a", doing(KeyAction::toggleAuto)},
      {"s", leavingFor(Entry::askSave)},
      {"l", leavingFor(Entry::askLoad)},
      {"n", leavingFor(Entry::askNew)},
      {"c", leavingFor(Entry::askClear)},
      {"h", leavingFor(Entry::helpScreen)},
      {"q", leavingFor(Entry::askEnd)},
      {"p", leavingFor(Entry::fillCommand)},
      {"y", leavingFor(Entry::askRestore)},
  };
  std::map<std::string, KeyDispatch> expected;
  for (const auto& [key, dispatch] : table) {
    expected[key] = dispatch;
    if (std::islower(static_cast<unsigned char>(key[0]))) {
      expected[std::string(1, static_cast<char>(std::toupper(key[0])))] = dispatch;
    }
  }
  for (int code = 0; code < 256; ++code) {
    for (const std::string& key : {std::string(1, static_cast<char>(code)),
                                   std::string(1, '\0') + static_cast<char>(code)}) {
      const auto row = expected.find(key);
      EXPECT_EQ(dispatchKey(key), row == expected.end() ? doing(KeyAction::none) : row->second)
          << ::testing::PrintToString(key);
    }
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
