// The keyboard buffer: the poll and the wait, extended keys, type-ahead, a full buffer, the
// pacing wait and the letters' scan codes, with keys typed by the headless host's key script.
#include "services/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

#include "services/sound.hpp"
#include "tests/support/keyboard_rig.hpp"

namespace pixboard {
namespace {

using namespace std::string_literals;

// Keys typed by a script, one gap (0.1 s) apart unless the script says otherwise.
using KeyboardSession = testing::KeyboardRig;

TEST(Keyboard, ReadKeyNeverWaits) {
  KeyboardSession session("a");
  EXPECT_EQ(session.keyboard.readKey(), "");
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0);
  session.runTo(0.1);
  EXPECT_EQ(session.keyboard.readKey(), "a");
  EXPECT_EQ(session.keyboard.readKey(), "");
}

TEST(Keyboard, ExtendedKeyReadsAsCodeZeroAndItsScanCharacter) {
  KeyboardSession session("<Up><F1><PgDn>");
  session.runTo(1);
  EXPECT_EQ(session.keyboard.readKey(), "\0H"s);
  EXPECT_EQ(session.keyboard.readKey(), "\0;"s);
  EXPECT_EQ(session.keyboard.readKey(), "\0Q"s);
}

TEST(Keyboard, WaitKeyDropsTheScanCharacterOfAnExtendedKey) {
  KeyboardSession session("<Up>");
  EXPECT_EQ(session.keyboard.waitKey(), "\0"s);
  EXPECT_EQ(session.keyboard.readKey(), "");
}

TEST(Keyboard, WaitKeyWaitsForTheNextKeyAndTakesAWaitingOneAtOnce) {
  KeyboardSession session("<wait 400>x<gap 0>yz");
  EXPECT_EQ(session.keyboard.waitKey(), "x");
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.5);
  EXPECT_EQ(session.keyboard.waitKey(), "y");
  EXPECT_EQ(session.keyboard.waitKey(), "z");
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.5);
}

TEST(Keyboard, TypedAheadKeysComeInTheOrderTyped) {
  KeyboardSession session("a<Left>b");
  session.runTo(1);
  EXPECT_EQ(session.keyboard.readKey(), "a");
  EXPECT_EQ(session.keyboard.waitKey(), "\0"s);
  EXPECT_EQ(session.keyboard.readKey(), "b");
  EXPECT_EQ(session.keyboard.readKey(), "");
}

TEST(Keyboard, CursorBlockPrefixIsAnExtendedKeyAndEmptyKeysAreDropped) {
  KeyboardSession session("");
  Keyboard& keyboard = session.keyboard;
  keyboard.keyTyped(KeyEvent{224, 72});
  keyboard.keyTyped(KeyEvent{0, 0});
  keyboard.keyTyped(KeyEvent{224, 0});  // Alt+224 typed on the numeric pad: a character
  keyboard.keyTyped(KeyEvent{13, 28});
  EXPECT_EQ(keyboard.readKey(), "\0H"s);
  EXPECT_EQ(keyboard.readKey(), "\xE0");
  EXPECT_EQ(keyboard.readKey(), "\r");
  EXPECT_EQ(keyboard.readKey(), "");
  keyboard.keyTyped(KeyEvent{224, 80});
  EXPECT_EQ(keyboard.waitKeyEvent(), (KeyEvent{0, 80}));
}

TEST(Keyboard, KeyFindingTheBufferFullIsDroppedWithABeep) {
  KeyboardSession session("<gap 0>abcdefghijklmnopq");
  session.host.pump(0);
  ASSERT_EQ(session.host.tones().size(), 2u);  // for "p" and "q"
  EXPECT_DOUBLE_EQ(session.host.tones()[0].frequencyHz, soundingFrequencyHz(800));
  EXPECT_DOUBLE_EQ(session.host.tones()[1].endSeconds, 6 * playerPeriodSeconds);
  std::string typed;
  for (std::string key = session.keyboard.readKey(); !key.empty();
       key = session.keyboard.readKey()) {
    typed += key;
  }
  EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST(Keyboard, WaitForKeyUntilEndsAtTheDeadlineOrTheFirstKey) {
  KeyboardSession session("<wait 400>k");
  EXPECT_FALSE(session.keyboard.waitForKeyUntil(0.25));
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.25);
  EXPECT_FALSE(session.keyboard.waitForKeyUntil(0.1));  // already past: returns at once
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.25);
  EXPECT_TRUE(session.keyboard.waitForKeyUntil(2));
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.5);
  EXPECT_TRUE(session.keyboard.waitForKeyUntil(3));  // a key waiting: no wait at all
  EXPECT_DOUBLE_EQ(session.host.nowSeconds(), 0.5);
  std::optional<KeyEvent> key = session.keyboard.takeKeyEvent();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, 'k');
  EXPECT_EQ(session.keyboard.takeKeyEvent(), std::nullopt);
}

}  // namespace
}  // namespace pixboard
