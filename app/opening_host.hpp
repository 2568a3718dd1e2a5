// Opens a drawing for the user: once the editing screen is up, types the Load of its name as a
// user would, so that the program, and any recording of its keys, sees an ordinary session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/program.hpp"
#include "host/forwarding_host.hpp"

namespace pixboard {

// Stands between the program (or a recording of it) and the host it runs on; every call but
// pump() is passed on unchanged (attach() also keeps the keyboard's sink to type into).
class OpeningHost : public ForwardingHost {
 public:
  // `baseName` as the load dialog takes it ("CAT" for CAT.DRW).
  OpeningHost(Host& host, const std::string& baseName);
  OpeningHost(const OpeningHost&) = delete;
  OpeningHost& operator=(const OpeningHost&) = delete;

  // The program whose state tells when to type; set before it runs.
  void watch(const Program& program) { program_ = &program; }

  void pump(double deadlineSeconds) override;
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;

 private:
  enum class Stage { waitingForEditor, waitingForLoaded, done };

  bool typeDueKeys(double deadlineSeconds);

  std::vector<KeyEvent> loadKeys_;  // L, Y, the name and Enter
  const Program* program_ = nullptr;
  KeySink* keys_ = nullptr;
  Stage stage_ = Stage::waitingForEditor;
};

}  // namespace pixboard
