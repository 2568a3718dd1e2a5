// Maps SDL key presses and text input to PC key events: printable characters come from text
// input (so that they arrive in the case and layout typed), everything else from key presses.
#include "host/sdl/sdl_keys.hpp"

#include "host/common/undo_keys.hpp"
#include "host/host.hpp"
#include "host/pc_keys.hpp"

namespace pixboard {
namespace {

// Keys that report character 0 and a scan code; the cursor block and the numeric pad alike.
std::optional<std::uint8_t> extendedScan(SDL_Scancode code, bool control) {
  switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8:
      return pc_keys::upScan;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2:
      return pc_keys::downScan;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4:
      return control ? pc_keys::controlLeftScan : pc_keys::leftScan;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6:
      return control ? pc_keys::controlRightScan : pc_keys::rightScan;
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_KP_7:
      return control ? pc_keys::controlHomeScan : pc_keys::homeScan;
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_KP_1:
      return control ? pc_keys::controlEndScan : pc_keys::endScan;
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_KP_9:
      return pc_keys::pageUpScan;
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_KP_3:
      return control ? pc_keys::controlPageDownScan : pc_keys::pageDownScan;
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_KP_0:
      return pc_keys::insertScan;
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_KP_PERIOD:
      return pc_keys::deleteScan;
    case SDL_SCANCODE_F11:
      return pc_keys::f11Scan;
    case SDL_SCANCODE_F12:
      return pc_keys::f12Scan;
    default:
      break;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    return static_cast<std::uint8_t>(pc_keys::f1Scan + (code - SDL_SCANCODE_F1));
  }
  return std::nullopt;
}

}  // namespace

bool isNumericPadDigit(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) || code == SDL_SCANCODE_KP_PERIOD;
}

std::optional<KeyEvent> keyForKeyDown(const SDL_Keysym& keysym) {
  const bool control = (keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const SDL_Scancode code = keysym.scancode;
  if (auto scan = extendedScan(code, control)) {
    return pc_keys::extendedKey(*scan);
  }
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return pc_keys::enterKey;
    case SDL_SCANCODE_ESCAPE:
      return pc_keys::escKey;
    case SDL_SCANCODE_TAB:
      return pc_keys::tabKey;
    case SDL_SCANCODE_BACKSPACE:
      return pc_keys::backspaceKey;
    default:
      break;
  }
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    const char letter = static_cast<char>(keysym.sym);
    if (alt) {
      return pc_keys::altLetterKey(letter);
    }
    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z) belong to the host: they take a step back or forward.
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    if (control && letter == 'z') {
      return shift ? redoKey : undoKey;
    }
    if (control && letter == 'y') {
      return redoKey;
    }
    if (control) {
      return pc_keys::controlLetterKey(letter);
    }
  }
  return std::nullopt;
}

std::vector<KeyEvent> keysForText(const char* utf8) {
  std::vector<KeyEvent> keys;
  for (const char* c = utf8; *c != '\0'; ++c) {
    if (*c >= ' ' && *c <= '~') {
      keys.push_back(pc_keys::characterKey(*c));
    }
  }
  return keys;
}

SdlKeyStep sdlKeyStep(const std::optional<KeyEvent>& heldPadKey, const SdlKeyInput& input) {
  SdlKeyStep step;
  if (input.kind == SdlKeyInput::Kind::text) {
    // The held pad key typed its digit: it was no cursor key. Ctrl and Alt combinations arrive
    // as key presses; text typed with them is not the key.
    if ((input.modifiers & (KMOD_CTRL | KMOD_ALT)) == 0) {
      step.typed = keysForText(input.text);
    }
    return step;
  }
  if (heldPadKey) {
    step.typed.push_back(*heldPadKey);
  }
  if (input.kind != SdlKeyInput::Kind::keyDown) {
    return step;
  }
  const SDL_Keysym& keysym = input.keysym;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const bool control = (keysym.mod & KMOD_CTRL) != 0;
  const bool enter =
      keysym.scancode == SDL_SCANCODE_RETURN || keysym.scancode == SDL_SCANCODE_KP_ENTER;
  if ((alt && enter) || (control && keysym.scancode == SDL_SCANCODE_F5)) {
    if (!input.repeat) {
      step.hostKey = enter ? SdlHostKey::fullscreen : SdlHostKey::screenshot;
    }
    return step;
  }
  if (const std::optional<KeyEvent> key = keyForKeyDown(keysym)) {
    if (isNumericPadDigit(keysym.scancode)) {
      step.heldPadKey = key;
    } else {
      step.typed.push_back(*key);
    }
  }
  return step;
}

}  // namespace pixboard
