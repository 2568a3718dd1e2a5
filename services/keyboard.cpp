// The keyboard buffer and its two reads: the poll of the editing loop and the wait for one key.
#include "services/keyboard.hpp"

#include "services/sound.hpp"

namespace pixboard {
namespace {

// The separate cursor block reports this character before its scan code.
constexpr std::uint8_t cursorBlockPrefix = 224;

}  // namespace

std::string Keyboard::readKey() {
  std::optional<KeyEvent> key = takeKeyEvent();
  if (!key) {
    return "";
  }
  if (key->character != 0) {
    return std::string(1, static_cast<char>(key->character));
  }
  return std::string{'\0', static_cast<char>(key->scanCode)};
}

std::string Keyboard::waitKey() {
  return std::string(1, static_cast<char>(waitKeyEvent().character));
}

KeyEvent Keyboard::waitKeyEvent() {
  while (buffer_.empty()) {
    host_.pump(Host::noDeadline);
  }
  return takeFront();
}

std::optional<KeyEvent> Keyboard::takeKeyEvent() {
  host_.pump(host_.nowSeconds());
  if (buffer_.empty()) {
    return std::nullopt;
  }
  return takeFront();
}

bool Keyboard::waitForKeyUntil(double deadlineSeconds) {
  while (buffer_.empty()) {
    host_.pump(deadlineSeconds);
    if (host_.nowSeconds() >= deadlineSeconds) {
      break;
    }
  }
  return !buffer_.empty();
}

void Keyboard::keyTyped(KeyEvent key) {
  if (key.character == cursorBlockPrefix && key.scanCode != 0) {
    key.character = 0;
  }
  if (key.character == 0 && key.scanCode == 0) {
    return;
  }
  if (buffer_.size() >= capacity) {
    sound_.beep();
    return;
  }
  buffer_.push_back(key);
}

KeyEvent Keyboard::takeFront() {
  KeyEvent key = buffer_.front();
  buffer_.pop_front();
  return key;
}

}  // namespace pixboard
