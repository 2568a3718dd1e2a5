// The program's entry: picks the host the options ask for, runs the program on it and turns the
// way it ended into the exit status.
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/data_folder.hpp"
#include "app/host_options.hpp"
#include "app/run_program.hpp"
#include "editor/program.hpp"
#include "host/common/recording_host.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/key_script_file.hpp"
#include "host/sdl/sdl_host.hpp"
#include "services/services.hpp"

namespace pixboard {
namespace {

int badOption(std::string_view message) {
  std::cerr << "pixboard: " << message << '\n';
  return ExitStatus::badOption;
}

// Runs one session on the host and adds a hint when it could not find a display. `finish` runs
// while the program's screen still exists, for the headless run's end-of-run files.
int runOn(
    Host& host, const Drive& drive, const std::function<void()>& finish = [] {}) {
  Services services(host, drive);
  Program program(services);
  program.dataFolder = dataFolderFor(runningExecutablePath());
  const int status = runProgram(program);
  finish();
  if (status == ExitStatus::untrappedError && !services.screen.inGraphicsMode()) {
    std::cerr << "pixboard: no display found; set DISPLAY or run with --headless\n";
  }
  return status;
}

// Runs the session on the host, through a recording of its keys when the options ask for one.
int runRecorded(
    Host& host, const HostOptions& options, const Drive& drive,
    const std::function<void()>& finish = [] {}) {
  if (options.recordPath.empty()) {
    return runOn(host, drive, finish);
  }
  RecordingHost recording(host, options.recordPath);
  return runOn(recording, drive, finish);
}

int runHeadless(const HostOptions& options, const Drive& drive) {
  HeadlessOptions headless;
  headless.gapSeconds = options.gapMilliseconds / 1000.0;
  headless.clockStartHundredths = options.clockStartHundredths;
  headless.screenshotPath = options.screenshotPath;
  headless.wavPath = options.wavPath;
  headless.recordTones = false;  // the recording is written as it goes; nothing else needs them
  std::unique_ptr<HeadlessHost> host;
  try {
    if (!options.keysPath.empty()) {
      headless.keyScript = readKeyScriptFile(options.keysPath);
    }
    host = std::make_unique<HeadlessHost>(std::move(headless));
  } catch (const std::invalid_argument& error) {
    return badOption(error.what());
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
  // A screenshot or recording that cannot be written is a bad output option.
  try {
    return runRecorded(*host, options, drive, [&host] { host->finish(); });
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
}

int runWindowed(const HostOptions& options, const Drive& drive) {
  SdlOptions sdl;
  sdl.scale = options.scale;
  sdl.fullscreen = options.fullscreen;
  sdl.mute = options.mute;
  SdlHost host(sdl);
  try {
    return runRecorded(host, options, drive);
  } catch (const HostOutputError& error) {
    return badOption(error.what());
  }
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  using namespace pixboard;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  HostOptions options;
  try {
    options = parseHostOptions(arguments);
  } catch (const std::invalid_argument& error) {
    std::cerr << "pixboard: " << error.what() << '\n' << hostUsage();
    return ExitStatus::badOption;
  }
  if (options.showHelp || options.showVersion) {
    std::cout << (options.showHelp ? hostHelp() : hostVersion()) << std::flush;
    // Output that could not be written (a full disk, a closed pipe) is no success.
    return std::cout ? ExitStatus::ended : ExitStatus::untrappedError;
  }
  const std::optional<Drive> drive =
      options.driveCPath.empty() ? Drive{} : driveMappedTo(options.driveCPath);
  if (!drive) {
    return badOption("--drive-c wants a folder, not '" + options.driveCPath + "'");
  }
  return options.headless ? runHeadless(options, *drive) : runWindowed(options, *drive);
}
