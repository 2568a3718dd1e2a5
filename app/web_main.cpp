// The program's entry in the browser: the stored folder as the current directory, the shipped
// sprite files put there when it lacks them, then sessions on the page's host, one after another
// as the user asks to start again.
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/web/web_host.hpp"
#include "host/web/web_storage.hpp"
#include "services/services.hpp"

namespace pixboard {
namespace {

// Where the build puts the shipped sprite files inside the program's own files.
constexpr const char* builtinSpriteFolder = "/sprites";
constexpr const char* storedFolder = "/PIXBOARD";

void putMissingSpriteFiles() {
  std::error_code ignored;
  for (const char* name : {"PIXBOARD.ICO", "PIXBOARD.PRG"}) {
    std::filesystem::copy_file(std::filesystem::path(builtinSpriteFolder) / name, name,
                               std::filesystem::copy_options::skip_existing, ignored);
  }
}

int runSession(Host& host) {
  Services services(host);
  Program program(services);
  return runProgram(program);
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
    const int status = runSession(host);
    storeBrowserFolder();
    awaitStartAgain(status);
  }
}
