// One run of the editor: the services it draws with, its state, its image arrays, the error
// trap's record, and the observer hook that tests and soak runs use to look at every pass.
#pragma once

#include <functional>
#include <string>

#include "editor/cursor_sprite.hpp"
#include "editor/editor_state.hpp"
#include "editor/entry.hpp"
#include "editor/image_file.hpp"
#include "editor/trap_state.hpp"
#include "services/services.hpp"

namespace pixboard {

struct Program {
  explicit Program(Services& services_) : services(services_) {}

  Services& services;
  // The host folder of the installed sprite files, which the launch finds beside the
  // executable; "" for none. A sprite file the current folder lacks is read from there.
  std::string dataFolder;
  EditorState state;
  ImageArrays images;
  // Installed by the start-up; the trampoline sends service errors to it.
  TrapState trap;
  // Whether each sprite array holds a block read completely from its file that can be put
  // wherever the program puts it. The redraw puts the built-in copy in place of one that does
  // not, so that a missing or broken sprite file is reported once and never again.
  bool cursorSpriteUsable = false;
  bool logoSpriteUsable = false;
  // Where the cursor sprite is drawn on the screen, if anywhere.
  CursorSprite cursorSprite;
  // Set while a file dialog holds its capture of the picture in the snapshot, so that the
  // trap keeps that capture instead of taking the dialog's screen.
  bool dialogCaptureHeld = false;
  // The entry the trampoline runs now.
  Entry entry = Entry::restartEditor;
  // Called at the top of every pass of the editing loop (tests, soak runs, the timelapse).
  std::function<void(const Program&)> onEditPass;
  // Asked for a sprite file's words once the start-up has opened it, before it reads them: a
  // caller that starts many sessions on the same sprite files (the session fuzzer) gives the
  // words it read before. Unset, as for every user, each start-up reads the files.
  KnownWords knownSpriteWords;
};

}  // namespace pixboard
