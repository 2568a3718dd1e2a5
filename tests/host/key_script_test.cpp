// Key scripts: key names, printable characters, and where each key lands on the clock.
#include "host/headless/key_script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/host.hpp"
#include "host/pc_keys.hpp"
#include "tests/support/key_script_events.hpp"

namespace pixboard {
namespace {

struct NameCase {
  const char* name;
  KeyEvent key;
};

TEST(KeyForName, NamesTheKeysAsAPcKeyboardReportsThem) {
  const NameCase cases[] = {
      {"Enter", {13, 28}},  {"ESC", {27, 1}},      {"tab", {9, 15}},    {"BS", {8, 14}},
      {"Space", {32, 57}},  {"lt", {'<', 51}},     {"Up", {0, 72}},     {"down", {0, 80}},
      {"Left", {0, 75}},    {"Right", {0, 77}},    {"Home", {0, 71}},   {"End", {0, 79}},
      {"PgUp", {0, 73}},    {"PgDn", {0, 81}},     {"Ins", {0, 82}},    {"Del", {0, 83}},
      {"F1", {0, 59}},      {"f10", {0, 68}},      {"F11", {0, 133}},   {"F12", {0, 134}},
      {"C-Left", {0, 115}}, {"C-Right", {0, 116}}, {"C-End", {0, 117}}, {"C-PgDn", {0, 118}},
      {"C-Home", {0, 119}}, {"C-a", {1, 30}},      {"C-Z", {26, 44}},   {"c-m", {13, 50}},
      {"A-a", {0, 30}},     {"A-q", {0, 16}},      {"a-Z", {0, 44}},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(keyForName(c.name), c.key) << c.name;
  }
}

TEST(KeyForName, RefusesUnknownNames) {
  for (const char* name : {"", "F0", "F13", "F01", "C-1", "A-", "Enterx", "S-a", "wait"}) {
    EXPECT_THROW(keyForName(name), std::invalid_argument) << name;
  }
}

TEST(ScriptTextForKey, WritesTheShortestTextThatTypesTheKey) {
  const std::pair<KeyEvent, const char*> cases[] = {
      {{'a', 30}, "a"},         {{'<', 51}, "<lt>"},   {{' ', 57}, "<Space>"},
      {{13, 28}, "<Enter>"},    {{0, 73}, "<PgUp>"},   {{0, 119}, "<C-Home>"},
      {{1, 30}, "<C-a>"},       {{13, 50}, "<C-m>"},   {{0, 44}, "<A-z>"},
      {{0, 68}, "<F10>"},       {{0, 134}, "<F12>"},   {{224, 72}, "<key 224 72>"},
      {{'a', 0}, "<key 97 0>"}, {{0, 0}, "<key 0 0>"},
  };
  for (const auto& [key, text] : cases) {
    EXPECT_EQ(scriptTextForKey(key), text) << text;
  }
}

// Whatever a host reports is recorded as text that types exactly that key again.
TEST(ScriptTextForKey, EveryKeyReadsBackAsItself) {
  for (int character = 0; character < 256; ++character) {
    for (int scanCode = 0; scanCode < 256; ++scanCode) {
      const KeyEvent key{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)};
      const std::vector<ScriptEvent> events = parseKeyScript(scriptTextForKey(key), 0.1);
      ASSERT_EQ(events.size(), 1u) << character << " " << scanCode;
      ASSERT_EQ(events[0].key, key) << scriptTextForKey(key);
    }
  }
}

// The keys of a script and their moments, in milliseconds.
struct Timed {
  KeyEvent key;
  long atMilliseconds;
  friend bool operator==(const Timed&, const Timed&) = default;
};

std::vector<Timed> keysOf(const std::string& script, double gapSeconds = 0.1) {
  std::vector<Timed> keys;
  for (const ScriptEvent& event : parseKeyScript(script, gapSeconds)) {
    EXPECT_EQ(event.kind, ScriptEvent::Kind::key);
    keys.push_back({event.key, std::lround(event.atSeconds * 1000)});
  }
  return keys;
}

TEST(ParseKeyScript, TypesPrintableCharactersWithTheirScanCodes) {
  const std::vector<Timed> expected = {{{'a', 30}, 100}, {{'B', 48}, 200}, {{' ', 57}, 300},
                                       {{'1', 2}, 400},  {{'?', 53}, 500}, {{'>', 52}, 600},
                                       {{'~', 41}, 700}, {{'<', 51}, 800}};
  EXPECT_EQ(keysOf("aB 1\n?\r\n>~<lt>"), expected);
}

TEST(ParseKeyScript, LaysKeysOutByGapAndWait) {
  struct Case {
    const char* script;
    std::vector<long> milliseconds;
  };
  const Case cases[] = {
      {"abc", {100, 200, 300}},
      {"<gap 0>abc", {0, 0, 0}},
      {"a<gap 0>bc<gap 50>d", {100, 100, 100, 150}},
      {"a<wait 500>b", {100, 700}},
      {"<wait 500>a", {600}},
      {"a<wait 200><WAIT 300>b", {100, 700}},
      {"a<gap 0><wait 40>bc", {100, 140, 140}},
      {"<Up>  <Down>", {100, 200, 300, 400}},
      {"a<wait 3600000>b<gap 3600000>c", {100, 3600200, 7200200}},
  };
  for (const Case& c : cases) {
    std::vector<long> milliseconds;
    for (const Timed& key : keysOf(c.script)) {
      milliseconds.push_back(key.atMilliseconds);
    }
    EXPECT_EQ(milliseconds, c.milliseconds) << c.script;
  }
  EXPECT_EQ(keysOf("ab", 0.25).back().atMilliseconds, 500);
}

TEST(ParseKeyScript, TakesAShotAtTheMomentOfTheNextKeyBeforeIt) {
  const auto events = parseKeyScript("a<shot one.png><wait 300>b<shot Two Words.PNG>", 0.1);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].kind, ScriptEvent::Kind::screenshot);
  EXPECT_EQ(events[1].screenshotPath, "one.png");
  EXPECT_DOUBLE_EQ(events[1].atSeconds, 0.5);
  EXPECT_EQ(events[2].key, (KeyEvent{'b', 48}));
  EXPECT_DOUBLE_EQ(events[2].atSeconds, 0.5);
  // After the last key: where a next key would have come.
  EXPECT_EQ(events[3].screenshotPath, "Two Words.PNG");
  EXPECT_DOUBLE_EQ(events[3].atSeconds, 0.6);

  // A run of shots waits for the key after it, whatever the waits and gaps between them.
  const auto run = parseKeyScript("a<shot 1.png><wait 50><shot 2.png><gap 300><shot 3.png>b", 0.1);
  ASSERT_EQ(run.size(), 5u);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(run[i].atSeconds, 0.45) << i;
  }
}

// A recording: each <at MS N> puts the keys after it at the program's N-th wait, at MS; a
// stop ends the run at its wait; shots take the moment of what follows them.
TEST(ParseKeyScript, PutsRecordedKeysAtTheirWaits) {
  const std::string script =
      "<clock 23:59:59.95>\n<at 100 3>a\n<at 2500 7>b<Enter>\n<shot s.png><stop 2750 9>\n";
  KeyScriptReader reader(script, 0.1);
  struct Expected {
    ScriptEvent::Kind kind;
    long milliseconds;
    std::uint64_t wait;
  };
  const Expected expected[] = {{ScriptEvent::Kind::key, 100, 3},
                               {ScriptEvent::Kind::key, 2500, 7},
                               {ScriptEvent::Kind::key, 2500, 7},
                               {ScriptEvent::Kind::screenshot, 2750, 9},
                               {ScriptEvent::Kind::stop, 2750, 9}};
  for (const Expected& event : expected) {
    const std::optional<ScriptEvent> read = reader.next();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, event.kind);
    EXPECT_EQ(std::lround(read->atSeconds * 1000), event.milliseconds);
    EXPECT_EQ(read->atWait, event.wait);
  }
  EXPECT_FALSE(reader.next());
  EXPECT_EQ(reader.clockStartHundredths(), 8639995);
}

// A recording killed as it was written ends with part of an item: its whole keys still count.
// A script that is no recording is refused as before.
TEST(ParseKeyScript, CutRecordingEndsAtItsLastWholeKey) {
  const std::pair<const char*, std::size_t> cuts[] = {
      {"<clock 12:00:00.00>\n<at 100 3>ab\n<at 2", 2},
      {"<clock 12:00:00.00>\n<at 100 3>ab<Ent", 2},
      {"<clock 12:00:00.00>\n<at 1", 0},
      {"<clock 12:00:00.00>\n<at 100 3>", 0},
  };
  for (const auto& [script, keys] : cuts) {
    EXPECT_EQ(parseKeyScript(script, 0.1).size(), keys) << script;
  }
}

TEST(ParseKeyScript, RefusesMalformedScripts) {
  for (const char* script :
       {"<Enter", "a<>", "<Bogus>", "<wait>", "<wait -5>", "<wait 1.5>", "<gap x>", "<shot>",
        "<shot   >", "a\tb", "caf\xc3\xa9",
        // Longer than an hour: a script must not hold the clock for days.
        "<wait 3600001>", "<gap 3600001>", "<wait 9223372036854775807>",
        "<gap 99999999999999999999>",
        // Recordings: the clock comes first; a wait counts from 1.
        "a<clock 12:00:00>", "<clock 24:00:00>", "<clock 12:00>", "<at 100>", "<at 100 0>",
        "<at x 1>", "<at -1 2>", "<stop 5>", "<key 256 1>", "<key 1>",
        // A recorded moment, like a wait, comes at most an hour after the one before.
        "<at 3600001 1>a", "<at 1 1> <at 9000000000000000 5>a", "<at 100 1>a<stop 3600101 2>",
        // A shot is a plain .png name in the current folder: it reaches no other file.
        "<shot ../up.png>", "<shot /tmp/s.png>", "<shot sub/s.png>", "<shot sub\\s.png>",
        "<shot s.txt>", "<shot .png>", "<shot s.png.keys>", "<shot s\x01.png>"}) {
    EXPECT_THROW(parseKeyScript(script, 0.1), std::invalid_argument) << script;
  }
}

// Alt with a letter reports the letter key's scan code, in either case.
TEST(PcKeys, LetterScanCodesFollowThePcKeyboard) {
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int codes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(pc_keys::altLetterKey(letters[i]), (KeyEvent{0, std::uint8_t(codes[i])}))
        << letters[i];
    EXPECT_EQ(pc_keys::altLetterKey(static_cast<char>(letters[i] + 32)),
              (KeyEvent{0, std::uint8_t(codes[i])}))
        << letters[i];
  }
}

}  // namespace
}  // namespace pixboard
