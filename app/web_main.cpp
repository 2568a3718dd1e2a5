// The program's entry in the browser: the stored folder as the current directory, the shipped
// sprite files put there when it lacks them, then sessions on the page's host, one after another
// as the user asks to start again.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/common/recording_host.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/web/web_host.hpp"
#include "host/web/web_storage.hpp"
#include "services/services.hpp"

namespace pixboard {
namespace {

// Where the build puts the shipped sprite files inside the program's own files.
constexpr const char* builtinSpriteFolder = "/sprites";
constexpr const char* storedFolder = "/PIXBOARD";
// The session's keys, outside the stored folder: the page downloads them as a key script.
constexpr const char* sessionRecording = "/session.keys";

void putMissingSpriteFiles() {
  std::error_code ignored;
  for (const char* name : {"PIXBOARD.ICO", "PIXBOARD.PRG"}) {
    std::filesystem::copy_file(std::filesystem::path(builtinSpriteFolder) / name, name,
                               std::filesystem::copy_options::skip_existing, ignored);
  }
}

// The stored folder lies in the runtime's own file system, which the host-folder drive reads.
int runSession(Host& host, DrivePointer drive) {
  Services services(host, std::move(drive));
  Program program(services);
  return runProgram(program);
}

// Every session is recorded afresh; without room for its recording it runs unrecorded.
int runRecordedSession(Host& host) {
  std::optional<RecordingHost> recording;
  try {
    recording.emplace(host, sessionRecording);
  } catch (const HostOutputError&) {
    return runSession(host, std::make_shared<HostFolderDrive>());
  }
  // The recording carries the drive's answers beside the keys.
  const auto drive = std::make_shared<RecordingDrive>(
      std::make_shared<HostFolderDrive>(),
      [&recording](const std::string& line) { recording->writeLine(line); });
  return runSession(*recording, drive);
}

}  // namespace
}  // namespace pixboard

int main() {
  using namespace pixboard;
  // The runtime starts with a umask that leaves new files unreadable; a login shell's is 022.
  ::umask(022);
  openBrowserFolder(storedFolder);
  putMissingSpriteFiles();
  WebHost host;
  for (;;) {
    const int status = runRecordedSession(host);
    storeBrowserFolder();
    awaitStartAgain(status);
  }
}
