// The editor as the undo host runs it: a fresh program for every replay, on an overlay of the
// drive until it runs live, the editing screen as the moment a step can be taken back, and the
// preview as the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/program.hpp"
#include "host/common/undo_host.hpp"
#include "services/services.hpp"

namespace pixboard {

class SessionStartDrive;
class SwitchingDrive;

class UndoableEditor : public UndoableProgram {
 public:
  UndoableEditor(DrivePointer drive, std::string dataFolder);

  int run(Host& host, bool replays) override;
  void goesLive() override;
  bool readyForUndo() override;
  std::uint64_t pictureDigest() override;

  // Called with each fresh program before it runs, and with the last one after it ended.
  std::function<void(Program&)> onStart;
  std::function<void(Program&, int exitStatus)> onEnd;

 private:
  std::shared_ptr<SessionStartDrive> drive_;
  std::shared_ptr<SwitchingDrive> replayDrive_;  // of the program that replays, until it is live
  std::string dataFolder_;
  Program* running_ = nullptr;
};

}  // namespace pixboard
