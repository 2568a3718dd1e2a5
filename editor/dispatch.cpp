// The editing loop's dispatch table: which action a key text stands for.
#include "editor/dispatch.hpp"

#include <array>

namespace pixboard {
namespace {

using namespace std::string_view_literals;

struct Row {
  std::string_view keyText;
  KeyDispatch dispatch;
};

constexpr KeyDispatch moving(Move move) {
  return {KeyAction::move, move, Entry::editLoop};
}
constexpr KeyDispatch doing(KeyAction action) {
  return {action, Move::up, Entry::editLoop};
}
constexpr KeyDispatch leavingFor(Entry command) {
  return {KeyAction::command, Move::up, command};
}

// In the order of testing. Letters are listed in both cases; "[" and "]" have one form each.
// Space, no key and every other key match no row and do nothing.
constexpr std::array<Row, 32> dispatchTable = {{
    {"\0H"sv, moving(Move::up)},
    {"\0K"sv, moving(Move::left)},
    {"\0M"sv, moving(Move::right)},
    {"\0P"sv, moving(Move::down)},
    {"\0G"sv, moving(Move::upLeft)},
    {"\0I"sv, moving(Move::upRight)},
    {"\0O"sv, moving(Move::downLeft)},
    {"\0Q"sv, moving(Move::downRight)},
    {"["sv, doing(KeyAction::gridColourUp)},
    {"]"sv, doing(KeyAction::gridColourDown)},
    {"Z"sv, doing(KeyAction::penColourUp)},
    {"z"sv, doing(KeyAction::penColourUp)},
    {"X"sv, doing(KeyAction::penColourDown)},
    {"x"sv, doing(KeyAction::penColourDown)},
    {"A"sv, doing(KeyAction::toggleAuto)},
    {"a"sv, doing(KeyAction::toggleAuto)},
    {"S"sv, leavingFor(Entry::askSave)},
    {"s"sv, leavingFor(Entry::askSave)},
    {"L"sv, leavingFor(Entry::askLoad)},
    {"l"sv, leavingFor(Entry::askLoad)},
    {"N"sv, leavingFor(Entry::askNew)},
    {"n"sv, leavingFor(Entry::askNew)},
    {"C"sv, leavingFor(Entry::askClear)},
    {"c"sv, leavingFor(Entry::askClear)},
    {"H"sv, leavingFor(Entry::helpScreen)},
    {"h"sv, leavingFor(Entry::helpScreen)},
    {"Q"sv, leavingFor(Entry::askEnd)},
    {"q"sv, leavingFor(Entry::askEnd)},
    {"P"sv, leavingFor(Entry::fillCommand)},
    {"p"sv, leavingFor(Entry::fillCommand)},
    {"Y"sv, leavingFor(Entry::askRestore)},
    {"y"sv, leavingFor(Entry::askRestore)},
}};

}  // namespace

KeyDispatch dispatchKey(std::string_view keyText) {
  for (const Row& row : dispatchTable) {
    if (row.keyText == keyText) {
      return row.dispatch;
    }
  }
  return doing(KeyAction::none);
}

}  // namespace pixboard
