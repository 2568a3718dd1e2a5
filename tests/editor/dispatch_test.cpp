// The dispatch table: the whole key text picks one action; extended keys only in their
// two-character form, letters in either case.
#include "editor/dispatch.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pixboard {
namespace {

using namespace std::string_literals;

struct DispatchCase {
  std::string keyText;
  KeyDispatch expected;
};

KeyDispatch moving(Move move) {
  return {KeyAction::move, move, Entry::editLoop};
}
KeyDispatch doing(KeyAction action) {
  return {action, Move::up, Entry::editLoop};
}
KeyDispatch leavingFor(Entry entry) {
  return {KeyAction::command, Move::up, entry};
}

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, PicksTheRowOfTheWholeKeyText) {
  EXPECT_EQ(dispatchKey(GetParam().keyText), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DispatchTest,
    ::testing::Values(
        DispatchCase{"\0H"s, moving(Move::up)}, DispatchCase{"\0K"s, moving(Move::left)},
        DispatchCase{"\0M"s, moving(Move::right)}, DispatchCase{"\0P"s, moving(Move::down)},
        DispatchCase{"\0G"s, moving(Move::upLeft)}, DispatchCase{"\0I"s, moving(Move::upRight)},
        DispatchCase{"\0O"s, moving(Move::downLeft)}, DispatchCase{"\0Q"s, moving(Move::downRight)},
        // The same letters typed plainly are commands, never movements.
        DispatchCase{"H", leavingFor(Entry::helpScreen)},
        DispatchCase{"P", leavingFor(Entry::fillCommand)},
        DispatchCase{"Q", leavingFor(Entry::askEnd)},
        DispatchCase{"[", doing(KeyAction::gridColourUp)},
        DispatchCase{"]", doing(KeyAction::gridColourDown)},
        DispatchCase{"Z", doing(KeyAction::penColourUp)},
        DispatchCase{"z", doing(KeyAction::penColourUp)},
        DispatchCase{"X", doing(KeyAction::penColourDown)},
        DispatchCase{"x", doing(KeyAction::penColourDown)},
        DispatchCase{"A", doing(KeyAction::toggleAuto)},
        DispatchCase{"a", doing(KeyAction::toggleAuto)},
        DispatchCase{"s", leavingFor(Entry::askSave)},
        DispatchCase{"L", leavingFor(Entry::askLoad)}, DispatchCase{"n", leavingFor(Entry::askNew)},
        DispatchCase{"C", leavingFor(Entry::askClear)},
        DispatchCase{"h", leavingFor(Entry::helpScreen)},
        DispatchCase{"q", leavingFor(Entry::askEnd)},
        DispatchCase{"p", leavingFor(Entry::fillCommand)},
        DispatchCase{"Y", leavingFor(Entry::askRestore)},
        DispatchCase{"y", leavingFor(Entry::askRestore)},
        // Space, no key and unassigned keys do nothing of their own.
        DispatchCase{" ", doing(KeyAction::none)}, DispatchCase{"", doing(KeyAction::none)},
        DispatchCase{"7", doing(KeyAction::none)}, DispatchCase{"\r", doing(KeyAction::none)},
        DispatchCase{"\x1b", doing(KeyAction::none)}, DispatchCase{"{", doing(KeyAction::none)},
        DispatchCase{"\0;"s, doing(KeyAction::none)}, DispatchCase{"\0"s, doing(KeyAction::none)}));

}  // namespace
}  // namespace pixboard
