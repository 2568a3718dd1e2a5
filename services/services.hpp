// All the services of one run, wired to one host.
#pragma once

#include "host/host.hpp"
#include "services/file_channel.hpp"
#include "services/files.hpp"
#include "services/keyboard.hpp"
#include "services/line_input.hpp"
#include "services/screen.hpp"
#include "services/sound.hpp"

namespace pixboard {

struct Services {
  // `drive` holds every file of the run, C: among them: a setting of the launch like the host.
  Services(Host& host, DrivePointer drive);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The service layer's part of the reset at the start of a run: files closed, sound stopped
  // and music defaults back, drawing colour back.
  void resetProgramState();

  Host& host;
  Screen screen;
  Sound sound;
  Keyboard keyboard;
  FileChannel channel;
  Files files;
  LineInput lineInput;
};

}  // namespace pixboard
