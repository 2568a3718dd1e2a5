// The line input: every editing key on a line, the value rules, and the line as typed on the
// headless host (shown, continued, scrolled, asked again, broken off).
#include "services/line_input.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "host/headless/headless_host.hpp"
#include "host/pc_keys.hpp"
#include "tests/support/keyboard_rig.hpp"

namespace pixboard {
namespace {

// The scan code is left 0, so these cases depend on the character code alone.
KeyEvent character(char c) {
  return KeyEvent{static_cast<std::uint8_t>(c), 0};
}
// Character 0 marks an extended key, which is then told apart by its scan code.
KeyEvent extended(std::uint8_t scanCode) {
  return KeyEvent{0, scanCode};
}

// A case without a fifth value expects the effect edited, even where the key changes nothing, as
// with F1 or backspace on an empty line.
struct KeyCase {
  const char* label;
  LineEdit before;
  KeyEvent key;
  LineEdit after;
  LineKeyEffect effect = LineKeyEffect::edited;
};

class ApplyLineKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ApplyLineKey, ChangesTheLineAsTheKeyDoes) {
  const KeyCase& c = GetParam();
  // The key changes the line in place, so it works on a copy of the shared parameter.
  LineEdit line = c.before;
  EXPECT_EQ(applyLineKey(line, c.key), c.effect);
  EXPECT_EQ(line.text, c.after.text);
  EXPECT_EQ(line.cursor, c.after.cursor);
  EXPECT_EQ(line.insertMode, c.after.insertMode);
}

// A line with no room left. The table writes its end as cursor 255, so those cases depend on the
// limit being 255.
const std::string full(lineInputLimit, 'x');
constexpr auto beep = LineKeyEffect::beep;

// Cursor keys, Esc, Enter, Ctrl+J and erasing to the end switch insert mode off; typing, deleting,
// Tab and the beeping keys keep it. A word starts after a space or a hyphen: in "ab cd-ef" at 0, 3
// and 6. Tab writes spaces up to the next multiple of 8, so from 3 it blanks positions 3 to 7 and
// stops at 8. From 252 the next stop would be 256, past the limit, so it adds the three spaces
// that fit and beeps. Right at the end of the line appends a space.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyLineKey,
    ::testing::Values(
        KeyCase{"overwrite", {"abc", 1, false}, character('X'), {"aXc", 2, false}},
        KeyCase{"insert", {"abc", 1, true}, character('X'), {"aXbc", 2, true}},
        KeyCase{"append", {"ab", 2, false}, character('c'), {"abc", 3, false}},
        KeyCase{"control character", {"", 0, false}, character('\x01'), {"\x01", 1, false}},
        KeyCase{"append at limit", {full, 255, false}, character('y'), {full, 255, false}, beep},
        KeyCase{"insert at limit", {full, 0, true}, character('y'), {full, 0, true}, beep},
        KeyCase{"overwrite at limit",
                {full, 0, false},
                character('y'),
                {"y" + full.substr(1), 1, false}},
        KeyCase{"backspace", {"abc", 2, true}, character(8), {"ac", 1, true}},
        KeyCase{"backspace at start", {"abc", 0, false}, character(8), {"bc", 0, false}},
        KeyCase{"backspace on empty", {"", 0, false}, character(8), {"", 0, false}},
        KeyCase{"del", {"abc", 1, true}, extended(pc_keys::deleteScan), {"ac", 1, true}},
        KeyCase{"del at end", {"abc", 3, false}, extended(pc_keys::deleteScan), {"abc", 3, false}},
        KeyCase{"left", {"abc", 1, true}, extended(pc_keys::leftScan), {"abc", 0, false}},
        KeyCase{"ctrl ]", {"abc", 1, false}, character(29), {"abc", 0, false}},
        KeyCase{"left at start", {"abc", 0, false}, extended(pc_keys::leftScan), {"abc", 0, false}},
        KeyCase{"right", {"abc", 1, true}, extended(pc_keys::rightScan), {"abc", 2, false}},
        KeyCase{"ctrl \\ at end", {"ab", 2, false}, character(28), {"ab ", 3, false}},
        KeyCase{"right at limit",
                {full, 255, false},
                extended(pc_keys::rightScan),
                {full, 255, false},
                beep},
        KeyCase{"home", {"abc", 2, true}, extended(pc_keys::homeScan), {"abc", 0, false}},
        KeyCase{"ctrl k", {"abc", 2, false}, character(11), {"abc", 0, false}},
        KeyCase{"end", {"abc", 0, true}, extended(pc_keys::endScan), {"abc", 3, false}},
        KeyCase{"ctrl n", {"abc", 0, false}, character(14), {"abc", 3, false}},
        KeyCase{"ctrl end", {"abcd", 1, true}, extended(pc_keys::controlEndScan), {"a", 1, false}},
        KeyCase{"ctrl e", {"abcd", 1, false}, character(5), {"a", 1, false}},
        KeyCase{"word left",
                {"ab cd-ef", 8, true},
                extended(pc_keys::controlLeftScan),
                {"ab cd-ef", 6, false}},
        KeyCase{"word left over gap", {"ab cd-ef", 6, false}, character(2), {"ab cd-ef", 3, false}},
        KeyCase{"word left inside word", {"ab cd", 1, false}, character(2), {"ab cd", 0, false}},
        KeyCase{"word right",
                {"ab cd-ef", 0, true},
                extended(pc_keys::controlRightScan),
                {"ab cd-ef", 3, false}},
        KeyCase{
            "word right over gap", {"ab cd-ef", 3, false}, character(6), {"ab cd-ef", 6, false}},
        KeyCase{"word right to end", {"ab cd-ef", 6, false}, character(6), {"ab cd-ef", 8, false}},
        KeyCase{"tab", {"ab", 2, false}, character(9), {"ab      ", 8, false}},
        KeyCase{
            "tab on a stop", {"abcdefgh", 8, true}, character(9), {"abcdefgh        ", 16, true}},
        KeyCase{"tab overwrites", {"abcdefghij", 3, false}, character(9), {"abc     ij", 8, false}},
        KeyCase{"tab at limit",
                {full.substr(3), 252, false},
                character(9),
                {full.substr(3) + "   ", 255, false},
                beep},
        KeyCase{"esc", {"abc", 2, true}, character(27), {"", 0, false}},
        KeyCase{"ctrl u", {"abc", 2, false}, character(21), {"", 0, false}},
        KeyCase{"ins on", {"a", 0, false}, extended(pc_keys::insertScan), {"a", 0, true}},
        KeyCase{"ctrl r off", {"a", 0, true}, character(18), {"a", 0, false}},
        KeyCase{"enter", {"a", 1, true}, character(13), {"a", 1, false}, LineKeyEffect::enter},
        KeyCase{"ctrl c", {"a", 1, true}, character(3), {"a", 1, true}, LineKeyEffect::breakKey},
        KeyCase{"up", {"a", 0, true}, extended(pc_keys::upScan), {"a", 0, true}, beep},
        KeyCase{"down", {"a", 0, true}, extended(pc_keys::downScan), {"a", 0, true}, beep},
        KeyCase{"ctrl g", {"a", 0, true}, character(7), {"a", 0, true}, beep},
        KeyCase{"ctrl l", {"a", 0, true}, character(12), {"a", 0, true}, beep},
        KeyCase{
            "ctrl home", {"a", 0, true}, extended(pc_keys::controlHomeScan), {"a", 0, true}, beep},
        KeyCase{"ctrl pgdn",
                {"a", 0, true},
                extended(pc_keys::controlPageDownScan),
                {"a", 0, true},
                beep},
        KeyCase{"alt a", {"a", 0, true}, pc_keys::altLetterKey('a'), {"a", 0, true}, beep},
        KeyCase{"alt m", {"a", 0, true}, pc_keys::altLetterKey('m'), {"a", 0, true}, beep},
        KeyCase{"f1", {"a", 0, true}, extended(pc_keys::f1Scan), {"a", 0, true}},
        KeyCase{"f12", {"a", 0, true}, extended(pc_keys::f12Scan), {"a", 0, true}},
        KeyCase{"pgup", {"a", 0, true}, extended(pc_keys::pageUpScan), {"a", 0, true}},
        KeyCase{"pgdn", {"a", 0, true}, extended(pc_keys::pageDownScan), {"a", 0, true}},
        KeyCase{"ctrl j", {"a", 0, true}, character(10), {"a", 0, false}},
        KeyCase{"ctrl t", {"a", 0, true}, character(20), {"a", 0, true}}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a test name, so "ctrl k" becomes
      // "ctrl_k". Two labels that differ only in replaced characters would collide, and names must
      // be unique within the suite.
      std::string name;
      for (char c : std::string(info.param.label)) {
        // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// An empty optional means the line must be asked again; a blank line is a valid empty value.
// Blanks around an unquoted value are dropped, those inside quotes kept. A quote counts only at
// the start of the value, so a"b is plain text, and a missing closing quote is accepted. A comma
// outside quotes, or anything but blanks after the closing quote, refuses the line.
TEST(LineValue, TakesOneValueOrAsksAgain) {
  struct Case {
    const char* line;
    std::optional<std::string> value;
  };
  for (const Case& c :
       {Case{"  cat  ", "cat"}, Case{"", ""}, Case{"   ", ""}, Case{"\t\n cat", "cat"},
        Case{"Cat Dog", "Cat Dog"}, Case{"\"  a, b  \"", "  a, b  "}, Case{" \"open", "open"},
        Case{"\"q\"  \t", "q"}, Case{"a\"b", "a\"b"}, Case{"a,b", std::nullopt},
        Case{",", std::nullopt}, Case{"cat ,", std::nullopt}, Case{"\"q\"x", std::nullopt},
        Case{"\"q\",", std::nullopt}}) {
    EXPECT_EQ(lineValue(c.line), c.value) << c.line;
  }
}

// A line input on the headless host, fed by a key script.
struct Typing : testing::KeyboardRig {
  // Pixels are compared later, so the screen is put in graphics mode before the input prints
  // anything.
  explicit Typing(std::string script) : KeyboardRig(std::move(script)) { screen.setGraphicsMode(); }

  int beeps() const {
    int count = 0;
    for (const Tone& tone : host.tones()) {
      // Entries of frequency 0 make no sound and are not counted as beeps.
      count += tone.frequencyHz > 0 ? 1 : 0;
    }
    return count;
  }

  // Uses the screen, keyboard and sound of the base class, which are built before this member.
  LineInput input{screen, keyboard, sound};
};

// The screen equals one on which `draw` printed the expected text, pixel for pixel.
void expectScreen(const Screen& actual, const std::function<void(Screen&)>& draw) {
  // The expected picture gets a host of its own, so drawing it leaves the session under test
  // alone.
  HeadlessHost host{HeadlessOptions{}};
  Screen expected(host);
  expected.setGraphicsMode();
  draw(expected);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // Only the first difference is reported, with the text row and column counted from 1, since
      // one shifted character would otherwise fail at many pixels.
      if (actual.pixelAt(x, y) != expected.pixelAt(x, y)) {
        ADD_FAILURE() << "first difference at (" << x << ", " << y << "), text row "
                      << y / cellHeight + 1 << ", column " << x / cellWidth + 1;
        return;
      }
    }
  }
}

TEST(InputLine, ScriptedKeysEditTheLine) {
  struct Case {
    const char* script;
    const char* value;
  };
  // In the first case X overwrites a, then Ins makes Y push bc along: "XYbc". In the second the
  // cursor stands on c after two Lefts; Del removes c and backspace b, leaving "ad". In the sixth
  // the keys between Left and Q must neither move the cursor nor add text, so Q lands on b. In the
  // seventh Ctrl+J ends insert mode, so b replaces a.
  for (const Case& c :
       {Case{"abc<Home>X<Ins>Y<Enter>", "XYbc"}, Case{"abcd<Left><Left><Del><BS><Enter>", "ad"},
        Case{"ab cd<C-Left><C-End><End>x<Enter>", "ab x"},
        Case{"ab cd<Home><C-Right>Z<Enter>", "ab Zd"}, Case{"abc<Esc>d<Tab>e<Enter>", "d       e"},
        Case{"ab<Left><Up><Down><F1><PgUp><PgDn><A-x><C-g>Q<Enter>", "aQ"},
        Case{"a<Home><Ins><C-j>b<Enter>", "b"}, Case{"ab<Right><Right>c<Enter>", "ab  c"},
        Case{"<C-Home><C-PgDn><F12>z<Enter>", "z"}}) {
    Typing typing(c.script);
    EXPECT_EQ(typing.input.inputLine("?"), c.value) << c.script;
  }
}

TEST(InputLine, ShowsTheLineAfterThePromptAndEndsOnTheNextRow) {
  Typing typing("  cat  <Enter>");
  EXPECT_EQ(typing.input.inputLine("NAME:"), "cat");
  // The blanks stay on the screen although the returned value has lost them. The expected screen
  // has no underline, so the cursor must be gone after Enter.
  expectScreen(typing.screen, [](Screen& screen) { screen.printText("NAME:  cat  ", true); });
  EXPECT_EQ(typing.screen.textRow(), 2);
  EXPECT_EQ(typing.screen.textColumn(), 1);
  EXPECT_EQ(typing.beeps(), 0);
}

TEST(InputLine, EmptyLineReturnsEmptyText) {
  Typing typing("<Enter>");
  // Empty text is an answer; a break returns no value at all.
  EXPECT_EQ(typing.input.inputLine("NAME:"), "");
  EXPECT_EQ(typing.screen.textRow(), 2);
}

TEST(InputLine, CommaAsksAgainAfterRedoFromStart) {
  Typing typing("a,b<Enter>c<Enter>");
  EXPECT_EQ(typing.input.inputLine("P:"), "c");
  // The refused line stays visible, followed by an empty row, the message and the prompt again.
  // Only the second line, "c", is returned.
  expectScreen(typing.screen, [](Screen& screen) {
    screen.printText("P:a,b", true);
    screen.printText("", true);
    screen.printText("Redo from start", true);
    screen.printText("P:c", true);
  });
}

TEST(InputLine, CursorIsAnUnderlineInTheCellUnderIt) {
  Typing typing("ab<Left>");  // the script runs out while the line is being edited
  // SessionEnd leaves inputLine in the middle of editing, so the cursor is still drawn when the
  // pixels are read.
  EXPECT_THROW(typing.input.inputLine("P:"), SessionEnd);
  auto underlined = [&](int column) {
    const int left = (column - 1) * cellWidth;
    for (int x = left; x < left + cellWidth; ++x) {
      // Pixel rows 12 and 13 of the first text row must be colour 15 across the full cell; a
      // letter's own strokes would not fill both.
      if (typing.screen.pixelAt(x, 12) != 15 || typing.screen.pixelAt(x, 13) != 15) {
        return false;
      }
    }
    return true;
  };
  EXPECT_FALSE(underlined(3));  // "a"
  // The prompt takes columns 1 and 2, so "a" is in 3 and "b" in 4. Typing left the cursor in 5,
  // and Left moved it to 4, which must also have removed the underline from 5.
  EXPECT_TRUE(underlined(4));   // "b", under the cursor
  EXPECT_FALSE(underlined(5));  // where the cursor stood before Left
}

TEST(InputLine, LongLineContinuesOnTheNextRowsAndStopsAt255WithABeep) {
  // One character more than the line holds: the 256th is dropped with the single beep, and Enter
  // still works on the full line.
  Typing typing(std::string(lineInputLimit + 1, 'x') + "<Enter>");
  EXPECT_EQ(typing.input.inputLine("P:"), full);
  EXPECT_EQ(typing.beeps(), 1);
  expectScreen(typing.screen, [](Screen& screen) { screen.printText("P:" + full, true); });
  // Prompt and line take 2 + 255 = 257 cells, which fill three rows and part of a fourth, so the
  // next row is 5.
  EXPECT_EQ(typing.screen.textRow(), 5);
}

TEST(InputLine, LineThatPassesTheLastRowScrollsTheWindow) {
  Typing typing(std::string(100, 'y') + "<Enter>");
  // Stands at the top of the window and must be pushed off by the scrolling; the expected screen
  // below does not contain it.
  typing.screen.printText("above", false);
  typing.screen.locateText(24, 1);
  EXPECT_EQ(typing.input.inputLine("P:"), std::string(100, 'y'));
  expectScreen(typing.screen, [](Screen& screen) {
    screen.locateText(24, 1);
    screen.printText("P:" + std::string(100, 'y'), true);
  });
  // The text moved up instead of the cursor moving down, so the cursor is on row 24 again.
  EXPECT_EQ(typing.screen.textRow(), 24);
}

TEST(InputLine, CtrlCPrintsBreakAndReturnsNothing) {
  // Left puts the cursor on "b" before the break. The expected "ab*Break*" shows that the message
  // goes after the whole line and does not overwrite from the cursor.
  Typing typing("ab<Left><C-c>");
  // No value, unlike the empty text of a plain Enter, lets a caller tell a break from an empty
  // answer.
  EXPECT_EQ(typing.input.inputLine("P:"), std::nullopt);
  expectScreen(typing.screen, [](Screen& screen) { screen.printText("P:ab*Break*", false); });
}

}  // namespace
}  // namespace pixboard
