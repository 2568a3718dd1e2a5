// The opening host: types the Load of the drawing named on the command line.
#include "app/opening_host.hpp"

#include "host/pc_keys.hpp"

namespace pixboard {

OpeningHost::OpeningHost(Host& host, const std::string& baseName) : ForwardingHost(host) {
  loadKeys_.push_back(pc_keys::characterKey('l'));
  loadKeys_.push_back(pc_keys::characterKey('y'));
  for (char character : baseName) {
    loadKeys_.push_back(pc_keys::characterKey(character));
  }
  loadKeys_.push_back(pc_keys::enterKey);
}

void OpeningHost::attach(const Framebuffer& framebuffer, KeySink& keys) {
  keys_ = &keys;
  host_.attach(framebuffer, keys);
}

// The question, the name and Enter are typed ahead at once when the editing loop first runs
// (its start threw typed-ahead keys away before that). The key that dismisses "OK!!!" waits
// until the dialog waits for it with nothing typed, so that an error the load meets stays on
// the screen for the user; anywhere else the opening is over.
bool OpeningHost::typeDueKeys(double deadlineSeconds) {
  if (program_ == nullptr || keys_ == nullptr) {
    return false;
  }
  const Entry entry = program_->entry;
  switch (stage_) {
    case Stage::waitingForEditor:
      if (entry != Entry::editLoop) {
        return false;
      }
      for (const KeyEvent& key : loadKeys_) {
        keys_->keyTyped(key);
      }
      stage_ = Stage::waitingForLoaded;
      return true;
    case Stage::waitingForLoaded:
      if (entry == Entry::editLoop || entry == Entry::askLoad) {
        return false;
      }
      if (entry != Entry::loadDialog) {
        stage_ = Stage::done;
        return false;
      }
      if (deadlineSeconds != noDeadline || program_->services.keyboard.keyWaiting()) {
        return false;
      }
      keys_->keyTyped(pc_keys::enterKey);
      stage_ = Stage::done;
      return true;
    case Stage::done:
      break;
  }
  return false;
}

// Keys typed here end the wait at once, as typed keys do; the host still handles its events.
void OpeningHost::pump(double deadlineSeconds) {
  host_.pump(typeDueKeys(deadlineSeconds) ? host_.nowSeconds() : deadlineSeconds);
}

}  // namespace pixboard
