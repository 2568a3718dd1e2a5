// All the services of one run, wired to one host.
#include "services/services.hpp"

namespace pixboard {

Services::Services(Host& host_, DrivePointer drive)
    : host(host_),
      screen(host_),
      sound(host_),
      keyboard(host_, sound),
      channel(std::move(drive)),
      files(screen, channel),
      lineInput(screen, keyboard, sound) {
  host.attach(screen.framebuffer(), keyboard);
}

void Services::resetProgramState() {
  channel.abandonFile();
  sound.reset();
  screen.resetDrawingState();
}

}  // namespace pixboard
