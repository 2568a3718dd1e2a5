// A drive that answers from one drive until it is switched to another: a replay's drive, then,
// once the program runs live, the live one. No file may be open at the switch.
#pragma once

#include <utility>

#include "host/drive.hpp"
#include "host/drives/forwarding_drive.hpp"

namespace pixboard {

class SwitchingDrive : public ForwardingDrive {
 public:
  SwitchingDrive(DrivePointer replay, DrivePointer live)
      : ForwardingDrive(std::move(replay)), live_(std::move(live)) {}

  void goLive() { below_ = live_; }

 private:
  DrivePointer live_;
};

}  // namespace pixboard
