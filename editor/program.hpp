// One run of the editor: the services it draws with, its state and its image arrays, and the
// observer hook that tests and soak runs use to look at every pass.
#pragma once

#include <functional>

#include "editor/editor_state.hpp"
#include "services/services.hpp"

namespace pixboard {

struct Program {
  explicit Program(Services& services_) : services(services_) {}

  Services& services;
  EditorState state;
  ImageArrays images;
  // How many words each sprite file gave before it ended or failed; a sprite that did not
  // load completely is replaced by the built-in copy when it is put.
  int cursorSpriteWordsRead = 0;
  int logoSpriteWordsRead = 0;
  // Set while a file dialog holds its capture of the picture in the snapshot, so that the
  // trap keeps that capture instead of taking the dialog's screen.
  bool dialogCaptureHeld = false;
  // Called at the top of every pass of the editing loop (tests and soak runs).
  std::function<void(const Program&)> onEditPass;
};

}  // namespace pixboard
