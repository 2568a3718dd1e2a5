// The command line: parses the options of the window and of the headless run.
#include "app/host_options.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/key_script_limits.hpp"
#include "host/time_of_day.hpp"

namespace pixboard {
namespace {

// Reads the arguments from left to right into a HostOptions, then checks whether the options go
// together, and makes the texts for usage, help and version. Values pass through small parsers
// that throw std::invalid_argument on bad input, while flags note which kinds of option were seen.
// The checks after the loop work on those flags, so the order of the options does not matter to
// them. The scale and timelapse limits serve both the parsing and the help, so a changed limit
// shows in both.
constexpr int maximumScale = 16;
// A GIF counts delays in hundredths; viewers slow anything under two down.
constexpr int maximumTimelapseFramesPerSecond = 50;
constexpr int maximumTimelapseScale = 32;

// One line of --help for each option; the usage lines above them give the forms together.
struct OptionHelp {
  // A view is enough for the form, which is always a literal here; the meaning owns its text
  // because some entries are put together from the limits and defaults.
  std::string_view form;
  std::string meaning;
};

// Nothing ties this list to the parser: a new option needs an entry here, a branch in
// parseHostOptions and a place in hostUsage.
std::vector<OptionHelp> optionHelp() {
  using std::to_string;
  return {
      {"--scale N", "the window is N times 640x480, 1 to " + to_string(maximumScale) +
                        " (default: the largest that fits)"},
      {"--fullscreen", "start fullscreen (Alt+Enter switches in the window)"},
      {"--mute", "no sound"},
      {"--record FILE.keys",
       "write the session's keys to FILE.keys as a key script that replays it"},
      {"--headless", "no window and no sound: a virtual clock, keys from a script"},
      {"--keys FILE|-", "type the keys of the script FILE (- for standard input)"},
      {"--screenshot OUT.png", "write the screen at the end as a 640x350 PNG"},
      {"--wav OUT.wav", "write the speaker's output of the run as 16-bit mono WAV"},
      {"--clock HH:MM:SS[.cc]", "the time of day at the start (default " +
                                    timeOfDayText(defaultClockStartHundredths) +
                                    "; a script's <clock> wins)"},
      {"--gap MS", "milliseconds between the script's keys (default " +
                       to_string(defaultGapMilliseconds) + ")"},
      {"--timelapse OUT.gif", "write each change of the picture as a frame of an animated GIF"},
      {"--timelapse-fps N", "the timelapse's frames a second, 1 to " +
                                to_string(maximumTimelapseFramesPerSecond) + " (default " +
                                to_string(defaultTimelapseFramesPerSecond) + ")"},
      {"--timelapse-scale N", "each picture pixel a square of N, 1 to " +
                                  to_string(maximumTimelapseScale) + " (default " +
                                  to_string(defaultTimelapseScale) + ")"},
      {"--drive-c DIR", "C:\\ is the folder DIR: no file name reaches outside it"},
      {"--no-journal", "do not journal the session in ~/.local/state/pixboard/sessions"},
      {"--resume", "start where the last journaled session stopped, its undo steps kept"},
      {"--recover [N [NAME.DRW]]",
       "list the journaled sessions, or write session N's last picture (1 the latest)"},
      {"FILE.DRW", "start in the drawing's folder and load it once the editing screen is up"},
      {"--help", "show this help and exit"},
      {"--version", "show the version and exit"},
  };
}

[[noreturn]] void bad(const std::string& message) {
  throw std::invalid_argument(message);
}

bool parseWhole(std::string_view text, int& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes a minus for an int and stops quietly at the first character that is no digit,
  // so "-0" is refused by its sign and "12x" because stop is not the end. A number too large for
  // an int comes back as an error. The empty test comes first because front() needs a character.
  return !text.empty() && text.front() != '-' && text.front() != '+' && error == std::errc() &&
         stop == end;
}

// HH:MM:SS or HH:MM:SS.cc
std::int32_t parseClock(std::string_view text) {
  const std::optional<std::int32_t> hundredths = parseTimeOfDay(text);
  if (!hundredths) {
    bad("--clock wants HH:MM:SS or HH:MM:SS.cc, not '" + std::string(text) + "'");
  }
  return *hundredths;
}

int parseBounded(std::string_view option, std::string_view text, int lowest, int highest) {
  int value = 0;
  // The parse result has to be tested as well as the range: after a failed parse value can still
  // be 0, which is a proper answer where the lowest is 0, as for --gap.
  if (!parseWhole(text, value) || value < lowest || value > highest) {
    bad(std::string(option) + " wants a whole number from " + std::to_string(lowest) + " to " +
        std::to_string(highest) + ", not '" + std::string(text) + "'");
  }
  return value;
}

}  // namespace

HostOptions parseHostOptions(std::span<const std::string_view> arguments) {
  HostOptions options;
  // An option that belongs to one host only sets a flag here, because --headless may still follow
  // it; the conflicts are judged after the loop.
  bool windowOption = false;
  bool headlessOption = false;
  bool timelapseOption = false;
  bool scriptOption = false;  // a headless option other than the timelapse's
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    auto value = [&]() -> std::string_view {
      // Two dashes mean the next option, so "--wav --mute" is a missing value and not a file
      // called --mute. A single dash gets through, which --keys needs for standard input.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty() ||
          arguments[i + 1].starts_with("--")) {
        bad(std::string(option) + " wants a value");
      }
      // Moving the loop's own index keeps the value from being read again as an option or a
      // drawing. The view in option was taken before, so messages still name the right option.
      return arguments[++i];
    };
    if (option == "--help") {
      options.showHelp = true;
      // Returning at once skips the checks below, so "--scale 2 --headless --help" still shows the
      // help; a bad value before --help has already thrown.
      return options;
    } else if (option == "--version") {
      options.showVersion = true;
      return options;
    } else if (option == "--headless") {
      options.headless = true;
    } else if (option == "--drive-c") {
      options.driveCPath = value();
    } else if (option == "--scale") {
      options.scale = parseBounded(option, value(), 1, maximumScale);
      windowOption = true;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
      windowOption = true;
    } else if (option == "--mute") {
      options.mute = true;
      windowOption = true;
    } else if (option == "--record") {
      // No flag is set, since both hosts can record; --recover looks at the path itself to refuse
      // it.
      options.recordPath = value();
    } else if (option == "--keys") {
      options.keysPath = value();
      headlessOption = true;
      scriptOption = true;
    } else if (option == "--screenshot") {
      options.screenshotPath = value();
      headlessOption = true;
      scriptOption = true;
    } else if (option == "--wav") {
      options.wavPath = value();
      headlessOption = true;
      scriptOption = true;
    } else if (option == "--clock") {
      options.clockStartHundredths = parseClock(value());
      headlessOption = true;
      scriptOption = true;
    } else if (option == "--gap") {
      options.gapMilliseconds = parseBounded(option, value(), 0, maximumGapMilliseconds);
      headlessOption = true;
      scriptOption = true;
    } else if (option == "--timelapse") {
      options.timelapsePath = value();
      // scriptOption stays unset, unlike for the other headless options, because --recover accepts
      // a timelapse and refuses whatever sets scriptOption.
      headlessOption = true;
    } else if (option == "--timelapse-fps") {
      options.timelapseFramesPerSecond =
          parseBounded(option, value(), 1, maximumTimelapseFramesPerSecond);
      timelapseOption = true;
    } else if (option == "--timelapse-scale") {
      options.timelapseScale = parseBounded(option, value(), 1, maximumTimelapseScale);
      timelapseOption = true;
    } else if (option == "--no-journal") {
      options.noJournal = true;
      windowOption = true;
    } else if (option == "--resume") {
      options.resume = true;
      windowOption = true;
    } else if (option == "--recover") {
      options.recover = true;
      auto follows = [&] {
        // Both words after --recover are optional, so the next argument is only looked at before
        // it is taken. "--recover 2 CAT.DRW" takes both, while "--recover 2 --timelapse OUT.gif"
        // takes the 2 and leaves the rest to the loop.
        return i + 1 < arguments.size() && !arguments[i + 1].empty() &&
               !arguments[i + 1].starts_with('-');
      };
      if (follows()) {
        // The first word must be the number, so "--recover CAT.DRW" is refused here. Starting at 1
        // keeps 0 free to mean that no session was named.
        options.recoverSession = parseBounded(option, arguments[++i], 1, 1000000);
        if (follows()) {
          options.recoverPath = arguments[++i];
        }
      }
    } else if (!option.starts_with('-') && !option.empty()) {
      // Most options given twice keep the last value, but a second drawing is an error. A lone -
      // or an empty argument does not come here and ends as an unknown option.
      if (!options.drawingPath.empty()) {
        bad("one drawing at a time, not '" + options.drawingPath + "' and '" + std::string(option) +
            "'");
      }
      options.drawingPath = option;
    } else {
      bad("unknown option '" + std::string(option) + "'");
    }
  }
  if (options.recover) {
    if (options.headless || windowOption || scriptOption || !options.drawingPath.empty() ||
        !options.recordPath.empty() || !options.driveCPath.empty()) {
      bad("--recover takes a session's number and a drawing's name, or --timelapse, only");
    }
    if (timelapseOption && options.timelapsePath.empty()) {
      bad("--timelapse-fps and --timelapse-scale need --timelapse");
    }
    if (!options.timelapsePath.empty() && options.recoverSession == 0) {
      bad("--recover --timelapse wants the session's number");
    }
    // Recovery leaves before the checks of the two hosts: its --timelapse has set headlessOption
    // without --headless, which the next check would refuse.
    return options;
  }
  if (headlessOption && !options.headless) {
    bad("--keys, --screenshot, --wav, --clock, --gap and --timelapse need --headless");
  }
  if (timelapseOption && options.timelapsePath.empty()) {
    bad("--timelapse-fps and --timelapse-scale need --timelapse");
  }
  if (windowOption && options.headless) {
    bad("--scale, --fullscreen, --mute, --no-journal and --resume are options of the window, not "
        "of --headless");
  }
  return options;
}

std::string_view hostUsage() {
  return "usage: pixboard [--scale N] [--fullscreen] [--mute] [--drive-c DIR]\n"
         "                [--record FILE.keys] [--no-journal] [--resume] [FILE.DRW]\n"
         "       pixboard --headless [--keys FILE|-] [--screenshot OUT.png] [--wav OUT.wav]\n"
         "                           [--clock HH:MM:SS[.cc]] [--gap MS] [--drive-c DIR]\n"
         "                           [--record FILE.keys] [--timelapse OUT.gif]\n"
         "                           [--timelapse-fps N] [--timelapse-scale N] [FILE.DRW]\n"
         "       pixboard --recover [N [NAME.DRW] | N --timelapse OUT.gif]\n"
         "       pixboard --help | --version\n";
}

std::string hostHelp() {
  const std::vector<OptionHelp> options = optionHelp();
  std::size_t formWidth = 0;
  for (const OptionHelp& option : options) {
    formWidth = std::max(formWidth, option.form.size());
  }
  std::string help(hostUsage());
  help += "\noptions:\n";
  for (const OptionHelp& option : options) {
    help += "  ";
    help += option.form;
    // formWidth is the longest form, so the unsigned subtraction cannot wrap. The longest now has
    // 24 characters, so --mute with 6 gets 20 spaces and the meanings line up.
    help.append(formWidth + 2 - option.form.size(), ' ');
    help += option.meaning;
    help += '\n';
  }
  return help;
}

std::string hostVersion() {
  // The literals join at compile time, so PIXBOARD_VERSION must be defined as a string literal.
  return "pixboard " PIXBOARD_VERSION "\n";
}

}  // namespace pixboard
