// The command line: which host runs the program and how. The program itself takes no options.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/key_script_limits.hpp"

namespace pixboard {

// The timelapse's figures unless an option says otherwise: the command line is their one home.
inline constexpr int defaultTimelapseFramesPerSecond = 10;
inline constexpr int defaultTimelapseScale = 8;  // each picture pixel a square of 8 GIF pixels

struct HostOptions {
  // --help or --version: print and exit instead of running.
  bool showHelp = false;
  bool showVersion = false;
  bool headless = false;
  // Both hosts: the folder that is C:\ ("" for the host's root).
  std::string driveCPath;
  // The window.
  int scale = 0;  // 0: the largest whole multiple that fits the display
  bool fullscreen = false;
  bool mute = false;
  // Either host.
  std::string recordPath;  // the session's keys as a key script, if set
  // The headless run.
  std::string keysPath;  // "" for no keys, "-" for standard input
  std::string screenshotPath;
  std::string wavPath;
  std::int32_t clockStartHundredths = defaultClockStartHundredths;
  int gapMilliseconds = defaultGapMilliseconds;
  std::string timelapsePath;  // the picture's changes as an animated GIF, if set
  int timelapseFramesPerSecond = defaultTimelapseFramesPerSecond;
  int timelapseScale = defaultTimelapseScale;
  // Either host: the drawing to open once the editing screen is up, if set.
  std::string drawingPath;
  // The window's journal of the session: --no-journal turns it off; --resume starts where the
  // last journaled session stopped.
  bool noJournal = false;
  bool resume = false;
  // --recover lists the journaled sessions; --recover N writes session N's last picture (1 the
  // latest) to recoverPath ("" for RECOVER.DRW), never over a file, or its timelapse.
  bool recover = false;
  int recoverSession = 0;
  std::string recoverPath;
  // Not an option: the launch sets it to the load dialog's name once the drawing is checked.
  std::string drawingBaseName;

  friend bool operator==(const HostOptions&, const HostOptions&) = default;
};

// Reads the arguments after the program's name: options, and at most one drawing's path. Throws
// std::invalid_argument with a message for an unknown option, a missing or bad value, an option
// of the other host or a second path. --help and --version end the reading: what follows them
// is not looked at.
HostOptions parseHostOptions(std::span<const std::string_view> arguments);

// The usage lines shown with a bad option.
std::string_view hostUsage();
// The usage lines and then one line for each option, for --help.
std::string hostHelp();
// "pixboard" and the version, for --version.
std::string hostVersion();

}  // namespace pixboard
