// The program's entry in the browser: the stored folder as the current directory, the shipped
// sprite files put there when it lacks them, then sessions on the page's host, one after another
// as the user asks to start again.
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/common/file_closer.hpp"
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

// Through C's files: the library's copy_file would bring its streams, locales and scanf into
// the page, half of its program. "x" leaves a file the folder already has alone.
void putMissingSpriteFiles() {
  for (const char* name : {"PIXBOARD.ICO", "PIXBOARD.PRG"}) {
    const std::string source = std::string(builtinSpriteFolder) + "/" + name;
    FilePointer in(std::fopen(source.c_str(), "rb"));
    FilePointer out(in ? std::fopen(name, "wbx") : nullptr);
    if (!out) {
      continue;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
      std::fwrite(buffer, 1, got, out.get());
    }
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
