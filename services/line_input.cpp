// The line input: the editing keys applied to the line, the line shown at the text cursor with
// an underline cursor while it is typed, and the value taken from the finished line.
#include "services/line_input.hpp"

#include <algorithm>

#include "host/pc_keys.hpp"

namespace pixboard {
namespace {

// Control characters that stand for editing keys.
namespace control {
inline constexpr std::uint8_t wordLeft = 2;    // Ctrl+B
inline constexpr std::uint8_t breakKey = 3;    // Ctrl+C
inline constexpr std::uint8_t clearToEnd = 5;  // Ctrl+E
inline constexpr std::uint8_t wordRight = 6;   // Ctrl+F
inline constexpr std::uint8_t bell = 7;        // Ctrl+G
inline constexpr std::uint8_t backspace = 8;   // Ctrl+H
inline constexpr std::uint8_t tab = 9;         // Ctrl+I
inline constexpr std::uint8_t lineFeed = 10;   // Ctrl+J
inline constexpr std::uint8_t home = 11;       // Ctrl+K
inline constexpr std::uint8_t formFeed = 12;   // Ctrl+L
inline constexpr std::uint8_t enter = 13;      // Ctrl+M
inline constexpr std::uint8_t end = 14;        // Ctrl+N
inline constexpr std::uint8_t insert = 18;     // Ctrl+R
inline constexpr std::uint8_t legend = 20;     // Ctrl+T
inline constexpr std::uint8_t erase = 21;      // Ctrl+U
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t right = 28;  // Ctrl+\ .
inline constexpr std::uint8_t left = 29;   // Ctrl+]
}  // namespace control

constexpr std::size_t tabStop = 8;
constexpr int cursorLines = 2;  // the underline: the bottom pixel rows of the cell
constexpr int cursorColour = 15;

// What a key does to the line, whether it arrived as a control character or as a scan code. A key
// mapped to none is ignored silently, one mapped to beep is refused aloud, and neither changes the
// text.
enum class Action {
  none,
  type,
  enter,
  backspace,
  del,
  left,
  right,
  home,
  end,
  clearToEnd,
  wordLeft,
  wordRight,
  tab,
  erase,
  insert,
  breakKey,
  beep,
  lineFeed
};

// Reached from actionFor for character 0, where the scan code alone tells the keys apart.
Action extendedAction(std::uint8_t scanCode) {
  switch (scanCode) {
    case pc_keys::leftScan:
      return Action::left;
    case pc_keys::rightScan:
      return Action::right;
    case pc_keys::homeScan:
      return Action::home;
    case pc_keys::endScan:
      return Action::end;
    case pc_keys::controlEndScan:
      return Action::clearToEnd;
    case pc_keys::controlLeftScan:
      return Action::wordLeft;
    case pc_keys::controlRightScan:
      return Action::wordRight;
    case pc_keys::insertScan:
      return Action::insert;
    case pc_keys::deleteScan:
      return Action::del;
    case pc_keys::upScan:
    case pc_keys::downScan:
    case pc_keys::controlHomeScan:
    case pc_keys::controlPageDownScan:
      return Action::beep;
    default:
      // Alt with a letter.
      return pc_keys::isLetterScan(scanCode) ? Action::beep : Action::none;
  }
}

// Sorts by character first, so Ctrl+B and the Ctrl+Left scan code end in the same action. Control
// characters without a case of their own, such as 1, fall to the default and are typed into the
// line.
Action actionFor(KeyEvent key) {
  switch (key.character) {
    case 0:
      return extendedAction(key.scanCode);
    case control::enter:
      return Action::enter;
    case control::backspace:
      return Action::backspace;
    case control::left:
      return Action::left;
    case control::right:
      return Action::right;
    case control::home:
      return Action::home;
    case control::end:
      return Action::end;
    case control::clearToEnd:
      return Action::clearToEnd;
    case control::wordLeft:
      return Action::wordLeft;
    case control::wordRight:
      return Action::wordRight;
    case control::tab:
      return Action::tab;
    case control::escape:
    case control::erase:
      return Action::erase;
    case control::insert:
      return Action::insert;
    case control::breakKey:
      return Action::breakKey;
    case control::bell:
    case control::formFeed:
      return Action::beep;
    case control::lineFeed:
      return Action::lineFeed;
    // The key legend stays hidden in this program, so its switch does nothing.
    case control::legend:
      return Action::none;
    default:
      return Action::type;
  }
}

// Letters and digits only: punctuation, spaces and bytes above 127 separate words for the two word
// moves.
bool isWordCharacter(char character) {
  return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
         (character >= 'a' && character <= 'z');
}

// Overwrites the character under the cursor, or inserts; the line never passes the limit.
bool typeCharacter(LineEdit& line, char character) {
  // Overwriting does not lengthen the text, so it still works on a line that has reached the
  // limit.
  if (line.cursor < line.text.size() && !line.insertMode) {
    line.text[line.cursor++] = character;
    return true;
  }
  if (line.text.size() >= lineInputLimit) {
    return false;
  }
  // With the cursor at the end this appends, in either mode.
  line.text.insert(line.cursor++, 1, character);
  return true;
}

// Actions that end insert mode before they run. Typing, tab, backspace and delete keep it. Insert
// itself must stay out of the list: applyLineKey clears the mode first, so its toggle could then
// only ever switch the mode on.
bool switchesInsertOff(Action action) {
  switch (action) {
    case Action::enter:
    case Action::erase:
    case Action::home:
    case Action::end:
    case Action::left:
    case Action::right:
    case Action::clearToEnd:
    case Action::wordLeft:
    case Action::wordRight:
    case Action::lineFeed:
      return true;
    default:
      return false;
  }
}

bool isBlank(char character) {
  return character == ' ' || character == '\t' || character == '\n';
}

}  // namespace

// Applies one key to the line without touching the screen or the sound; the returned effect tells
// editLine what is left to do. Expects the cursor to lie between 0 and the text's length, and each
// action keeps it there. Keys that change nothing also return edited, which costs only a redraw.
LineKeyEffect applyLineKey(LineEdit& line, KeyEvent key) {
  const Action action = actionFor(key);
  if (switchesInsertOff(action)) {
    line.insertMode = false;
  }
  std::string& text = line.text;
  std::size_t& cursor = line.cursor;
  switch (action) {
    case Action::type:
      return typeCharacter(line, static_cast<char>(key.character)) ? LineKeyEffect::edited
                                                                   : LineKeyEffect::beep;
    case Action::enter:
      return LineKeyEffect::enter;
    case Action::breakKey:
      return LineKeyEffect::breakKey;
    case Action::beep:
      return LineKeyEffect::beep;
    case Action::backspace:
      // At the start of the line it takes the character under the cursor instead.
      if (cursor > 0) {
        text.erase(--cursor, 1);
      } else if (!text.empty()) {
        text.erase(0, 1);
      }
      break;
    case Action::del:
      if (cursor < text.size()) {
        text.erase(cursor, 1);
      }
      break;
    case Action::left:
      cursor -= cursor > 0 ? 1 : 0;
      break;
    case Action::right:
      if (cursor == text.size()) {
        // Past the last character the line grows by a space. Insert mode is already off here, and
        // a full line answers with a beep.
        return typeCharacter(line, ' ') ? LineKeyEffect::edited : LineKeyEffect::beep;
      }
      ++cursor;
      break;
    case Action::home:
      cursor = 0;
      break;
    case Action::end:
      cursor = text.size();
      break;
    case Action::clearToEnd:
      text.erase(cursor);
      break;
    case Action::wordLeft:
      // Skips the separators before the cursor, then the word before them. In "ab cd" the cursor
      // goes from 5 to 3, and from 3 to 0.
      while (cursor > 0 && !isWordCharacter(text[cursor - 1])) {
        --cursor;
      }
      while (cursor > 0 && isWordCharacter(text[cursor - 1])) {
        --cursor;
      }
      break;
    case Action::wordRight:
      // Leaves the current word, then the separators after it, stopping at the next word or the
      // end: in "ab cd" from 0 to 3.
      while (cursor < text.size() && isWordCharacter(text[cursor])) {
        ++cursor;
      }
      while (cursor < text.size() && !isWordCharacter(text[cursor])) {
        ++cursor;
      }
      break;
    case Action::tab:
      // The stops count from the start of the line, not from the screen's column: cursor 3 takes 5
      // spaces to reach 8, and cursor 8 takes 8 to reach 16. The spaces overwrite or insert like
      // typed ones, and those placed before the limit is met stay in the line.
      for (std::size_t spaces = tabStop - cursor % tabStop; spaces > 0; --spaces) {
        if (!typeCharacter(line, ' ')) {
          return LineKeyEffect::beep;
        }
      }
      break;
    case Action::erase:
      text.clear();
      cursor = 0;
      break;
    case Action::insert:
      line.insertMode = !line.insertMode;
      break;
    case Action::none:
    case Action::lineFeed:
      break;
  }
  return LineKeyEffect::edited;
}

// Takes one value from the line, or nothing when more than blanks follows it. Quotes protect
// commas and outer spaces: "a,b" in quotes gives a,b, while the same text unquoted is rejected. An
// empty line gives an empty value.
std::optional<std::string> lineValue(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) {
    ++start;
  }
  std::string value;
  std::string_view rest;
  if (start < line.size() && line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    // Without a closing quote the value runs to the end of the line, trailing spaces included.
    value = line.substr(start + 1, close == std::string_view::npos ? close : close - start - 1);
    rest = close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
  } else {
    const std::size_t comma = line.find(',', start);
    value = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
    // The rest starts at the comma itself, so an unquoted comma rejects the line even with nothing
    // after it.
    rest = comma == std::string_view::npos ? std::string_view{} : line.substr(comma);
    // For a value of spaces only, find_last_not_of gives npos; adding 1 wraps to 0 and the whole
    // value is erased.
    value.erase(value.find_last_not_of(' ') + 1);
  }
  for (char character : rest) {
    if (!isBlank(character)) {
      return std::nullopt;
    }
  }
  return value;
}

// Asks again, prompt included, until lineValue accepts the line. An empty result therefore means
// the break key, not a bad entry.
std::optional<std::string> LineInput::inputLine(std::string_view prompt) {
  for (;;) {
    screen_.printText(prompt, false);
    const std::optional<std::string> line = editLine();
    if (!line) {
      return std::nullopt;
    }
    if (std::optional<std::string> value = lineValue(*line)) {
      return value;
    }
    screen_.printText("", true);
    screen_.printText("Redo from start", true);
  }
}

// Runs the line from the current text cursor until enter or break. The start position is kept in
// members because scrollToFit moves the start row up when the window scrolls.
std::optional<std::string> LineInput::editLine() {
  startRow_ = screen_.textRow();
  startOffset_ = static_cast<std::size_t>(screen_.textColumn() - 1);
  // A count left from an earlier line would make showLine blank cells that this line never used.
  shownCells_ = 0;
  LineEdit line;
  for (;;) {
    showLine(line, true);
    switch (applyLineKey(line, keyboard_.waitKeyEvent())) {
      case LineKeyEffect::edited:
        break;
      case LineKeyEffect::beep:
        sound_.beep();
        break;
      case LineKeyEffect::enter:
        // Redraws without the underline. This comes before lastRowOf because drawing may scroll
        // and change startRow_.
        showLine(line, false);
        screen_.locateText(lastRowOf(line), 1);
        screen_.printText("", true);
        return line.text;
      case LineKeyEffect::breakKey:
        showLine(line, false);
        placeCell(line.text.size());
        screen_.printText("*Break*", false);
        return std::nullopt;
    }
  }
}

// Scrolls the text window until the line's cells up to `cells` fit above row 25.
void LineInput::scrollToFit(std::size_t cells) {
  // The caller passes at least one cell, so the subtraction cannot wrap below zero.
  const int lastRow = startRow_ + static_cast<int>((startOffset_ + cells - 1) / textColumns);
  // Each line end printed on the window's last row scrolls by one, and startRow_ follows the text
  // up. A line that starts below the window is not scrolled for.
  for (int extra = lastRow - textWindowLastRow; extra > 0 && startRow_ <= textWindowLastRow;
       --extra) {
    screen_.locateText(textWindowLastRow, 1);
    screen_.printText("", true);
    --startRow_;
  }
}

// Cells are counted from the start of the line and wrap at the screen's edge: when startOffset_
// plus index equals textColumns, the cell is column 1 of the next row.
void LineInput::placeCell(std::size_t index) {
  const std::size_t offset = startOffset_ + index;
  screen_.locateText(startRow_ + static_cast<int>(offset / textColumns),
                     static_cast<int>(offset % textColumns) + 1);
}

// Draws every cell of the line and blanks the cells it no longer covers; with the cursor, its
// underline goes under the cursor's cell.
void LineInput::showLine(const LineEdit& line, bool withCursor) {
  // One cell beyond the text is counted for the cursor at the end. When 5 characters shrink to 4,
  // the old count of 6 wins, so cells 4 and 5 are drawn as spaces.
  const std::size_t cells = std::max(shownCells_, line.text.size() + 1);
  scrollToFit(cells);
  for (std::size_t index = 0; index < cells; ++index) {
    // Placing every cell separately keeps the wrapping in placeCell's hands, whatever printing
    // does to the text cursor.
    placeCell(index);
    const char character = index < line.text.size() ? line.text[index] : ' ';
    screen_.printText(std::string_view(&character, 1), false);
  }
  shownCells_ = line.text.size() + 1;
  if (withCursor) {
    placeCell(line.cursor);
    const int left = (screen_.textColumn() - 1) * cellWidth;
    // Text rows count from 1 and pixel rows from 0, so row r ends at pixel row r * cellHeight - 1.
    const int bottom = screen_.textRow() * cellHeight - 1;
    for (int y = bottom - cursorLines + 1; y <= bottom; ++y) {
      for (int x = left; x < left + cellWidth; ++x) {
        screen_.writePixel(x, y, cursorColour);
      }
    }
    screen_.touchRows(bottom - cursorLines + 1, bottom);
  }
}

// The row that holds the line's last character (the prompt's row for an empty line).
int LineInput::lastRowOf(const LineEdit& line) const {
  // Looks at the last character rather than the cell after it: a line that exactly fills its row
  // stays on that row, and enter does not skip one. The test for 0 keeps the unsigned subtraction
  // from wrapping.
  const std::size_t endOffset = startOffset_ + line.text.size();
  return startRow_ + static_cast<int>(endOffset > 0 ? (endOffset - 1) / textColumns : 0);
}

}  // namespace pixboard
