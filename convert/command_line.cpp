// Parsing of the converter's arguments; options may stand anywhere among the files.
#include "convert/command_line.hpp"

#include <strings.h>

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "convert/palette_mapping.hpp"

namespace pixboard {
namespace {

// The whole number from `lowest` to `highest` that the option's value is.
int wholeValue(std::string_view option, std::string_view text, int lowest, int highest) {
  // from_chars skips no blanks and takes no plus sign, and it stops at the first character that is
  // no digit. Comparing `end` with the end of the text therefore refuses "12x", which would
  // otherwise pass as 12. Empty text and a number too large for an int come back as errors, so
  // `value` is used only after a full parse.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    throw std::invalid_argument(std::string(option) + " takes a whole number from " +
                                std::to_string(lowest) + " to " + std::to_string(highest) +
                                ", not " + std::string(text));
  }
  return value;
}

int scaleValue(std::string_view text) {
  return wholeValue("--scale", text, 1, largestScale);
}

FileKind targetKind(std::string_view text) {
  if (text == "png") {
    return FileKind::png;
  }
  if (text == "drw") {
    return FileKind::drawing;
  }
  throw std::invalid_argument("--to takes png or drw, not " + std::string(text));
}

// For a plain conversion the two extensions alone give the direction, so both must be known and
// they must differ: a.DRW with b.png passes, a.png with b.png does not.
void checkPair(const ConvertCommand& command) {
  if (command.files.size() != 2) {
    throw std::invalid_argument("give one input and one output file, or --to and the inputs");
  }
  const auto in = fileKindOf(command.files[0]);
  const auto out = fileKindOf(command.files[1]);
  if (!in || !out || *in == *out) {
    throw std::invalid_argument("one file must be a drawing (.DRW) and the other a PNG (.png)");
  }
}

// Whether the path ends in the extension (".png"), in any case.
bool hasExtension(std::string_view path, std::string_view extension) {
  // extension() gives the part from the last dot, so "a.b.PNG" yields ".PNG" and matches ".png". A
  // name that is only ".png" counts as having no extension and is refused. The copy of `extension`
  // supplies the closing zero that strcasecmp needs and a string_view does not promise.
  const std::string actual = std::filesystem::path(path).extension().string();
  return ::strcasecmp(actual.c_str(), std::string(extension).c_str()) == 0;
}

// An output of a kind the option names: a typing slip cannot put a PNG over a drawing.
std::string outputPath(std::string_view option, std::string_view path, std::string_view extension) {
  if (!hasExtension(path, extension)) {
    throw std::invalid_argument(std::string(option) + " writes a " + std::string(extension) +
                                " file, not " + std::string(path));
  }
  return std::string(path);
}

// The action starts as convert, so any other value means that one of the three options came
// before. Giving the same option twice is refused as well.
void setAction(ConvertCommand& command, ConvertCommand::Action action) {
  if (command.action != ConvertCommand::Action::convert) {
    throw std::invalid_argument("give only one of --thumbnail, --sheet and --animate");
  }
  command.action = action;
}

// GIF delays are hundredths of a second; two bytes of them.
int delayValue(std::string_view text) {
  // The upper limit is 65535 hundredths, the most two bytes hold, times 10. Refusing values such
  // as 125 means that the later division by 10 loses nothing.
  const int value = wholeValue("--delay", text, 10, 655350);
  if (value % 10 != 0) {
    throw std::invalid_argument("--delay takes milliseconds in steps of 10, not " +
                                std::string(text));
  }
  return value;
}

// Runs only for sheet and animate, so whatever is not sheet is animate. Refusing an empty file
// list matters further on: writeAnimation takes its size from the first picture. Columns of 0
// stands for "not given", since the option itself accepts nothing below 1.
void checkSeveral(const ConvertCommand& command) {
  using Action = ConvertCommand::Action;
  const std::string_view option = command.action == Action::sheet ? "--sheet" : "--animate";
  if (command.to || command.files.empty()) {
    throw std::invalid_argument(std::string(option) + " takes its output and the drawings");
  }
  if (command.action == Action::animate && (command.data || command.columns != 0)) {
    throw std::invalid_argument("--data and --columns are for --sheet");
  }
}

}  // namespace

ConvertCommand parseConvertCommand(std::span<const std::string_view> arguments) {
  ConvertCommand command;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Takes the argument after the option and moves the loop's own index past it, so the value is
    // not read again as a file or an option. Call it once per option. It takes whatever comes
    // next, even text starting with a dash: in "--scale --block" the value is "--block", which
    // wholeValue then refuses.
    const auto value = [&]() -> std::string_view {
      if (i + 1 >= arguments.size()) {
        throw std::invalid_argument(std::string(argument) + " needs a value");
      }
      return arguments[++i];
    };
    // The test for empty must come before front(), which an empty view does not allow. A lone "-"
    // counts as a file name, and after "--" so does everything else, which lets a file be called
    // "-a.drw".
    if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
      command.files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // Returns at once: later arguments are not looked at and the checks below are skipped, so
      // "--help" works without files. A mistake standing before it is still reported.
      command.action = ConvertCommand::Action::help;
      return command;
    } else if (argument == "--version") {
      command.action = ConvertCommand::Action::version;
      return command;
    } else if (argument == "--scale") {
      command.options.scale = scaleValue(value());
    } else if (argument == "--block") {
      command.options.block = true;
    } else if (argument == "--transparent") {
      command.options.transparent = true;
    } else if (argument == "--to") {
      command.to = targetKind(value());
    } else if (argument == "--thumbnail") {
      // The action is set before the value is read, so a second action is reported as such even
      // when its value is missing or wrong.
      setAction(command, ConvertCommand::Action::thumbnail);
      command.thumbnailSize = wholeValue(argument, value(), 1, 1 << 20);
    } else if (argument == "--sheet") {
      setAction(command, ConvertCommand::Action::sheet);
      command.output = outputPath(argument, value(), ".png");
    } else if (argument == "--data") {
      command.data = outputPath(argument, value(), ".json");
    } else if (argument == "--columns") {
      command.columns = wholeValue(argument, value(), 1, 1 << 16);
    } else if (argument == "--animate") {
      setAction(command, ConvertCommand::Action::animate);
      command.output = outputPath(argument, value(), ".gif");
    } else if (argument == "--delay") {
      command.delayMs = delayValue(value());
    } else {
      throw std::invalid_argument("unknown option " + std::string(argument));
    }
  }
  // Combinations are checked only after the loop, because options may come in any order:
  // "--columns 4 --sheet out.png a.drw" names the columns before the sheet they belong to.
  const bool several = command.action == ConvertCommand::Action::sheet ||
                       command.action == ConvertCommand::Action::animate;
  if (!several && (command.data || command.columns != 0 || command.delayMs)) {
    throw std::invalid_argument("--data, --columns and --delay are for --sheet and --animate");
  }
  if (several) {
    checkSeveral(command);
  } else if (command.action == ConvertCommand::Action::thumbnail) {
    // The file kinds are not compared here as checkPair does, so the drawing may have any name.
    if (command.to || command.files.size() != 2) {
      throw std::invalid_argument("--thumbnail takes a size, one drawing and one PNG");
    }
    if (command.options.scale) {
      throw std::invalid_argument("--thumbnail works out its own scale: leave out --scale");
    }
  } else if (command.to) {
    // One file is enough here, since each input gets its output name from the new extension.
    if (command.files.empty()) {
      throw std::invalid_argument("--to needs at least one file to convert");
    }
  } else {
    checkPair(command);
  }
  return command;
}

std::string_view convertUsage() {
  // One string literal, so the returned view stays valid for the whole run. Its numbers are plain
  // text: a change to largestScale or to the delay limits does not reach them and has to be made
  // here too.
  return "usage: pixboard-convert IN OUT [--scale N] [--block] [--transparent]\n"
         "       pixboard-convert --to png|drw [--scale N] [--block] [--transparent] FILE...\n"
         "       pixboard-convert --thumbnail SIZE [--block] [--transparent] IN OUT\n"
         "       pixboard-convert --sheet OUT.png [--data OUT.json] [--columns N] [--delay MS]\n"
         "                        [--scale N] [--block] [--transparent] FILE...\n"
         "       pixboard-convert --animate OUT.gif [--delay MS] [--scale N] [--block]\n"
         "                        [--transparent] FILE...\n"
         "       pixboard-convert --help | --version\n"
         "\n"
         "Converts PIXBOARD drawings (.DRW) to PNG and PNG to drawings; the extensions, in\n"
         "either case, give the direction.\n"
         "  --scale N      each pixel of the drawing is an N x N square in the PNG (1 to 64);\n"
         "                 an import without it takes any whole multiple of 42 x 30 or 43 x 31\n"
         "  --block        the whole 43 x 31 block of the file, margin column and row included,\n"
         "                 rather than the 42 x 30 picture (on import: only that size)\n"
         "  --transparent  PNGs and GIFs written show colour 0 fully transparent (an import\n"
         "                 always takes a fully transparent pixel as colour 0)\n"
         "  --to png|drw   converts each FILE beside itself under the new extension\n"
         "  --thumbnail SIZE  the drawing IN (whatever its name) as the PNG OUT, enlarged by the\n"
         "                 largest whole scale that keeps it within SIZE x SIZE (at least 1)\n"
         "  --sheet OUT.png   the drawings side by side in rows, as one PNG\n"
         "  --data OUT.json   with --sheet: the frame list games load with it (JSON array)\n"
         "  --columns N    with --sheet: N drawings a row (all in one row without it)\n"
         "  --animate OUT.gif the drawings as the frames of a looping GIF\n"
         "  --delay MS     each frame's time, in steps of 10 ms (100 without it)\n"
         "  --help         shows this text\n"
         "  --version      shows the version\n"
         "Exit status: 0 done; 1 a file could not be read or written, or was refused;\n"
         "2 a usage error.\n";
}

}  // namespace pixboard
